/*
 * Cuts text into lines at CR, LF or CRLF, all by way of FindLineBreak. The list functions first
 * cut the text at its first zero byte; the text functions do not. SplitTextLines and NthListLine
 * return views into the caller's text, which must outlive them, while SplitListLines copies.
 */
#include "core/data/textlines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palora {

namespace {

// Where the line starting at `start` ends, and where the next one starts.
struct LineEnd {
    std::size_t end;
    std::size_t next;
};

// For "ab\r\ncd" from 0, end is 2 and next is 4. A lone CR or LF moves next by one.
LineEnd FindLineEnd(std::string_view text, std::size_t start) {
    const std::size_t end = FindLineBreak(text, start);
    if (end == text.size())
        return {text.size(), text.size()};
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (crlf ? 2 : 1)};
}

template <typename Emit> void ForEachLine(std::string_view text, Emit emit) {
    std::size_t start = 0;
    // A break at the very end adds no empty line, but a blank line in between is emitted:
    // "a\n\nb\n" gives three lines.
    while (start < text.size()) {
        const LineEnd line = FindLineEnd(text, start);
        emit(text.substr(start, line.end - start));
        start = line.next;
    }
}

std::string_view CutAtZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

} // namespace

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Takes only whole blocks of 16 inside the text, so it never reads past the end; the byte loop
    // below handles the rest.
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        // Bit i stands for byte i, so the lowest set bit is the first break: breaks at 5 and 9
        // give 5.
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; at < text.size(); ++at) {
        if (bytes[at] <= '\r' && (bytes[at] == '\r' || bytes[at] == '\n'))
            return at;
    }
    return text.size();
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::size_t CountTextLines(std::string_view text) {
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view) { ++count; });
    return count;
}

std::vector<std::string> SplitListLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(CutAtZero(text), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Walks past `index` lines without building a list. A blank line gives an empty view, and only an
// index past the last line gives nothing.
std::optional<std::string_view> NthListLine(std::string_view text, std::size_t index) {
    text = CutAtZero(text);
    std::size_t start = 0;
    for (std::size_t skipped = 0; skipped < index && start < text.size(); ++skipped)
        start = FindLineEnd(text, start).next;
    if (start >= text.size())
        return std::nullopt;
    return text.substr(start, FindLineEnd(text, start).end - start);
}

} // namespace palora
