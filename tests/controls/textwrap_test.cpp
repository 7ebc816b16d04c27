// The text view with its lines wrapped to its width: a block stays one stored line, continued
// rows are indented and never start inside a Thai cluster, the top line survives resizes, zoom
// and turning the wrap off, and the line keys move one shown row.
#include "controls/tmyrichedit.h"

#include "tests/support/fixturelibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace palora::controls::wrapping {
namespace {

using test::Tis;

void Settle() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Phrases of Thai words (no spaces inside a phrase) with clusters of consonant, upper or lower
// vowel and tone mark, as the canon's lines run.
const char *const Phrase = "พระผู้มีพระภาคเจ้าประทับอยู่ที่พระเชตวันอารามของท่านอนาถบิณฑิกเศรษฐี";

// `count` lines of `phrases` phrases each, CR LF after each; line i starts with its number.
std::string LongLines(int count, int phrases) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i);
        for (int p = 0; p < phrases; ++p)
            text += ' ' + Tis(Phrase);
        text += "\r\n";
    }
    return text;
}

std::unique_ptr<TMyRichEdit> WrappedEdit(std::string_view text, int width = 320) {
    auto edit = std::make_unique<TMyRichEdit>();
    QFont font("Loma");
    font.setPixelSize(16);
    edit->setFont(font);
    edit->setShowGutter(false);
    edit->setWrapLines(true);
    edit->resize(width, 240);
    edit->loadWindows874Text(text);
    edit->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    Settle();
    return edit;
}

QTextLayout *LaidOut(const TMyRichEdit &edit, int line) {
    const QTextBlock block = edit.document()->findBlockByNumber(line);
    // Asking for the block's rectangle lays it out as the view does.
    edit.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

bool IsMark(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining;
}

TEST(Wrap, ALongLineContinuesOnIndentedRowsBetweenWords) {
    auto edit = WrappedEdit(LongLines(3, 4));
    EXPECT_EQ(edit->blockCount(), 3);
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    const QTextBlock block = edit->document()->findBlockByNumber(1);
    const QString text = block.text();
    QTextLayout *layout = LaidOut(*edit, 1);
    ASSERT_GT(layout->lineCount(), 2);
    const qreal firstLeft = layout->lineAt(0).x();
    const qreal width = edit->viewport()->width();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (int row = 0; row < layout->lineCount(); ++row) {
        SCOPED_TRACE(row);
        const QTextLine line = layout->lineAt(row);
        EXPECT_LE(line.x() + line.naturalTextWidth(), width);
        if (row == 0)
            continue;
        EXPECT_GT(line.x(), firstLeft) << "a continued row is indented";
        const int start = line.textStart();
        EXPECT_FALSE(IsMark(text.at(start))) << "a row never starts inside a cluster";
        breaks.setPosition(start);
        EXPECT_TRUE(breaks.isAtBoundary()) << "rows break between words";
    }
}

// Line numbers, offsets and scrolling count stored lines however many rows each takes.
TEST(Wrap, ScrollingAndRowsCountStoredLines) {
    auto edit = WrappedEdit(LongLines(200, 3));
    ASSERT_GT(LaidOut(*edit, 10)->lineCount(), 1);
    for (const int line : {50, 10, 0, 120, 3}) {
        SCOPED_TRACE(line);
        edit->ScrollToLine(line);
        Settle();
        EXPECT_EQ(edit->topLine(), line);
        EXPECT_EQ(edit->FirstRow(), line);
        EXPECT_GE(edit->LastRow(), line);
        EXPECT_LT(edit->LastRow(), line + 6) << "the rows shown belong to few stored lines";
        // The line's first row, not one of its continued rows, is at the top.
        const QTextCursor start(edit->document()->findBlockByNumber(line));
        EXPECT_LT(std::abs(edit->cursorRect(start).top()), edit->fontMetrics().height() / 2);
        EXPECT_EQ(edit->lineOfByte(edit->lineStartByte(line)), line);
    }
}

TEST(Wrap, MarksSelectionAndCopyKeepTheStoredText) {
    const std::string bytes = LongLines(3, 4);
    auto edit = WrappedEdit(bytes);
    const std::size_t lineStart = bytes.find("\r\n") + 2;
    const std::size_t lineEnd = bytes.find("\r\n", lineStart);
    // Across every row break of the second line.
    const TMyRichEdit::ByteSpan span{lineStart + 2, lineEnd - lineStart - 4};
    edit->markByteSpans({&span, 1});
    Settle();
    const QList<QTextLayout::FormatRange> formats = LaidOut(*edit, 1)->formats();
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].start, 2);
    EXPECT_EQ(formats[0].length, static_cast<int>(span.length));

    edit->selectBytes(lineStart, lineEnd + 2 - lineStart);
    EXPECT_EQ(edit->selectedBytes(), bytes.substr(lineStart, lineEnd + 2 - lineStart));
    edit->copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.count(QLatin1Char('\n')), 1) << "no break where a row wraps";
    EXPECT_TRUE(copied.startsWith(QStringLiteral("1 ")));
}

TEST(Wrap, ResizeZoomAndTurningItOffKeepTheTopLine) {
    auto edit = WrappedEdit(LongLines(200, 3));
    edit->ScrollToLine(80);
    Settle();
    const int narrowRows = LaidOut(*edit, 80)->lineCount();

    edit->resize(640, 240);
    Settle();
    EXPECT_EQ(edit->topLine(), 80);
    const int wideRows = LaidOut(*edit, 80)->lineCount();
    EXPECT_LT(wideRows, narrowRows) << "a wider view wraps again into fewer rows";

    edit->setTextPercent(200);
    Settle();
    EXPECT_EQ(edit->topLine(), 80);
    EXPECT_GT(LaidOut(*edit, 80)->lineCount(), wideRows) << "larger text takes more rows";

    edit->setWrapLines(false);
    Settle();
    EXPECT_EQ(edit->topLine(), 80);
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    for (int line = 80; line < 90; ++line)
        EXPECT_EQ(LaidOut(*edit, line)->lineCount(), 1) << line;
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 80) << "one bar step per line again";
}

TEST(Wrap, LineKeysMoveOneShownRow) {
    auto edit = WrappedEdit(LongLines(60, 3));
    edit->setFocus();
    const int rows = LaidOut(*edit, 0)->lineCount();
    ASSERT_GT(rows, 2);
    QTest::keyClick(edit.get(), Qt::Key_Down);
    EXPECT_EQ(edit->textCursor().blockNumber(), 0) << "the caret goes to the next row";
    EXPECT_EQ(edit->textCursor()
                  .block()
                  .layout()
                  ->lineForTextPosition(edit->textCursor().positionInBlock())
                  .lineNumber(),
              1);
    // Down to the bottom row; each press after that scrolls the view by one row.
    QScrollBar *bar = edit->verticalScrollBar();
    for (int i = 0; i < 40 && bar->value() == 0; ++i)
        QTest::keyClick(edit.get(), Qt::Key_Down);
    ASSERT_EQ(bar->value(), 1);
    for (int expected = 2; expected < 6; ++expected) {
        QTest::keyClick(edit.get(), Qt::Key_Down);
        EXPECT_EQ(bar->value(), expected);
    }
    QTest::keyClick(edit.get(), Qt::Key_Up);
    EXPECT_EQ(bar->value(), 5) << "up moves the caret first";
}

} // namespace
} // namespace palora::controls::wrapping
