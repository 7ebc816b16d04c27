// Paragraphs cut into lines the reading view shows without sideways scrolling.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace palora::writer {

inline constexpr std::size_t ShortestLine = 60; // Windows-874 bytes
inline constexpr std::size_t LongestLine = 110;

// Where each line of windows874[from, to) starts: breaks fall after a space, which stays at the
// end of its line, so that a search reads the text as the eye does. A line is cut before the word
// that would take it past LongestLine once it holds ShortestLine bytes; a shorter line takes the
// next word whatever its length.
std::vector<std::size_t> BreakLines(std::string_view windows874, std::size_t from, std::size_t to);
// The same into `starts`, whose memory serves again for the next paragraph.
void BreakLines(std::string_view windows874, std::size_t from, std::size_t to,
                std::vector<std::size_t> &starts);

} // namespace palora::writer
