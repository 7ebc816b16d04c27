#include "views/printsheets.h"

#include "platform/thaicodec.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

namespace palora::views {

namespace {

bool IsBlank(QChar c) { return c.unicode() <= 32; }

constexpr int LabelRow = 28;

// A sheet is drawn smaller as a whole where the paper is shorter than its rows down to the
// label's (small paper, or landscape), so that nothing falls off its foot.
double SheetScale(const QFontMetrics &metrics, const QPaintDevice &device) {
    const double rows = (LabelRow + 1.0) * std::max(1, metrics.height());
    return std::min(1.0, device.height() / rows);
}

// The width of the paper in the units the sheet is drawn in.
int SheetWidth(const QFontMetrics &metrics, const QPaintDevice &device) {
    return static_cast<int>(device.width() / SheetScale(metrics, device));
}

// The characters a row prints, whatever its columns say, and the column they start at.
struct RowText {
    QString text;
    qsizetype from = 0;
};
RowText TextOf(const QStringList &lines, const printplan::SheetLine &row) {
    const QString whole = row.line >= 0 && row.line < lines.size() ? lines[row.line] : QString();
    const qsizetype from = std::clamp<qsizetype>(row.from, 0, whole.size());
    const qsizetype to = std::clamp<qsizetype>(row.to, from, whole.size());
    return {whole.mid(from, to - from), from};
}

int SpaceWidth(const QFontMetrics &metrics) { return metrics.horizontalAdvance(QLatin1Char(' ')); }

// The room between the margins of ten space widths on either side.
struct TextArea {
    int left = 0;
    int right = 0;
    int width() const { return std::max(1, right - left); }
};

TextArea AreaOf(const QFontMetrics &metrics, int pageWidth) {
    const int margin = 10 * SpaceWidth(metrics);
    return {margin, pageWidth - margin};
}

int IndentOf(const QString &line, int space) {
    int indent = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char(' '))
            indent += space;
        else if (c == QLatin1Char('\t'))
            indent += 10 * space;
        else
            break;
    }
    return indent;
}

QString PrintedText(const QString &line) {
    qsizetype first = 0;
    qsizetype end = line.size();
    while (first < end && IsBlank(line[first]))
        ++first;
    while (end > first && IsBlank(line[end - 1]))
        --end;
    return line.mid(first, end - first).replace(QLatin1Char('\t'), QStringLiteral("      "));
}

int PrintedWidth(const QString &line, const QFontMetrics &metrics) {
    return metrics.horizontalAdvance(PrintedText(line));
}

// Where a row of `line` that starts at `start` may end, in order: after each run of blanks, at
// each place a line may break (Thai words, where the system knows them), or between clusters.
std::vector<qsizetype> RowEnds(const QString &line, qsizetype start,
                               std::optional<QTextBoundaryFinder::BoundaryType> type) {
    qsizetype text = start;
    while (text < line.size() && IsBlank(line[text]))
        ++text;
    std::vector<qsizetype> ends;
    if (!type) {
        for (qsizetype i = text + 1; i < line.size(); ++i)
            if (IsBlank(line[i - 1]) && !IsBlank(line[i]))
                ends.push_back(i);
        return ends;
    }
    QTextBoundaryFinder finder(*type, line);
    finder.setPosition(text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < line.size();
         at = finder.toNextBoundary())
        ends.push_back(at);
    return ends;
}

// The end of the row that starts at `start` and fills at most `room`: the last break that fits,
// after blanks if one does; at least one cluster, which is then condensed to the room.
qsizetype RowEnd(const QString &line, qsizetype start, const QFontMetrics &metrics, int room) {
    auto fits = [&](qsizetype end) {
        return PrintedWidth(line.mid(start, end - start), metrics) <= room;
    };
    if (fits(line.size()))
        return line.size();
    const std::optional<QTextBoundaryFinder::BoundaryType> kinds[] = {
        std::nullopt, QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme};
    std::vector<qsizetype> ends;
    for (const auto &kind : kinds) {
        ends = RowEnds(line, start, kind);
        // The widths grow with the end: the last that fits is found by halving.
        const auto past = std::partition_point(ends.begin(), ends.end(), fits);
        if (past != ends.begin())
            return *(past - 1);
    }
    return ends.empty() ? line.size() : ends.front();
}

// The cuts [from, to) of `line` that take a row each.
std::vector<std::pair<qsizetype, qsizetype>> BreakRows(const QString &line,
                                                       const QFontMetrics &metrics, int pageWidth) {
    const TextArea area = AreaOf(metrics, pageWidth);
    if (PrintedWidth(line, metrics) * NarrowestCondense <= area.width())
        return {{0, line.size()}};
    std::vector<std::pair<qsizetype, qsizetype>> rows;
    // An indent deeper than half the room would leave too little of it.
    int room = area.width() - std::min(IndentOf(line, SpaceWidth(metrics)), area.width() / 2);
    qsizetype start = 0;
    while (start < line.size()) {
        const qsizetype end = RowEnd(line, start, metrics, room);
        rows.emplace_back(start, end);
        start = end;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        room = area.width();
    }
    return rows;
}

// Text is placed by its top, as the rows are counted; QPainter places it by its baseline.
void DrawAt(QPainter &painter, const PreparedLine &line, int y) {
    const int baseline = y + painter.fontMetrics().ascent();
    if (line.scale >= 1) {
        painter.drawText(line.x, baseline, line.text);
        return;
    }
    painter.save();
    painter.translate(line.x, 0);
    painter.scale(line.scale, 1);
    painter.drawText(0, baseline, line.text);
    painter.restore();
}

// The heading and the labels: centred on the page, condensed when wider than the margins allow.
void DrawCentred(QPainter &painter, int pageWidth, int y, const QString &text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const TextArea area = AreaOf(metrics, pageWidth);
    const int width = metrics.horizontalAdvance(text);
    PreparedLine centred{text, (pageWidth - width) / 2};
    if (width > area.width()) {
        centred.x = area.left;
        centred.scale = double(area.width()) / width;
    }
    DrawAt(painter, centred, y);
}

} // namespace

PreparedLine PrepareLine(const QString &line, const QFontMetrics &metrics, int pageWidth) {
    const TextArea area = AreaOf(metrics, pageWidth);
    PreparedLine prepared;
    prepared.text = PrintedText(line);
    prepared.x = area.left + IndentOf(line, SpaceWidth(metrics));
    const int width = metrics.horizontalAdvance(prepared.text);
    if (prepared.x + width <= area.right)
        return prepared;
    prepared.x = std::max(area.left, area.right - width);
    if (width > area.width())
        prepared.scale = double(area.width()) / width;
    return prepared;
}

QFont PaperFont(const PrintJob &job) {
    // The same point size as on the screen: a printer has far more dots to the inch.
    QFont font = job.font;
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / std::max(1, job.screenDpi));
    font.setBold(false);
    return font;
}

printplan::RowsOf RowsOnPaper(const PrintJob &job, const QPaintDevice &device) {
    QFont bold = PaperFont(job);
    bold.setBold(true);
    const QFontMetrics regularMetrics(PaperFont(job), &device);
    const QFontMetrics boldMetrics(bold, &device);
    return [lines = job.lines, boldFirstLine = job.boldFirstLine, regularMetrics, boldMetrics,
            pageWidth = SheetWidth(regularMetrics, device)](const printplan::SheetLine &cut) {
        const RowText cutText = TextOf(lines, cut);
        const QFontMetrics &metrics = boldFirstLine && cut.line == 0 ? boldMetrics : regularMetrics;
        const auto pieces = BreakRows(cutText.text, metrics, pageWidth);
        if (pieces.size() <= 1)
            return std::vector<printplan::SheetLine>{cut};
        std::vector<printplan::SheetLine> rows;
        for (const auto &[start, end] : pieces)
            rows.push_back({cut.line, static_cast<int>(cutText.from + start),
                            static_cast<int>(cutText.from + end)});
        return rows;
    };
}

void DrawSheets(QPainter &painter, QPagedPaintDevice &device, const PrintJob &job) {
    const QFont regular = PaperFont(job);
    QFont bold = regular;
    bold.setBold(true);
    painter.setPen(Qt::black);
    painter.setFont(regular);
    const int h = painter.fontMetrics().height();
    const double scale = SheetScale(painter.fontMetrics(), device);
    painter.scale(scale, scale);
    const int pageWidth = SheetWidth(painter.fontMetrics(), device);

    for (std::size_t s = 0; s < job.sheets.size(); ++s) {
        const printplan::Sheet &sheet = job.sheets[s];
        if (s > 0)
            device.newPage();
        if (s == 0) {
            painter.setFont(bold);
            DrawCentred(painter, pageWidth, h, job.heading);
            painter.setFont(regular);
        }
        for (std::size_t k = 0; k < sheet.lines.size(); ++k) {
            const printplan::SheetLine &row = sheet.lines[k];
            const bool boldLine = job.boldFirstLine && row.line == 0;
            painter.setFont(boldLine ? bold : regular);
            const PreparedLine line =
                PrepareLine(TextOf(job.lines, row).text, painter.fontMetrics(), pageWidth);
            DrawAt(painter, line, (static_cast<int>(k) + job.firstBodyRow) * h);
        }
        painter.setFont(regular);
        DrawCentred(painter, pageWidth, LabelRow * h, platform::FromWindows874(sheet.label));
    }
}

} // namespace palora::views
