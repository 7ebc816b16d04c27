#include "controls/tmyrichedit.h"

#include "controls/hanginglayout.h"

#include "core/data/thaidigits.h"
#include "platform/thaicodec.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <vector>

namespace palora::controls {

// The strip left of the text that shows the line numbers; the edit paints it.
class TMyRichEdit::Gutter : public QWidget {
public:
    explicit Gutter(TMyRichEdit *edit) : QWidget(edit), m_edit(edit) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent *event) override { m_edit->paintGutter(event); }
    void mouseMoveEvent(QMouseEvent *event) override {
        m_edit->NotifyPosition();
        event->accept(); // or the edit would see the move a second time
    }

private:
    TMyRichEdit *m_edit;
};

TMyRichEdit::TMyRichEdit(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this)) {
    auto *doc = new QTextDocument(this);
    m_layout = new HangingIndentLayout(doc);
    doc->setDocumentLayout(m_layout);
    setDocument(doc);
    setReadOnly(true);
    // Read-only, yet with a caret the keys move, as the reading windows expect.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
    m_gutterColor = palette().color(QPalette::Button);
    m_lineNumberColor = palette().color(QPalette::WindowText);
    m_gutter->hide();

    viewport()->setMouseTracking(true);
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    // actionTriggered comes before the bar's value changes: the notice precedes the scroll.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { NotifyPosition(); });
    // Connected first, so it runs before any textChanged() slot a window adds.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_gutterLayoutPending)
            NotifyPosition();
    });
    connect(document(), &QTextDocument::contentsChange, this, &TMyRichEdit::onContentsChange);
    connect(this, &QPlainTextEdit::updateRequest, this, &TMyRichEdit::onUpdateRequest);
    resize(100, 100);
}

TMyRichEdit::~TMyRichEdit() = default;

void TMyRichEdit::setThaiStyleLineNumber(bool thaiStyle) {
    m_thaiStyleLineNumber = thaiStyle;
    viewport()->update();
    m_gutter->update();
}

void TMyRichEdit::setGutterColor(const QColor &color) {
    m_gutterColor = color;
    viewport()->update();
    m_gutter->update();
}

void TMyRichEdit::setShowGutter(bool show) {
    m_gutterLayoutPending = true;
    m_showGutter = show;
    setShowLineNumber(show);
    if (!show) {
        // Give the text its room back; the reader itself never shows the gutter.
        m_gutter->hide();
        setViewportMargins(0, 0, 0, 0);
    }
}

void TMyRichEdit::setShowLineNumber(bool show) {
    m_showLineNumber = show;
    viewport()->update();
    m_gutter->update();
}

void TMyRichEdit::setLineNumberColor(const QColor &color) {
    m_lineNumberColor = color;
    viewport()->update();
    m_gutter->update();
}

TMyRichEdit::TCaretStatus TMyRichEdit::CaretStatus() const {
    const bool drawn =
        cursorWidth() > 0 &&
        (textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard)) != 0;
    return drawn ? csShow : csHide;
}

void TMyRichEdit::setCaretStatus(TCaretStatus status) {
    if (status == csHide) {
        setCursorWidth(0);
        return;
    }
    setCursorWidth(1);
    // setReadOnly(true) drops keyboard selection, and with it the caret.
    if (isReadOnly())
        setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

void TMyRichEdit::setWrapLines(bool wrap) {
    if (wrap == m_wrapLines)
        return;
    const int top = topLine();
    m_wrapLines = wrap;
    m_layout->setHanging(wrap);
    m_layout->setWrapWidth(viewport()->width());
    // Between words (libthai's breaks for Thai); inside a word only when it fills a whole row.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    ScrollToLine(top);
}

void TMyRichEdit::ScrollToLine(int line) {
    // The bar counts rows; a block's first row number counts the rows of the blocks above it
    // as the bar does (one for a block not laid out yet), so it brings that block to the top.
    QTextBlock block = document()->findBlockByNumber(std::max(0, line));
    if (!block.isValid())
        block = document()->lastBlock();
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(block.firstLineNumber(), bar->minimum(), bar->maximum()));
}

int TMyRichEdit::topLine() const { return firstVisibleBlock().blockNumber(); }

void TMyRichEdit::NotifyPosition() {
    m_firstRow = cursorForPosition(QPoint(0, 0)).blockNumber();
    m_lastRow = cursorForPosition(QPoint(0, viewport()->height())).blockNumber();
    emit vScroll();
    emit hScroll();
}

// Text and byte offsets

void TMyRichEdit::settleSizeBeforeText() {
    // A hidden window lays out and resizes its children only when it is shown; a width change
    // then makes QPlainTextEdit lay out every line of the text again. Done now, it costs nothing.
    std::vector<QWidget *> chain;
    for (QWidget *widget = this; widget != nullptr && !widget->isVisible();
         widget = widget->parentWidget())
        chain.push_back(widget);
    for (auto widget = chain.rbegin(); widget != chain.rend(); ++widget)
        if (QLayout *layout = (*widget)->layout())
            layout->activate();
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
    }
}

void TMyRichEdit::loadWindows874Text(std::string_view bytes) {
    settleSizeBeforeText();
    ViewText view = DecodeVolumeText(bytes);
    m_lineMap = std::move(view.lines);
    m_lineMapStale = false;
    forgetMarks(); // the lines that held formats go with the old text
    const QScopedValueRollback<bool> loading(m_loading, true);
    setPlainText(view.text);
}

const TextLineMap &TMyRichEdit::lineMap() const {
    if (m_lineMapStale) {
        TextLineMap map;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const bool last = !block.next().isValid();
            map.append(static_cast<std::size_t>(block.length() - 1),
                       last ? TextLineMap::Break::None : TextLineMap::Break::Lf);
        }
        m_lineMap = std::move(map);
        m_lineMapStale = false;
    }
    return m_lineMap;
}

std::size_t TMyRichEdit::byteOfPosition(qsizetype position) const {
    return lineMap().byteOfPosition(position);
}

void TMyRichEdit::selectBytes(std::size_t start, std::size_t length) {
    const std::size_t end = length > std::numeric_limits<std::size_t>::max() - start
                                ? std::numeric_limits<std::size_t>::max()
                                : start + length;
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(positionOfByte(start)));
    cursor.setPosition(static_cast<int>(positionOfByte(end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

std::string TMyRichEdit::selectedBytes() const {
    const QTextCursor cursor = textCursor();
    const QString text = cursor.selectedText(); // lines separated by U+2029
    const TextLineMap &map = lineMap();
    int line = map.lineOfPosition(cursor.selectionStart());
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    qsizetype from = 0;
    for (;;) {
        const qsizetype separator = text.indexOf(QChar::ParagraphSeparator, from);
        const qsizetype end = separator < 0 ? text.size() : separator;
        bytes += platform::ToWindows874(text.mid(from, end - from));
        if (separator < 0)
            break;
        const std::string_view lineBreak = TextLineMap::breakBytes(map.lineBreak(line));
        bytes += lineBreak.empty() ? std::string_view("\n") : lineBreak;
        from = separator + 1;
        ++line;
    }
    return bytes;
}

// Marks

void TMyRichEdit::markByteSpans(std::span<const ByteSpan> spans, const QColor &color) {
    removeMarkFormats();
    forgetMarks();
    m_markFormat = QTextCharFormat();
    m_markFormat.setForeground(color);
    m_markFormat.setFontWeight(QFont::Bold);
    m_markFormat.setFontUnderline(true);

    // Each mark is cut at line ends, so that a line finds its pieces by one search.
    const TextLineMap &map = lineMap();
    m_marks.reserve(spans.size());
    for (const ByteSpan &span : spans) {
        const std::size_t end = span.length > std::numeric_limits<std::size_t>::max() - span.start
                                    ? std::numeric_limits<std::size_t>::max()
                                    : span.start + span.length;
        qsizetype from = map.positionOfByte(span.start);
        const qsizetype to = map.positionOfByte(end);
        for (int line = map.lineOfPosition(from); from < to; ++line) {
            const qsizetype lineEnd = map.lineStartPosition(line) + map.lineLength(line);
            if (lineEnd > from)
                m_marks.push_back({from, std::min(to, lineEnd)});
            from = lineEnd + 1;
        }
    }
    const auto byStart = [](const MarkPiece &a, const MarkPiece &b) { return a.start < b.start; };
    if (!std::is_sorted(m_marks.begin(), m_marks.end(), byStart))
        std::sort(m_marks.begin(), m_marks.end(), byStart);
    applyMarksToVisibleLines();
}

void TMyRichEdit::clearMarks() {
    removeMarkFormats();
    forgetMarks();
}

void TMyRichEdit::forgetMarks() {
    m_marks.clear();
    m_formattedLines.clear();
    ++m_markGeneration;
}

void TMyRichEdit::applyMarksToVisibleLines() {
    if (m_marks.empty())
        return;
    if (m_painting) {
        // Formats set now would change the layouts the paint is drawing.
        if (!m_markApplyQueued) {
            m_markApplyQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_markApplyQueued = false;
                    applyMarksToVisibleLines();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QTextDocument *doc = document();
    const auto blocks = static_cast<std::size_t>(doc->blockCount());
    if (m_lineMarkGeneration.size() != blocks)
        m_lineMarkGeneration.assign(blocks, 0);

    // No line is lower than the font; two more cover the lines cut by the edges.
    const qreal lineHeight = std::max<qreal>(1.0, QFontMetricsF(font()).height());
    const int lines = static_cast<int>(viewport()->height() / lineHeight) + 2;
    int dirtyFrom = -1;
    int dirtyTo = -1;
    QTextBlock block = firstVisibleBlock();
    for (int i = 0; i < lines && block.isValid(); ++i, block = block.next()) {
        const int number = block.blockNumber();
        if (m_lineMarkGeneration[static_cast<std::size_t>(number)] == m_markGeneration)
            continue;
        m_lineMarkGeneration[static_cast<std::size_t>(number)] = m_markGeneration;
        const qsizetype start = block.position();
        const qsizetype end = start + block.length() - 1;
        auto piece = std::lower_bound(
            m_marks.begin(), m_marks.end(), start,
            [](const MarkPiece &mark, qsizetype position) { return mark.start < position; });
        QList<QTextLayout::FormatRange> ranges;
        for (; piece != m_marks.end() && piece->start < end; ++piece) {
            ranges.append({static_cast<int>(piece->start - start),
                           static_cast<int>(piece->end - piece->start), m_markFormat});
        }
        if (ranges.isEmpty())
            continue;
        block.layout()->setFormats(ranges);
        m_formattedLines.push_back(number);
        if (dirtyFrom < 0)
            dirtyFrom = block.position();
        dirtyTo = block.position() + block.length();
    }
    // Lays the lines out again with their formats; the text itself is untouched.
    if (dirtyFrom >= 0)
        doc->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
}

void TMyRichEdit::removeMarkFormats() {
    if (m_formattedLines.empty())
        return;
    std::sort(m_formattedLines.begin(), m_formattedLines.end());
    QTextDocument *doc = document();
    // Neighbouring lines are laid out again together. Each run is flushed before the next line's
    // formats change, so that far-apart runs never merge into one long change.
    int runFrom = -1;
    int runTo = -1;
    int previous = -2;
    for (const int number : m_formattedLines) {
        QTextBlock block = doc->findBlockByNumber(number);
        if (!block.isValid())
            continue;
        if (runFrom >= 0 && number != previous + 1) {
            doc->markContentsDirty(runFrom, runTo - runFrom);
            runFrom = -1;
        }
        block.layout()->clearFormats();
        if (runFrom < 0)
            runFrom = block.position();
        runTo = block.position() + block.length();
        previous = number;
    }
    if (runFrom >= 0)
        doc->markContentsDirty(runFrom, runTo - runFrom);
    m_formattedLines.clear();
}

void TMyRichEdit::onContentsChange() {
    if (m_loading)
        return;
    // Text set another way: offsets count '\n' as one byte, and the marks no longer fit it.
    m_lineMapStale = true;
    removeMarkFormats();
    forgetMarks();
}

void TMyRichEdit::onUpdateRequest(const QRect &rect, int dy) {
    if (m_gutter->isVisible()) {
        if (dy != 0)
            m_gutter->update();
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    }
    applyMarksToVisibleLines();
}

// Gutter

QFont TMyRichEdit::gutterFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int TMyRichEdit::gutterWidth() const {
    const QFontMetrics metrics(gutterFont());
    const int width = metrics.horizontalAdvance(QString::number(blockCount())) +
                      metrics.horizontalAdvance(QStringLiteral("00"));
    return std::max(48, width);
}

QString TMyRichEdit::lineNumberText(int number, bool thaiStyle) {
    return thaiStyle ? platform::FromWindows874(ThaiDigits(number)) : QString::number(number);
}

void TMyRichEdit::layOutGutter() {
    m_gutterLayoutQueued = false;
    if (!m_showGutter || !m_gutterLayoutPending)
        return;
    m_gutterLayoutPending = false;
    setViewportMargins(gutterWidth() + 20, 0, 0, 0);
    placeGutter();
    m_gutter->show();
}

void TMyRichEdit::placeGutter() {
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), viewportMargins().left(), viewport()->height());
}

void TMyRichEdit::paintGutter(QPaintEvent *) {
    QPainter painter(m_gutter);
    const int g = gutterWidth();
    const int height = m_gutter->height();
    // The column at g + 2 and the room up to the text keep the text's background.
    painter.fillRect(m_gutter->rect(), palette().color(QPalette::Base));
    painter.fillRect(QRect(0, 0, g + 2, height), m_gutterColor);
    painter.fillRect(QRect(g + 3, 0, 1, height), m_gutterColor);
    if (!m_showLineNumber)
        return;
    painter.setFont(gutterFont());
    painter.setPen(m_lineNumberColor);
    // From the line under the top edge to the one under the bottom edge, each number beside
    // its line.
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(offset);
        if (line.top() > bottom)
            break;
        // Beside the line's first row when it wraps.
        const qreal rowHeight =
            block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).height() : line.height();
        painter.drawText(QRectF(0, line.top(), g, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         lineNumberText(block.blockNumber() + 1, m_thaiStyleLineNumber));
    }
}

// Events

void TMyRichEdit::paintEvent(QPaintEvent *event) {
    {
        const QScopedValueRollback<bool> painting(m_painting, true);
        QPlainTextEdit::paintEvent(event);
    }
    if (!m_showGutter) {
        NotifyPosition();
        return;
    }
    // The gutter takes its room after this paint, not during it.
    if (m_gutterLayoutPending && !m_gutterLayoutQueued) {
        m_gutterLayoutQueued = true;
        QMetaObject::invokeMethod(this, &TMyRichEdit::layOutGutter, Qt::QueuedConnection);
    }
}

void TMyRichEdit::resizeEvent(QResizeEvent *event) {
    // Before the edit lays its text out again at the viewport's new width.
    m_layout->setWrapWidth(viewport()->width());
    QPlainTextEdit::resizeEvent(event);
    placeGutter();
    applyMarksToVisibleLines();
}

void TMyRichEdit::mouseMoveEvent(QMouseEvent *event) {
    NotifyPosition();
    QPlainTextEdit::mouseMoveEvent(event);
}

void TMyRichEdit::keyPressEvent(QKeyEvent *event) {
    QPlainTextEdit::keyPressEvent(event);
    NotifyPosition();
}

void TMyRichEdit::keyReleaseEvent(QKeyEvent *event) {
    NotifyPosition();
    QPlainTextEdit::keyReleaseEvent(event);
}

void TMyRichEdit::focusInEvent(QFocusEvent *event) {
    NotifyPosition();
    QPlainTextEdit::focusInEvent(event);
}

void TMyRichEdit::setTextPercent(int percent) {
    if (percent == m_textPercent)
        return;
    if (m_textPercent == 100)
        m_unzoomedFont = font();
    const int top = topLine();
    m_textPercent = percent;
    setFont(ScaledFont(m_unzoomedFont, percent));
    ScrollToLine(top);
}

void TMyRichEdit::wheelEvent(QWheelEvent *event) {
    if (event->modifiers().testFlag(Qt::ControlModifier) &&
        isSignalConnected(QMetaMethod::fromSignal(&TMyRichEdit::textSizeWheeled))) {
        event->accept();
        if (const int notches = m_wheelNotches.add(event->angleDelta().y()))
            emit textSizeWheeled(notches);
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

bool TMyRichEdit::eventFilter(QObject *watched, QEvent *event) {
    // The scroll bars are part of the control: moving over them is moving over it.
    const bool bar = watched == verticalScrollBar() || watched == horizontalScrollBar();
    if (bar && event->type() == QEvent::HoverMove)
        NotifyPosition();
    return QPlainTextEdit::eventFilter(watched, event);
}

} // namespace palora::controls
