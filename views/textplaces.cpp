/*
 * Turns a text selection into line and column pairs and back, and cuts a line down to a caption.
 * Lines are text blocks counted from 0 and columns are offsets within a block, so a stored place
 * does not depend on how the text wraps. Both ends are checked before either is used, and a
 * selection that does not fit is dropped whole.
 */
#include "views/textplaces.h"

#include "controls/tmyrichedit.h"

#include <QTextBlock>
#include <QTextCursor>

namespace palora::views {

std::optional<places::Selection> SelectionIn(const QPlainTextEdit &text) {
    const QTextCursor cursor = text.textCursor();
    if (!cursor.hasSelection())
        return std::nullopt;
    const QTextDocument *document = text.document();
    auto lineAndColumn = [document](int position) {
        const QTextBlock block = document->findBlock(position);
        return std::pair{block.blockNumber(), position - block.position()};
    };
    // Anchor and caret are kept apart, not sorted, so a selection dragged backwards comes back in
    // the same direction.
    const auto [anchorLine, anchorColumn] = lineAndColumn(cursor.anchor());
    const auto [caretLine, caretColumn] = lineAndColumn(cursor.position());
    return places::Selection{anchorLine, anchorColumn, caretLine, caretColumn};
}

namespace {

// The document position of a line and column; nothing past the line's end or the text's.
std::optional<int> PositionOf(const QTextDocument &document, int line, int column) {
    const QTextBlock block = document.findBlockByNumber(line);
    // length() includes the block's separator: a line of 5 characters has length 6 and takes
    // columns 0 to 5, the last being its end.
    if (!block.isValid() || column < 0 || column > block.length() - 1)
        return std::nullopt;
    return block.position() + column;
}

} // namespace

QString FirstWords(const QPlainTextEdit &text, int line) {
    constexpr int Most = 40;
    const QString whole = text.document()->findBlockByNumber(line).text().simplified();
    if (whole.size() <= Most)
        return whole;
    // Searches backwards from index 40. A space at 33 cuts there; one at 12, or none at all (-1),
    // would leave too little, so the cut is at 40.
    const qsizetype space = whole.lastIndexOf(QLatin1Char(' '), Most);
    return whole.left(space > Most / 2 ? space : Most) + QStringLiteral("…");
}

bool ShowLineAndSelection(controls::TMyRichEdit &text, int line,
                          const std::optional<places::Selection> &selection) {
    const QTextDocument &document = *text.document();
    const bool there = line >= 0 && line < document.blockCount();
    const int top = there ? line : 0;
    QTextCursor cursor(document.findBlockByNumber(top));
    if (there && selection) {
        const std::optional<int> anchor =
            PositionOf(document, selection->anchorLine, selection->anchorColumn);
        const std::optional<int> caret =
            PositionOf(document, selection->caretLine, selection->caretColumn);
        if (anchor && caret) {
            // The first call drops any selection and sets the anchor; the second moves the caret
            // and keeps it.
            cursor.setPosition(*anchor);
            cursor.setPosition(*caret, QTextCursor::KeepAnchor);
        }
    }
    // The caret first: setting it scrolls it into view, and the line then goes to the top.
    text.setTextCursor(cursor);
    text.ScrollToLine(top);
    return there;
}

} // namespace palora::views
