#include "writer/linebreaking.h"

#include <cstring>

namespace palora::writer {

std::vector<std::size_t> BreakLines(std::string_view windows874, std::size_t from, std::size_t to) {
    std::vector<std::size_t> starts;
    BreakLines(windows874, from, to, starts);
    return starts;
}

void BreakLines(std::string_view windows874, std::size_t from, std::size_t to,
                std::vector<std::size_t> &starts) {
    starts.assign(1, from);
    const char *const text = windows874.data();
    std::size_t lineStart = from;
    // A line takes every word that ends by its last byte: the break falls after the last space
    // there, found from the end rather than word by word.
    while (to - lineStart > LongestLine) {
        const std::size_t last = lineStart + LongestLine; // the last byte a line may hold
        const auto *space =
            static_cast<const char *>(memrchr(text + lineStart, ' ', last + 1 - lineStart));
        std::size_t next = space ? std::size_t(space - text) + 1 : lineStart;
        if (next - lineStart < ShortestLine) {
            // Too short a line before the word that does not fit: it takes that word too, and
            // the line breaks after it.
            space = static_cast<const char *>(std::memchr(text + last, ' ', to - last));
            if (!space)
                break;
            next = std::size_t(space - text) + 1;
            if (next >= to)
                break;
        }
        starts.push_back(next);
        lineStart = next;
    }
}

} // namespace palora::writer
