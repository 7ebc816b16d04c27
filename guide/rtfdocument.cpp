/*
 * Turns RTF bytes into the blocks and character formats of a QTextDocument. The bytes are read
 * into paragraphs made of runs; a paragraph becomes one text block with its alignment, and a run
 * becomes text inserted with a format laid over the caller's base font.
 */
#include "guide/rtfdocument.h"

#include "core/rtf/rtfreader.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <string_view>

namespace palora::guide {

namespace {

Qt::Alignment ToQt(rtf::Alignment alignment) {
    switch (alignment) {
    case rtf::Alignment::Centre: return Qt::AlignHCenter;
    case rtf::Alignment::Right: return Qt::AlignRight;
    case rtf::Alignment::Justify: return Qt::AlignJustify;
    case rtf::Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat Format(const rtf::Run &run, const QFont &baseFont) {
    QTextCharFormat format;
    format.setFont(baseFont);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    if (run.halfPoints > 0) {
        // A pixel size from the base font would win over the text's own size.
        format.clearProperty(QTextFormat::FontPixelSize);
        // Run sizes are in half points: 25 becomes 12.5 points. With 0 the branch is skipped and
        // the base font's size stays, pixel size included.
        format.setFontPointSize(run.halfPoints / 2.0);
    }
    if (run.colour)
        format.setForeground(QColor(run.colour->red, run.colour->green, run.colour->blue));
    return format;
}

} // namespace

bool LoadRtf(QTextDocument &document, QByteArrayView rtf, const QFont &baseFont) {
    document.clear();
    const std::string_view bytes(rtf.data(), static_cast<std::size_t>(rtf.size()));
    if (!rtf::LooksLikeRtf(bytes))
        return false;
    document.setDefaultFont(baseFont);
    const rtf::Document text = rtf::Read(bytes);
    QTextCursor cursor(&document);
    // A cleared document still holds one empty block, so the first paragraph formats that block.
    // Inserting one for it as well would leave an empty line at the top of the page.
    bool first = true;
    for (const rtf::Paragraph &paragraph : text.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(ToQt(paragraph.alignment));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const rtf::Run &run : paragraph.runs)
            cursor.insertText(QString::fromUtf16(run.text.data(), qsizetype(run.text.size())),
                              Format(run, baseFont));
    }
    return true;
}

} // namespace palora::guide
