// TMyRichEdit: the text area of every reading window. A read-only plain text view (one text line
// = one block, wrapped to the view's width or not) with a position notice, scrolling a line to
// the top, an optional line-number gutter, a caret that can be hidden, Windows-874 loading with
// byte offsets, and fast marks for search hits.
//
// Events: OnVScroll is the signal vScroll() and OnHScroll is hScroll(); NotifyPosition() emits
// vScroll() first, then hScroll(). It runs
//   - when the vertical scroll bar is about to move (scroll-bar action or wheel, before the move);
//     scrolling by keys or ScrollToLine moves the bar directly and is noticed by the paint after,
//   - after every paint of the text while the gutter is off,
//   - at every mouse movement over the control, before the move is handled,
//   - after a key press is handled, before a key release is handled,
//   - when the control gets the focus, before the focus handling,
//   - when the text changes and no gutter layout is pending, before other textChanged() slots.
// Setting ShowGutter marks the gutter layout pending; the paint after it gives the gutter its room
// (gutter width + 20 pixels) and clears the mark. With the gutter off the mark stays, so text
// changes raise no notice there; the paint after them does.
#pragma once

#include "controls/textlinemap.h"
#include "controls/textsize.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextCharFormat>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palora::controls {

class HangingIndentLayout;

class TMyRichEdit : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(bool ThaiStyleLineNumber READ ThaiStyleLineNumber WRITE setThaiStyleLineNumber)
    Q_PROPERTY(QColor GutterColor READ GutterColor WRITE setGutterColor)
    Q_PROPERTY(bool ShowGutter READ ShowGutter WRITE setShowGutter)
    Q_PROPERTY(bool ShowLineNumber READ ShowLineNumber WRITE setShowLineNumber)
    Q_PROPERTY(QColor LineNumberColor READ LineNumberColor WRITE setLineNumberColor)
    Q_PROPERTY(int FirstRow READ FirstRow)
    Q_PROPERTY(int LastRow READ LastRow)
    Q_PROPERTY(TCaretStatus CaretStatus READ CaretStatus WRITE setCaretStatus)

public:
    enum TCaretStatus { csShow = 0, csHide = 1 };
    Q_ENUM(TCaretStatus)

    struct ByteSpan {
        std::size_t start = 0;
        std::size_t length = 0;
    };

    explicit TMyRichEdit(QWidget *parent = nullptr);
    ~TMyRichEdit() override;

    bool ThaiStyleLineNumber() const { return m_thaiStyleLineNumber; }
    void setThaiStyleLineNumber(bool thaiStyle);
    QColor GutterColor() const { return m_gutterColor; }
    void setGutterColor(const QColor &color);
    bool ShowGutter() const { return m_showGutter; }
    // Also sets ShowLineNumber to the same value.
    void setShowGutter(bool show);
    bool ShowLineNumber() const { return m_showLineNumber; }
    void setShowLineNumber(bool show);
    QColor LineNumberColor() const { return m_lineNumberColor; }
    void setLineNumberColor(const QColor &color);
    // Lines under the top and the bottom edge of the text, as of the last NotifyPosition().
    int FirstRow() const { return m_firstRow; }
    int LastRow() const { return m_lastRow; }
    // The line at the top of the view now, whether or not a notice has told of it yet.
    int topLine() const;
    TCaretStatus CaretStatus() const;
    void setCaretStatus(TCaretStatus status);

    // Wrapped, a line wider than the view continues on further rows, indented a little; it is
    // still one block, and every line number stays a stored line's. Off (as made): one row per
    // line and a horizontal scroll bar. The line at the top stays there.
    bool WrapLines() const { return m_wrapLines; }
    void setWrapLines(bool wrap);

    // Brings the line's first row to the top as far as the text allows.
    void ScrollToLine(int line);
    // Refreshes FirstRow and LastRow, then emits vScroll() and hScroll().
    void NotifyPosition();

    // Shows a volume text (Windows-874; CR LF, lone CR and lone LF end lines) and keeps its line
    // map, which the offsets below refer to. Text set any other way maps '\n' to one LF byte.
    void loadWindows874Text(std::string_view bytes);
    const TextLineMap &lineMap() const;
    qsizetype positionOfByte(std::size_t offset) const { return lineMap().positionOfByte(offset); }
    std::size_t byteOfPosition(qsizetype position) const;
    int lineOfByte(std::size_t offset) const { return lineMap().lineOfByte(offset); }
    std::size_t lineStartByte(int line) const { return lineMap().lineStartByte(line); }
    // Selects `length` bytes from `start`; a line break inside them is selected whole.
    void selectBytes(std::size_t start, std::size_t length);
    // The selection as Windows-874 bytes, each line break as the text had it.
    std::string selectedBytes() const;

    // Marks the spans (byte offsets) in `color`, bold and underlined, replacing earlier marks.
    // The text is not edited: the marks are formats of the lines' layouts, given to the lines in
    // view only, so that thousands of marks cost no more than the lines on screen.
    void markByteSpans(std::span<const ByteSpan> spans, const QColor &color = QColor(255, 0, 0));
    // Back to the view's own font colour, not bold, not underlined.
    void clearMarks();

    // The text at `percent` hundredths of the font set last, the line at the top kept there. The
    // font set stays what printing reckons with.
    void setTextPercent(int percent);
    int textPercent() const { return m_textPercent; }
    QFont unzoomedFont() const { return m_textPercent == 100 ? font() : m_unzoomedFont; }

    // Gutter width: the bold text width of the line count plus that of "00", at least 48.
    int gutterWidth() const;
    // Line number as the gutter writes it; Thai style uses the digits U+0E50 to U+0E59.
    static QString lineNumberText(int number, bool thaiStyle);

signals:
    void vScroll();
    void hScroll();
    // The wheel turned with Ctrl held, `notches` up (positive) or down. While something listens,
    // the wheel no longer changes the size by itself.
    void textSizeWheeled(int notches);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the edit and its viewport their final size while the text is still empty.
    void settleSizeBeforeText();
    class Gutter;
    struct MarkPiece { // one line's part of a mark, in view positions
        qsizetype start;
        qsizetype end;
    };

    void paintGutter(QPaintEvent *event);
    void layOutGutter();
    void placeGutter();
    QFont gutterFont() const;
    void onUpdateRequest(const QRect &rect, int dy);
    void onContentsChange();
    void forgetMarks();
    void applyMarksToVisibleLines();
    void removeMarkFormats();

    Gutter *m_gutter = nullptr;
    HangingIndentLayout *m_layout = nullptr;
    bool m_wrapLines = false;
    bool m_thaiStyleLineNumber = false;
    QColor m_gutterColor;
    bool m_showGutter = true;
    bool m_showLineNumber = true;
    QColor m_lineNumberColor;
    int m_firstRow = 0;
    int m_lastRow = 0;
    bool m_gutterLayoutPending = true;
    bool m_gutterLayoutQueued = false;
    bool m_painting = false;

    int m_textPercent = 100;
    QFont m_unzoomedFont;
    WheelNotches m_wheelNotches;

    bool m_loading = false;
    mutable bool m_lineMapStale = false;
    mutable TextLineMap m_lineMap;

    std::vector<MarkPiece> m_marks; // ascending by start
    QTextCharFormat m_markFormat;
    std::uint32_t m_markGeneration = 1;
    std::vector<std::uint32_t> m_lineMarkGeneration; // per block: the marks its formats show
    std::vector<int> m_formattedLines;               // blocks that hold mark formats
    bool m_markApplyQueued = false;
};

} // namespace palora::controls
