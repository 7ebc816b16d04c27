// A guide text loaded into a QTextDocument: paragraphs, character formats and sizes against the
// window's font, and bytes that are not RTF.
#include "guide/rtfdocument.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <vector>

namespace palora::guide {
namespace {

// A fragment is a run of neighbouring characters sharing one format, so the number returned shows
// where the formatting changes. A block without text gives an empty vector.
std::vector<QTextFragment> Fragments(const QTextBlock &block) {
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    return fragments;
}

// The size is set in pixels, which leaves the point size unset at -1. A size inherited from this
// font can thus be told from one the text gives in points.
QFont WindowFont() {
    QFont font(QStringLiteral("Kinnari"));
    font.setPixelSize(27);
    return font;
}

TEST(RtfDocument, ParagraphsAndFormats) {
    // Colour 0 is the empty entry before the first semicolon, so \\cf1 picks 101, 75, 10. The
    // bytes a1, d2 and c3 are Thai letters in code page 874.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0 Angsana New;}}"
                           "{\\colortbl;\\red101\\green75\\blue10;}"
                           "\\qc{\\b\\cf1\\fs40 \\'a1\\'d2\\'c3}\\par"
                           "\\pard plain {\\i it}{\\ul ul}\\par}";
    QTextDocument document;
    ASSERT_TRUE(LoadRtf(document, rtf, WindowFont()));
    // Two \\par marks give two blocks, not three: the last one ends its paragraph without opening
    // an empty one.
    ASSERT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("การ\nplain itul"));

    const QTextBlock title = document.firstBlock();
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat titleFormat = Fragments(title).at(0).charFormat();
    EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
    EXPECT_EQ(titleFormat.foreground().color(), QColor(101, 75, 10));
    EXPECT_DOUBLE_EQ(titleFormat.font().pointSizeF(), 20.0) << "\\fs40 is 20 points";
    EXPECT_EQ(titleFormat.font().family(), QStringLiteral("Kinnari"));

    const QTextBlock body = title.next();
    EXPECT_EQ(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const std::vector<QTextFragment> runs = Fragments(body);
    // The runs are "plain ", "it" and "ul"; each group's format ends at its closing brace.
    ASSERT_EQ(runs.size(), 3u);
    const QTextCharFormat plain = runs[0].charFormat();
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_EQ(plain.font().pixelSize(), 27) << "no size in the text: the window's font";
    // The property must be absent, not merely black, so that no colour is fixed where the text
    // names none.
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(runs[1].charFormat().fontItalic());
    EXPECT_FALSE(runs[1].charFormat().fontUnderline());
    EXPECT_TRUE(runs[2].charFormat().fontUnderline());
}

TEST(RtfDocument, SizesFollowAPointSizedBaseFont) {
    QFont base(QStringLiteral("Kinnari"));
    base.setPointSize(14);
    QTextDocument document;
    ASSERT_TRUE(LoadRtf(document, "{\\rtf1 a{\\fs21 b}}", base));
    const std::vector<QTextFragment> runs = Fragments(document.firstBlock());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].charFormat().font().pointSizeF(), 14.0);
    // \\fs counts half points, so the odd value 21 must keep its fraction: 21 / 2 = 10.5.
    EXPECT_DOUBLE_EQ(runs[1].charFormat().font().pointSizeF(), 10.5);
}

TEST(RtfDocument, EachLoadReplacesTheText) {
    QTextDocument document;
    ASSERT_TRUE(LoadRtf(document, "{\\rtf1 first\\par second}", WindowFont()));
    // No \\ansicpg here, yet a1 must still be read as Thai.
    ASSERT_TRUE(LoadRtf(document, "{\\rtf1 \\'a1}", WindowFont()));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("ก"));
    EXPECT_EQ(document.blockCount(), 1);
}

TEST(RtfDocument, BytesThatAreNotRtfLeaveTheDocumentEmpty) {
    // The last entry is RTF but for its leading space: the signature has to start at the first
    // byte.
    const QByteArray notRtf[] = {QByteArray(), QByteArray("plain text"),
                                 QByteArray("\xff\xd8\xff\xe0"), QByteArray(" {\\rtf1 a}")};
    for (const QByteArray &bytes : notRtf) {
        QTextDocument document;
        // Old text is put in first, so an empty document proves that the failed load cleared it.
        document.setPlainText(QStringLiteral("old"));
        EXPECT_FALSE(LoadRtf(document, bytes, WindowFont())) << bytes.toStdString();
        EXPECT_TRUE(document.isEmpty());
    }
}

} // namespace
} // namespace palora::guide
