// Splitting Windows-874 bytes into lines, the two ways the reader loads text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora {

// The first CR or LF at or after `from`, or the end of the text.
std::size_t FindLineBreak(std::string_view text, std::size_t from);

// Lines of a text as the text view shows them: CR LF, a lone CR and a lone LF each end a line;
// a final line break starts no further line. The views hold the volume texts this way.
std::vector<std::string_view> SplitTextLines(std::string_view text);
std::size_t CountTextLines(std::string_view text);

// Lines of a file loaded into a string list: as above, but a zero byte ends the text.
// Contents, catalog lists, page headers and the encyclopedia's headwords load this way.
std::vector<std::string> SplitListLines(std::string_view text);

// Line `index` of a string-list load of `text`, without splitting the rest; nothing when there
// are fewer lines.
std::optional<std::string_view> NthListLine(std::string_view text, std::size_t index);

} // namespace palora
