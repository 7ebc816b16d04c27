// The user's bookmarks: places with a name and a note, and what the reader showed there when the
// bookmark was made (the book's name, the page, the item, the line's first words). Kept as JSON
// in the user's data folder ("bookmarks.json"); the same JSON is what export writes and import
// reads. Texts are UTF-8.
#pragma once

#include "core/places/place.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace palora::places {

inline constexpr const char *BookmarksFileName = "bookmarks.json";
// Hundreds of thousands of bookmarks; a larger file is not one the reader wrote.
inline constexpr std::size_t MaxBookmarksBytes = 64 << 20;

struct Bookmark {
    Place place; // the line bookmarked is the place's line
    std::string bookName;
    int page = 0; // 0 where the book has no pages
    int item = 0; // 0 where it has no items
    std::string words;
    std::string name;
    std::string note;
    bool operator==(const Bookmark &) const = default;
};

std::string FormatBookmarks(const std::vector<Bookmark> &bookmarks);

struct ParsedBookmarks {
    std::vector<Bookmark> bookmarks;
    int leftOut = 0; // entries that name no place
};
// The bookmarks a file's bytes hold. A text that is not a JSON object with a list of bookmarks
// throws std::invalid_argument; an entry that names no place is left out and counted.
ParsedBookmarks ParseBookmarks(std::string_view bytes);

struct BookmarksRead {
    enum class Outcome { Missing, Read, Damaged } outcome = Outcome::Missing;
    ParsedBookmarks parsed; // a damaged file whose list was readable keeps its good entries
    std::string fault;      // what is wrong with a damaged file
};
// A file with entries left out counts as damaged too: saving over it would lose them.
BookmarksRead ReadBookmarks(const std::string &path);

// Writes through a temporary file and a rename, to the disk before the rename. Throws DataError
// naming the file.
void WriteBookmarks(const std::string &path, const std::vector<Bookmark> &bookmarks);

// Adds the bookmarks of `imported` that `into` does not hold already; returns how many.
int MergeBookmarks(std::vector<Bookmark> &into, const std::vector<Bookmark> &imported);

} // namespace palora::places
