/*
 * Splits text into lines ended by CR, LF or CR LF, with FindLineEnd deciding the breaks for every
 * function here. The list functions first cut the text at its first zero byte, while the text
 * functions read past it. Returned views point into the caller's text, which must outlive them.
 */
#include "reader/data/textlines.h"

namespace palora {

namespace {

// Where the line starting at `start` ends, and where the next one starts.
struct LineEnd {
    std::size_t end;
    std::size_t next;
};

LineEnd FindLineEnd(std::string_view text, std::size_t start) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
        return {text.size(), text.size()};
    // CR LF counts as one break: in "a\r\nb" the line ends at 1 and the next starts at 3.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (crlf ? 2 : 1)};
}

template <typename Emit> void ForEachLine(std::string_view text, Emit emit) {
    std::size_t start = 0;
    // A closing break adds no empty line: "a\n" has one line, "a\n\n" two, and an empty text none.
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

std::optional<std::string_view> NthListLine(std::string_view text, std::size_t index) {
    text = CutAtZero(text);
    std::size_t start = 0;
    // Steps over lines without storing them; running out of text early ends in nullopt below.
    for (std::size_t skipped = 0; skipped < index && start < text.size(); ++skipped)
        start = FindLineEnd(text, start).next;
    if (start >= text.size())
        return std::nullopt;
    return text.substr(start, FindLineEnd(text, start).end - start);
}

} // namespace palora
