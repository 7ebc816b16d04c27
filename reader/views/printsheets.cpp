/*
 * Draws sheets on a grid of rows, each as high as the regular font. The heading takes row 1 of the
 * first sheet, body lines run down from firstBodyRow, and the label sits on row 28. For each body
 * line DrawSheets cuts the piece the plan names, lets PrepareLine trim and place it, and draws it.
 */
#include "reader/views/printsheets.h"

#include "platform/thaicodec.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace palora::views {

namespace {

// Control characters count as blank along with the space; a no-break space does not.
bool IsBlank(QChar c) { return c.unicode() <= 32; }

// Text is placed by its top, as the rows are counted; QPainter places it by its baseline.
void DrawAt(QPainter &painter, int x, int y, const QString &text) {
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

void DrawCentred(QPainter &painter, int pageWidth, int y, const QString &text) {
    DrawAt(painter, (pageWidth - painter.fontMetrics().horizontalAdvance(text)) / 2, y, text);
}

} // namespace

PreparedLine PrepareLine(const QString &line, const QFontMetrics &metrics, int pageWidth) {
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    int indent = 0;
    // Measures the unbroken run of leading spaces and tabs; any other character ends it, even a
    // control character that the trimming below removes.
    for (const QChar c : line) {
        if (c == QLatin1Char(' '))
            indent += space;
        else if (c == QLatin1Char('\t'))
            indent += 10 * space;
        else
            break;
    }
    qsizetype first = 0;
    qsizetype end = line.size();
    while (first < end && IsBlank(line[first]))
        ++first;
    while (end > first && IsBlank(line[end - 1]))
        --end;
    PreparedLine prepared;
    // Trimming comes first, so leading tabs count only in the indent and just the inner ones
    // become spaces.
    prepared.text =
        line.mid(first, end - first).replace(QLatin1Char('\t'), QStringLiteral("      "));
    prepared.x = 10 * space + indent;
    const int width = metrics.horizontalAdvance(prepared.text);
    // Example: with a space 10 wide, two leading spaces give x = 120. A text 950 wide on a page of
    // 1000 would then end at 1070, so x becomes 50.
    if (prepared.x + width > pageWidth)
        prepared.x = pageWidth - width;
    return prepared;
}

void DrawSheets(QPainter &painter, QPagedPaintDevice &device, const PrintJob &job) {
    // The same point size as on the screen: a printer has far more dots to the inch.
    QFont regular = job.font;
    // Example: 36 pixels at 96 dpi become 27 points. A font set in points reports no pixel size
    // and is left as it is.
    if (regular.pixelSize() > 0)
        regular.setPointSizeF(regular.pixelSize() * 72.0 / std::max(1, job.screenDpi));
    regular.setBold(false);
    QFont bold = regular;
    bold.setBold(true);
    painter.setPen(Qt::black);
    painter.setFont(regular);
    // Bold lines use this height too, so rows stay evenly spaced.
    const int h = painter.fontMetrics().height();
    const int pageWidth = painter.device()->width();

    for (std::size_t s = 0; s < job.sheets.size(); ++s) {
        const printplan::Sheet &sheet = job.sheets[s];
        // The painter already stands on the first page, so a new one is begun only from the second
        // sheet on.
        if (s > 0)
            device.newPage();
        if (s == 0) {
            painter.setFont(bold);
            DrawCentred(painter, pageWidth, h, job.heading);
            painter.setFont(regular);
        }
        for (std::size_t k = 0; k < sheet.lines.size(); ++k) {
            const printplan::SheetLine &cut = sheet.lines[k];
            const QString whole =
                cut.line >= 0 && cut.line < job.lines.size() ? job.lines[cut.line] : QString();
            // `to` is clamped to no less than `from`, so the piece never has a negative length; a
            // line number outside the job prints as an empty row.
            const qsizetype from = std::clamp<qsizetype>(cut.from, 0, whole.size());
            const qsizetype to = std::clamp<qsizetype>(cut.to, from, whole.size());
            const bool boldLine = job.boldFirstLine && cut.line == 0;
            painter.setFont(boldLine ? bold : regular);
            // Measured after the font is set, so a bold line is placed by its bold width.
            const PreparedLine line =
                PrepareLine(whole.mid(from, to - from), painter.fontMetrics(), pageWidth);
            DrawAt(painter, line.x, (static_cast<int>(k) + job.firstBodyRow) * h, line.text);
        }
        painter.setFont(regular);
        DrawCentred(painter, pageWidth, 28 * h, platform::FromWindows874(sheet.label));
    }
}

} // namespace palora::views
