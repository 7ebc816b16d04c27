// The four chant books: each one member of an archive of its own under "others".
#pragma once

#include <string>
#include <string_view>

namespace palora::chant {

inline constexpr int ChantBookCount = 4;

struct ChantBook {
    std::string archive; // relative to the data root
    std::string member;  // Windows-874, exactly 16 bytes
    std::string title;   // Windows-874; shown by the view, not taken from the list
};

// The book at list index `index`, or nullptr: there are exactly four.
const ChantBook *ChantBookAt(int index);

// The whole text of a chant book; empty when the archive lacks the member. Throws DataError
// when the archive cannot be read.
std::string ReadChantBook(std::string_view appPath, const ChantBook &book);

} // namespace palora::chant
