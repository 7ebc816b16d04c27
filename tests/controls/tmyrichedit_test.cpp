// The text view: position notices, scrolling a line to the top, the gutter, the caret, byte
// offsets of Windows-874 texts, the selection as bytes, and the marks.
#include "controls/tmyrichedit.h"

#include "tests/support/fixturelibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace palora::controls {
namespace {

using test::Tis;

// Runs what the event loop has queued: paints, and the gutter layout that follows a paint.
void Settle() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// "line 1" ... "line N", CR LF after each.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

QFont SmallFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

// A shown view with a fixed font, so that sizes do not depend on the desktop.
std::unique_ptr<TMyRichEdit> ShownEdit(std::string_view text, bool gutter,
                                       QFont font = SmallFont()) {
    auto edit = std::make_unique<TMyRichEdit>();
    edit->setFont(font);
    edit->setShowGutter(gutter);
    edit->resize(320, 200);
    edit->loadWindows874Text(text);
    edit->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    Settle();
    return edit;
}

// The notices in the order they came: 'v' for vScroll(), 'h' for hScroll(), 'c' for a
// textChanged() slot connected after the view was made.
class NoticeLog {
public:
    explicit NoticeLog(TMyRichEdit &edit) {
        QObject::connect(&edit, &TMyRichEdit::vScroll, &m_context, [this] { text += 'v'; });
        QObject::connect(&edit, &TMyRichEdit::hScroll, &m_context, [this] { text += 'h'; });
        QObject::connect(&edit, &QPlainTextEdit::textChanged, &m_context, [this] { text += 'c'; });
    }
    std::string text;

private:
    QObject m_context;
};

QTextBlock Line(const TMyRichEdit &edit, int line) {
    return edit.document()->findBlockByNumber(line);
}

QRect LineRect(const TMyRichEdit &edit, int line) {
    QTextCursor cursor(Line(edit, line));
    return edit.cursorRect(cursor);
}

// FirstRow is the line across the top edge, LastRow the one across the bottom edge (or the
// last line), judged by the lines' geometry rather than by hit tests.
void ExpectRowsMatchGeometry(const TMyRichEdit &edit) {
    const int first = edit.FirstRow();
    const int last = edit.LastRow();
    const int height = edit.viewport()->height();
    EXPECT_GT(LineRect(edit, first).bottom(), 0);
    if (first > 0) {
        EXPECT_LE(LineRect(edit, first - 1).bottom(), 0);
    }
    EXPECT_LE(LineRect(edit, last).top(), height);
    if (last + 1 < edit.blockCount()) {
        EXPECT_GT(LineRect(edit, last + 1).top(), height);
    }
}

// Creation and properties

TEST(TextView, StartsAsTheReadingWindowsExpect) {
    TMyRichEdit edit;
    EXPECT_TRUE(edit.ShowGutter());
    EXPECT_TRUE(edit.ShowLineNumber());
    EXPECT_FALSE(edit.ThaiStyleLineNumber());
    EXPECT_EQ(edit.GutterColor(), edit.palette().color(QPalette::Button));
    EXPECT_EQ(edit.LineNumberColor(), edit.palette().color(QPalette::WindowText));
    EXPECT_EQ(edit.size(), QSize(100, 100));
    EXPECT_EQ(edit.FirstRow(), 0);
    EXPECT_EQ(edit.LastRow(), 0);
    EXPECT_EQ(edit.CaretStatus(), TMyRichEdit::csShow);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(TextView, CaretHidesShowsAndStillMovesInAReadOnlyView) {
    auto edit = ShownEdit(Lines(20), false);
    edit->setCaretStatus(TMyRichEdit::csHide);
    EXPECT_EQ(edit->CaretStatus(), TMyRichEdit::csHide);
    EXPECT_EQ(edit->cursorWidth(), 0);
    // A window sets ReadOnly again, which by itself would take the caret away.
    edit->setReadOnly(true);
    edit->setCaretStatus(TMyRichEdit::csShow);
    EXPECT_EQ(edit->CaretStatus(), TMyRichEdit::csShow);
    EXPECT_GT(edit->cursorWidth(), 0);
    QTest::keyClick(edit.get(), Qt::Key_Down);
    QTest::keyClick(edit.get(), Qt::Key_Down);
    EXPECT_EQ(edit->textCursor().blockNumber(), 2) << "the keys move the caret, not only the view";
}

// Gutter

TEST(Gutter, FiveLinesGetTheMinimumWidth) {
    auto edit = ShownEdit(Lines(5), true);
    EXPECT_EQ(edit->gutterWidth(), 48);
    EXPECT_EQ(edit->viewport()->x() - edit->contentsRect().left(), 48 + 20)
        << "the text starts 20 pixels right of the gutter";
}

TEST(Gutter, ManyLinesInALargeFontWidenIt) {
    QFont large("DejaVu Sans");
    large.setPixelSize(27);
    auto edit = ShownEdit(Lines(5000), true, large);
    QFont bold = large;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int expected = metrics.horizontalAdvance("5000") + metrics.horizontalAdvance("00");
    ASSERT_GT(expected, 48);
    EXPECT_EQ(edit->gutterWidth(), expected);
    EXPECT_EQ(edit->viewport()->x() - edit->contentsRect().left(), expected + 20);
}

TEST(Gutter, LineNumberTexts) {
    struct Case {
        int number;
        bool thai;
        const char *expected; // UTF-8
    };
    const Case cases[] = {
        {123, true, "๑๒๓"},   {123, false, "123"},   {1, true, "๑"},
        {1090, true, "๑๐๙๐"}, {1090, false, "1090"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TMyRichEdit::lineNumberText(c.number, c.thai), QString::fromUtf8(c.expected))
            << c.number << (c.thai ? " thai" : " western");
    }
}

// The gutter as painted: what colour each column shows, left of the text.
QImage GutterImage(TMyRichEdit &edit) {
    Settle();
    const QRect area = edit.contentsRect();
    return edit
        .grab(QRect(area.topLeft(),
                    QSize(edit.viewport()->x() - area.left(), edit.viewport()->height())))
        .toImage();
}

int PixelsNotOf(const QImage &image, const QColor &color, int width) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            count += QColor(image.pixel(x, y)) != color ? 1 : 0;
    return count;
}

TEST(Gutter, FillsItsColumnsAndLeavesOneForTheBackground) {
    auto edit = ShownEdit(Lines(5), true);
    const QColor gutter(155, 117, 15);
    edit->setGutterColor(gutter);
    edit->setShowLineNumber(false);
    const QImage image = GutterImage(*edit);
    const int g = edit->gutterWidth();
    const QColor base = edit->palette().color(QPalette::Base);
    ASSERT_NE(base, gutter);
    struct Case {
        int x;
        QColor expected;
    };
    const Case cases[] = {{0, gutter},     {g + 1, gutter}, {g + 2, base},
                          {g + 3, gutter}, {g + 4, base},   {g + 19, base}};
    for (const Case &c : cases) {
        for (const int y : {0, image.height() / 2, image.height() - 1})
            EXPECT_EQ(QColor(image.pixel(c.x, y)), c.expected) << "x " << c.x << ", y " << y;
    }
}

TEST(Gutter, NumbersFollowTheirPropertiesAndTheGutterCanGoAway) {
    auto edit = ShownEdit(Lines(40), true);
    const QColor gutter(255, 255, 0);
    edit->setGutterColor(gutter);
    edit->setLineNumberColor(QColor(0, 0, 255));
    const int g = edit->gutterWidth();
    const QImage western = GutterImage(*edit);
    EXPECT_GT(PixelsNotOf(western, gutter, g), 0) << "numbers are drawn";
    // Each number stands beside its line, ending at the gutter's right edge.
    for (const int line : {0, 5, 9}) {
        const QRect strip = LineRect(*edit, line);
        const QImage number = western.copy(0, strip.top(), g + 2, strip.height());
        int right = -1;
        for (int y = 0; y < number.height(); ++y)
            for (int x = 0; x < number.width(); ++x)
                right = QColor(number.pixel(x, y)) != gutter ? std::max(right, x) : right;
        EXPECT_GE(right, g - 4) << "line " << line;
        EXPECT_LE(right, g + 1) << "line " << line;
    }

    edit->setThaiStyleLineNumber(true);
    const QImage thai = GutterImage(*edit);
    EXPECT_GT(PixelsNotOf(thai, gutter, g), 0);
    EXPECT_NE(thai, western) << "Thai digits look different";

    edit->setShowLineNumber(false);
    EXPECT_EQ(PixelsNotOf(GutterImage(*edit), gutter, g), 0) << "no numbers, only the fill";

    edit->setShowLineNumber(true);
    edit->setShowGutter(false);
    EXPECT_FALSE(edit->ShowLineNumber()) << "hiding the gutter hides the numbers";
    Settle();
    EXPECT_EQ(edit->viewport()->x(), edit->contentsRect().left()) << "the text gets its room back";
    edit->setShowGutter(true);
    EXPECT_TRUE(edit->ShowLineNumber());
    Settle();
    EXPECT_EQ(edit->viewport()->x() - edit->contentsRect().left(), g + 20);
}

// Position notices

TEST(Notice, VScrollComesBeforeHScrollAndRowsAreRefreshed) {
    auto edit = ShownEdit(Lines(200), false);
    NoticeLog log(*edit);
    edit->ScrollToLine(30);
    edit->NotifyPosition();
    EXPECT_EQ(log.text, "vh");
    EXPECT_EQ(edit->FirstRow(), 30);
    ExpectRowsMatchGeometry(*edit);
}

// What each event of the control raises, with the gutter off and on. Nothing here lets the
// event loop run, so paints happen only where a case asks for one.
TEST(Notice, EachEventRaisesItsNoticeWithOrWithoutGutter) {
    struct Case {
        const char *name;
        bool gutter;
        std::function<void(TMyRichEdit &)> act;
        const char *expected;
    };
    const auto paint = [](TMyRichEdit &edit) { edit.viewport()->repaint(); };
    const auto move = [](TMyRichEdit &edit) { QTest::mouseMove(edit.viewport(), QPoint(30, 20)); };
    const auto moveOverBar = [](TMyRichEdit &edit) {
        QTest::mouseMove(edit.verticalScrollBar(), QPoint(5, 40));
    };
    const auto key = [](TMyRichEdit &edit) { QTest::keyPress(&edit, Qt::Key_Right); };
    const auto keyUp = [](TMyRichEdit &edit) { QTest::keyRelease(&edit, Qt::Key_Right); };
    const auto focus = [](TMyRichEdit &edit) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&edit, &in);
    };
    const auto load = [](TMyRichEdit &edit) { edit.loadWindows874Text(Lines(7)); };
    const auto bar = [](TMyRichEdit &edit) {
        edit.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    };
    const Case cases[] = {
        {"paint", false, paint, "vh"},
        {"paint", true, paint, ""},
        {"mouse move", false, move, "vh"},
        {"mouse move", true, move, "vh"},
        {"mouse over the scroll bar", true, moveOverBar, "vh"},
        {"key press", false, key, "vh"},
        {"key press", true, key, "vh"},
        {"key release", true, keyUp, "vh"},
        {"focus", true, focus, "vh"},
        {"scroll bar", true, bar, "vh"},
        // The notice precedes the window's own textChanged() slot, once the gutter is laid out;
        // turning the gutter off leaves its layout pending for good.
        {"text change", true, load, "vhc"},
        {"text change", false, load, "c"},
    };
    for (const Case &c : cases) {
        auto edit = ShownEdit(Lines(60), c.gutter);
        NoticeLog log(*edit);
        c.act(*edit);
        EXPECT_EQ(log.text, c.expected) << c.name << (c.gutter ? ", gutter shown" : ", no gutter");
    }
}

TEST(Notice, TextChangeBeforeTheFirstPaintRaisesNone) {
    TMyRichEdit edit; // the gutter is shown at creation but not laid out before a paint
    NoticeLog log(edit);
    edit.loadWindows874Text(Lines(3));
    EXPECT_EQ(log.text, "c");
}

TEST(Notice, MouseMovesRaiseNoticesWhenNothingScrolls) {
    auto edit = ShownEdit(Lines(3), true); // everything fits: nothing can scroll
    NoticeLog log(*edit);
    for (int x = 10; x < 60; x += 10)
        QTest::mouseMove(edit->viewport(), QPoint(x, 15));
    EXPECT_EQ(log.text, "vhvhvhvhvh");
    EXPECT_EQ(edit->FirstRow(), 0);
    EXPECT_EQ(edit->LastRow(), 2);
}

TEST(Notice, ScrollBarNoticeComesBeforeTheScroll) {
    auto edit = ShownEdit(Lines(200), true);
    QScrollBar *bar = edit->verticalScrollBar();
    std::vector<int> seen;
    QObject context;
    QObject::connect(edit.get(), &TMyRichEdit::vScroll, &context,
                     [&] { seen.push_back(bar->value()); });
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QWheelEvent wheel(QPointF(30, 30), edit->viewport()->mapToGlobal(QPointF(30, 30)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit->viewport(), &wheel);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0) << "the bar had not moved yet";
    EXPECT_EQ(seen[1], 1) << "nor for the wheel";
    EXPECT_GT(bar->value(), 1);
}

TEST(Notice, KeyPressNoticeSeesTheScrollTheKeyMade) {
    auto edit = ShownEdit(Lines(200), true); // gutter shown: no paint notices in between
    int firstRowAtNotice = -1;
    QObject context;
    QObject::connect(edit.get(), &TMyRichEdit::vScroll, &context,
                     [&] { firstRowAtNotice = edit->FirstRow(); });
    QTest::keyPress(edit.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(firstRowAtNotice, 150) << "the notice follows the key's handling";
    ExpectRowsMatchGeometry(*edit);
}

// Scrolling

TEST(Scroll, ScrollToLineBringsTheLineToTheTopAsFarAsItCan) {
    auto edit = ShownEdit(Lines(200), false);
    QScrollBar *bar = edit->verticalScrollBar();
    struct Case {
        int line;
        int expectedFirst; // -1: as far down as the text goes
    };
    const Case cases[] = {{50, 50}, {10, 10}, {0, 0}, {120, 120}, {199, -1}, {5000, -1}, {3, 3}};
    for (const Case &c : cases) {
        edit->ScrollToLine(c.line);
        Settle(); // the paint after the scroll refreshes the rows
        const int expected = c.expectedFirst >= 0 ? c.expectedFirst : bar->maximum();
        EXPECT_EQ(edit->FirstRow(), expected) << "line " << c.line;
        ExpectRowsMatchGeometry(*edit);
        if (c.expectedFirst < 0) {
            EXPECT_EQ(edit->LastRow(), 199) << "line " << c.line;
        }
    }
}

TEST(Scroll, ScrollToTheFirstVisibleLineDoesNotScroll) {
    auto edit = ShownEdit(Lines(200), true);
    edit->ScrollToLine(40);
    Settle();
    QSignalSpy moved(edit->verticalScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy updates(edit.get(), &QPlainTextEdit::updateRequest);
    edit->ScrollToLine(40);
    EXPECT_EQ(moved.count(), 0);
    for (const QList<QVariant> &update : updates)
        EXPECT_EQ(update.at(1).toInt(), 0) << "no vertical scroll";
    edit->NotifyPosition();
    EXPECT_EQ(edit->FirstRow(), 40);
}

// Windows-874 text and byte offsets

// CR LF, lone CR, lone LF, an empty line, Thai, and a last line without a break:
//   offset: 0 1 2  3  4 5 6  7 8  9 10 11 12 13 14..18 19 20 21 22
//   byte:   a b CR LF c d CR e LF f CR LF CR LF ภิกษุ  CR LF g  h
const std::string Mixed = "ab\r\ncd\re\nf\r\n\r\n" + Tis("ภิกษุ") + "\r\ngh";

TEST(Offsets, TextsLoadAsOneBlockPerLine) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *shown; // UTF-8
        int lines;
    };
    const Case cases[] = {
        {"mixed breaks", Mixed, "ab\ncd\ne\nf\n\nภิกษุ\ngh", 7},
        {"final CR LF starts no line", "ab\r\n", "ab", 1},
        {"final lone CR", "ab\r", "ab", 1},
        {"two final breaks", "ab\n\n", "ab\n", 2},
        {"only a break", "\r\n", "", 1},
        {"empty", "", "", 0},
        {"CR CR LF", "a\r\r\nb", "a\n\nb", 3},
        {"LF CR is two breaks", "a\n\rb", "a\n\nb", 3},
    };
    TMyRichEdit edit;
    for (const Case &c : cases) {
        edit.loadWindows874Text(c.bytes);
        EXPECT_EQ(edit.toPlainText(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(edit.lineMap().lineCount(), c.lines) << c.name;
        EXPECT_EQ(edit.lineMap().byteSize(), c.bytes.size()) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(edit.blockCount(), c.lines) << c.name;
        }
    }
}

TEST(Offsets, ByteOffsetsMapToPositionsAndLines) {
    struct Case {
        std::size_t offset;
        qsizetype position;
        int line;
        const char *what;
    };
    // Positions in "ab\ncd\ne\nf\n\nภิกษุ\ngh": a0 b1 \n2 c3 d4 \n5 e6 \n7 f8 \n9 \n10
    // ภ11 ... ุ15 \n16 g17 h18, 19 the end.
    const Case cases[] = {
        {0, 0, 0, "first byte"},
        {1, 1, 0, "inside a line"},
        {2, 2, 0, "CR of CR LF: end of its line"},
        {3, 2, 0, "LF of CR LF: end of its line"},
        {4, 3, 1, "start after CR LF"},
        {6, 5, 1, "lone CR"},
        {7, 6, 2, "start after lone CR"},
        {8, 7, 2, "lone LF"},
        {9, 8, 3, "start after lone LF"},
        {12, 10, 4, "empty line"},
        {13, 10, 4, "inside the empty line's break"},
        {14, 11, 5, "Thai line"},
        {18, 15, 5, "last Thai byte"},
        {20, 16, 5, "inside the Thai line's break"},
        {21, 17, 6, "last line, no break"},
        {22, 18, 6, "last byte"},
        {23, 19, 6, "the end"},
        {1000, 19, 6, "past the end"},
    };
    TMyRichEdit edit;
    edit.loadWindows874Text(Mixed);
    for (const Case &c : cases) {
        EXPECT_EQ(edit.positionOfByte(c.offset), c.position) << c.what;
        EXPECT_EQ(edit.lineOfByte(c.offset), c.line) << c.what;
        EXPECT_EQ(edit.toPlainText().left(c.position).count('\n'), c.line) << c.what;
    }
    const std::size_t lineStarts[] = {0, 4, 7, 9, 12, 14, 21, 23};
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(edit.lineStartByte(line), lineStarts[line]) << "line " << line;
    // Back from positions: a break's position is where its bytes start.
    const std::size_t bytesOf[] = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10,
                                   12, 14, 15, 16, 17, 18, 19, 21, 22, 23};
    for (qsizetype position = 0; position < 20; ++position)
        EXPECT_EQ(edit.byteOfPosition(position), bytesOf[position]) << "position " << position;
}

TEST(Offsets, EmptyAndFinalBreakTexts) {
    TMyRichEdit edit;
    edit.loadWindows874Text("");
    EXPECT_EQ(edit.positionOfByte(0), 0);
    EXPECT_EQ(edit.positionOfByte(5), 0);
    EXPECT_EQ(edit.lineOfByte(5), 0);
    edit.loadWindows874Text("ab\r\n");
    for (const std::size_t offset : {2u, 3u, 4u, 9u})
        EXPECT_EQ(edit.positionOfByte(offset), 2) << offset;
    EXPECT_EQ(edit.lineStartByte(1), 4u);
}

TEST(Offsets, TextSetDirectlyCountsEachLineBreakAsOneByte) {
    auto edit = ShownEdit("ab\r\ncd\r\nef", false);
    const TMyRichEdit::ByteSpan span[] = {{4, 2}};
    edit->markByteSpans(span);
    edit->setPlainText("xy\nzw\nv");
    EXPECT_EQ(edit->positionOfByte(4), 4);
    EXPECT_EQ(edit->lineOfByte(6), 2);
    edit->selectBytes(1, 4);
    EXPECT_EQ(edit->selectedBytes(), "y\nzw");
    Settle();
    EXPECT_TRUE(Line(*edit, 1).layout()->formats().isEmpty()) << "marks of the old text are gone";
}

// Every selection whose ends are not between a CR and its LF gives back exactly its bytes.
TEST(Selection, EveryRangeComesBackAsItsBytes) {
    TMyRichEdit edit;
    edit.loadWindows874Text(Mixed);
    const auto insideCrLf = [](std::size_t offset) {
        return offset > 0 && offset < Mixed.size() && Mixed[offset - 1] == '\r' &&
               Mixed[offset] == '\n';
    };
    for (std::size_t start = 0; start <= Mixed.size(); ++start) {
        for (std::size_t end = start; end <= Mixed.size(); ++end) {
            if (insideCrLf(start) || insideCrLf(end))
                continue;
            edit.selectBytes(start, end - start);
            EXPECT_EQ(edit.selectedBytes(), Mixed.substr(start, end - start))
                << "bytes " << start << " to " << end;
        }
    }
}

TEST(Selection, HalfALineBreakSelectsItWhole) {
    TMyRichEdit edit;
    edit.loadWindows874Text(Mixed);
    edit.selectBytes(3, 1); // the LF of the first CR LF: from the line's end to the next line
    EXPECT_EQ(edit.selectedBytes(), "\r\n");
    edit.selectBytes(2, 1); // its CR alone: both ends map to the line's end
    EXPECT_EQ(edit.selectedBytes(), "");
    edit.selectBytes(3, 2); // LF, then "c"
    EXPECT_EQ(edit.selectedBytes(), "\r\nc");
    edit.selectBytes(20, 100); // from inside the last CR LF past the end
    EXPECT_EQ(edit.selectedBytes(), "\r\ngh");
}

TEST(Selection, CopyGivesUnicode) {
    TMyRichEdit edit;
    edit.loadWindows874Text(Mixed);
    edit.selectBytes(12, 9); // the empty line, the Thai word and its CR LF
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\nภิกษุ\n"));
}

// Marks

struct MarkRange {
    int start;
    int length;
    bool operator==(const MarkRange &) const = default;
};

std::vector<MarkRange> MarksOn(const TMyRichEdit &edit, int line) {
    std::vector<MarkRange> ranges;
    for (const QTextLayout::FormatRange &range : Line(edit, line).layout()->formats()) {
        EXPECT_EQ(range.format.foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(range.format.fontWeight(), QFont::Bold);
        EXPECT_TRUE(range.format.fontUnderline());
        ranges.push_back({range.start, range.length});
    }
    return ranges;
}

QImage Shown(TMyRichEdit &edit) {
    Settle();
    return edit.viewport()->grab().toImage();
}

// Pixels that are clearly red: the letters and the underline of a mark.
int RedPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    }
    return count;
}

// The same, on one line's strip of the view.
int RedPixels(TMyRichEdit &edit, int line) {
    const QImage image = Shown(edit);
    const QRect strip = LineRect(edit, line);
    return RedPixels(image.copy(0, strip.top(), image.width(), strip.height()));
}

TEST(Marks, SpansBecomeRedBoldUnderlinedPiecesOfTheirLines) {
    auto edit = ShownEdit(Lines(300), false); // line k reads "line k+1"
    const auto start = [&](int line) { return edit->lineStartByte(line); };
    const TMyRichEdit::ByteSpan spans[] = {
        {start(2), 4},       // "line" of line 2
        {start(3) + 5, 7},   // "4", CR LF and "line" of line 4: cut at the break
        {start(6) + 6, 3},   // from the CR of line 6 (its end) to the "l" of line 7
        {start(150) + 5, 3}, // off screen at first: "151"
        {start(200), start(230) - start(200)}, // long: thirty whole lines
        {start(9), 0},                         // empty: no mark
    };
    edit->markByteSpans(spans);
    Settle();
    EXPECT_EQ(MarksOn(*edit, 2), (std::vector<MarkRange>{{0, 4}}));
    EXPECT_EQ(MarksOn(*edit, 3), (std::vector<MarkRange>{{5, 1}}));
    EXPECT_EQ(MarksOn(*edit, 4), (std::vector<MarkRange>{{0, 4}}));
    EXPECT_TRUE(MarksOn(*edit, 6).empty()) << "a span from a line's break starts on the next line";
    EXPECT_EQ(MarksOn(*edit, 7), (std::vector<MarkRange>{{0, 1}}));
    EXPECT_TRUE(MarksOn(*edit, 9).empty());
    EXPECT_GT(RedPixels(*edit, 2), 0) << "the mark is shown";
    EXPECT_EQ(RedPixels(*edit, 5), 0);

    edit->ScrollToLine(145);
    Settle();
    EXPECT_EQ(MarksOn(*edit, 150), (std::vector<MarkRange>{{5, 3}})) << "marked once in view";
    EXPECT_GT(RedPixels(*edit, 150), 0);
    edit->ScrollToLine(205);
    Settle();
    EXPECT_EQ(MarksOn(*edit, 210), (std::vector<MarkRange>{{0, 8}}));
    edit->ScrollToLine(222);
    Settle();
    EXPECT_EQ(MarksOn(*edit, 229), (std::vector<MarkRange>{{0, 8}}));
    EXPECT_TRUE(MarksOn(*edit, 230).empty());
}

TEST(Marks, MarkedTextIsBold) {
    auto edit = ShownEdit(Lines(10), false);
    const auto width = [&] {
        Settle();
        return Line(*edit, 1).layout()->lineAt(0).naturalTextWidth();
    };
    const qreal plain = width();
    const TMyRichEdit::ByteSpan whole[] = {{edit->lineStartByte(1), 6}};
    edit->markByteSpans(whole);
    EXPECT_GT(width(), plain) << "bold letters are wider";
    edit->clearMarks();
    EXPECT_EQ(width(), plain);
}

TEST(Marks, NewMarksReplaceOldOnesAndClearingRemovesAll) {
    auto edit = ShownEdit(Lines(300), false);
    const auto start = [&](int line) { return edit->lineStartByte(line); };
    const TMyRichEdit::ByteSpan first[] = {{start(1), 4}, {start(100), 4}};
    edit->markByteSpans(first);
    edit->ScrollToLine(95);
    Settle();
    ASSERT_FALSE(MarksOn(*edit, 100).empty());

    const TMyRichEdit::ByteSpan second[] = {{start(97), 2}};
    edit->markByteSpans(second);
    Settle();
    EXPECT_TRUE(MarksOn(*edit, 100).empty()) << "earlier marks are gone";
    EXPECT_EQ(MarksOn(*edit, 97), (std::vector<MarkRange>{{0, 2}}));
    edit->ScrollToLine(0);
    Settle();
    EXPECT_TRUE(MarksOn(*edit, 1).empty());

    edit->markByteSpans(first);
    edit->clearMarks();
    EXPECT_EQ(RedPixels(Shown(*edit)), 0);
    for (const int line : {1, 97, 100})
        EXPECT_TRUE(MarksOn(*edit, line).empty()) << "line " << line;
    edit->ScrollToLine(95);
    EXPECT_EQ(RedPixels(Shown(*edit)), 0);
}

TEST(Marks, UnsortedSpansAndANewTextAreHandled) {
    auto edit = ShownEdit(Lines(30), false);
    const auto start = [&](int line) { return edit->lineStartByte(line); };
    const TMyRichEdit::ByteSpan spans[] = {
        {start(5), 1}, {start(1) + 2, 1}, {start(5) + 3, 2}, {start(1), 1}};
    edit->markByteSpans(spans);
    Settle();
    EXPECT_EQ(MarksOn(*edit, 1), (std::vector<MarkRange>{{0, 1}, {2, 1}}));
    EXPECT_EQ(MarksOn(*edit, 5), (std::vector<MarkRange>{{0, 1}, {3, 2}}));
    edit->loadWindows874Text(Lines(30));
    EXPECT_EQ(RedPixels(Shown(*edit)), 0) << "a new text comes without the old marks";
}

} // namespace
} // namespace palora::controls
