// Where the reader is in a book: the book as the program opens it, the top line of its view and
// the selection. The remembered open books, the way back and the bookmarks are all places.
#pragma once

#include "core/data/json.h"

#include <optional>

namespace palora::places {

// A book as the program's requests name it: the collection code and the book's 0-based index in
// its collection's list (for the encyclopedia, the headword's line in its list).
struct BookRef {
    int collection = 0;
    int index = 0;
    bool operator==(const BookRef &) const = default;
};

// The collections whose books a place may name: the Tipitaka 0, the Atthakatha 1, the single
// books 2, 3 and 7, the encyclopedia 4 and the chant books 5.
bool IsBookCollection(int collection);
// Two references to the same book: the encyclopedia is one book whatever its headword.
bool SameBook(const BookRef &a, const BookRef &b);

// Lines and columns as the view shows the text: one line per text line, one column per byte.
struct Selection {
    int anchorLine = 0;
    int anchorColumn = 0;
    int caretLine = 0;
    int caretColumn = 0;
    bool operator==(const Selection &) const = default;
};

struct Place {
    BookRef book;
    int line = 0; // the top line of the view
    std::optional<Selection> selection;
    // Shown in the search-results view, which shows the text of `book`.
    bool searchResults = false;
    bool operator==(const Place &) const = default;
};

// The place's fields, written into the object the writer has open.
void WritePlaceFields(json::Writer &writer, const Place &place);
// The place an object describes; nothing when a field is missing, of the wrong type or out of
// range.
std::optional<Place> ReadPlace(const json::Value &object);

// A whole number that fits an int and is at least `least`, or nothing.
std::optional<int> WholeNumber(const json::Value *value, int least);

} // namespace palora::places
