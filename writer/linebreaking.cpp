#include "writer/linebreaking.h"

namespace palora::writer {

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

} // namespace

std::vector<std::size_t> BreakLines(std::string_view utf8, std::size_t from, std::size_t to) {
    std::vector<std::size_t> starts = {from};
    std::size_t lineBytes = 0; // characters on the line so far, up to the word being read
    std::size_t at = from;
    while (at < to) {
        // The next word with the space after it.
        std::size_t end = at;
        std::size_t wordBytes = 0;
        while (end < to && utf8[end] != ' ') {
            wordBytes += StartsCharacter(utf8[end]);
            ++end;
        }
        if (end < to) {
            ++end;
            ++wordBytes;
        }
        // The trailing space does not count against the longest line.
        const std::size_t visible = wordBytes - (utf8[end - 1] == ' ' ? 1 : 0);
        if (lineBytes >= ShortestLine && lineBytes + visible > LongestLine) {
            starts.push_back(at);
            lineBytes = 0;
        }
        lineBytes += wordBytes;
        at = end;
    }
    return starts;
}

} // namespace palora::writer
