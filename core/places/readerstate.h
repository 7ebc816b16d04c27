// The reader's state between sessions: the books that were open, each at its place, the one in
// front and the two shown together. Kept as JSON in the user's data folder ("readerstate.json"),
// replaced whole at every write, so that a reader killed at any moment leaves the earlier state
// or the new one.
#pragma once

#include "core/places/place.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace palora::places {

inline constexpr const char *StateFileName = "readerstate.json";
// Far more than any state: a larger file is not one the reader wrote.
inline constexpr std::size_t MaxStateBytes = 1 << 20;

struct ReaderState {
    std::vector<Place> books; // the open books, in the order the program lists them
    int front = -1;           // index into books of the book in front; -1 for none
    // Two books shown together, one above the other: indexes into books, or -1.
    int splitUpper = -1;
    int splitLower = -1;
    bool operator==(const ReaderState &) const = default;
};

std::string FormatReaderState(const ReaderState &state);

// The state a file's bytes hold. A text that is not a JSON object throws std::invalid_argument;
// a book entry that names no book is left out, and the front and split follow the books kept
// (or are dropped when their book was).
ReaderState ParseReaderState(std::string_view bytes);

struct StateRead {
    enum class Outcome { Missing, Read, Damaged } outcome = Outcome::Missing;
    ReaderState state;
    std::string fault; // what is wrong with a damaged file
};
StateRead ReadReaderState(const std::string &path);

// Writes through a temporary file and a rename, to the disk before the rename. Throws DataError
// naming the file.
void WriteReaderState(const std::string &path, const ReaderState &state);

} // namespace palora::places
