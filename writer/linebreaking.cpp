#include "writer/linebreaking.h"

#include <cstring>

namespace palora::writer {

std::vector<std::size_t> BreakLines(std::string_view windows874, std::size_t from, std::size_t to) {
    std::vector<std::size_t> starts = {from};
    const char *const text = windows874.data();
    std::size_t lineStart = from;
    std::size_t at = from;
    while (at < to) {
        // The next word with the space after it; the space does not count against the longest
        // line.
        const void *space = std::memchr(text + at, ' ', to - at);
        const std::size_t wordEnd =
            space ? std::size_t(static_cast<const char *>(space) - text) : to;
        const std::size_t lineBytes = at - lineStart;
        if (lineBytes >= ShortestLine && wordEnd - lineStart > LongestLine) {
            starts.push_back(at);
            lineStart = at;
        }
        at = space ? wordEnd + 1 : to;
    }
    return starts;
}

} // namespace palora::writer
