// The reader's keys beyond F1–F12 and Esc, in one table: the reading views bind them, the
// guide's key page lists them.
#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

namespace palora::controls {

enum class ReaderKeyAction {
    NextHit,           // the search results: the next hit
    PreviousHit,       // and the one before
    GoToItem,          // open the item box (the page box where a book has no items)
    GoToPage,          // open the page box
    Back,              // back to where the last jump left, across books
    Forward,           // and forward again
    CopyWithReference, // copy the selection followed by its reference
    TextLarger,        // the text of the reading views and result lists one size up
    TextSmaller,       // one size down
    TextNormal,        // back to the normal size
    AddBookmark,       // a bookmark at the top line or the selection, with an optional note
    Bookmarks,         // the bookmarks window
};

struct ReaderKey {
    QString keys;                                                   // as the guide shows them
    QString description;                                            // in Thai
    std::vector<std::pair<ReaderKeyAction, QKeySequence>> bindings; // none: a key of a control
};

const std::vector<ReaderKey> &ReaderKeys();

// The key sequence bound to `action`.
QKeySequence ReaderKeyFor(ReaderKeyAction action);
// The action a pressed key combination is bound to, if any.
std::optional<ReaderKeyAction> ReaderKeyActionOf(QKeyCombination pressed);

} // namespace palora::controls
