/*
 * Converts between byte offsets in a text and positions in its decoded form, relying on one byte
 * giving one UTF-16 unit. DecodeVolumeText() walks the bytes from break to break, closes the
 * decoded units up in place and reports each line to append(), which extends two ascending tables
 * that share the line index. A conversion finds the line by binary search in one table and carries
 * the distance within it over to the other. Lines have to be appended in order, as each start
 * follows from the totals so far.
 */
#include "controls/textlinemap.h"

#include "core/data/textlines.h"
#include "platform/thaicodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace palora::controls {

namespace {

constexpr std::size_t MaxBytes = std::numeric_limits<std::uint32_t>::max();

// Index of the last entry at or below `value` in an ascending table that starts with 0.
int LastAtOrBelow(const std::vector<std::uint32_t> &starts, std::uint64_t value) {
    // For starts 0, 5, 9 a value of 5 stops at the 9 and steps back to index 1; a value of 4 gives
    // 0.
    const auto after = std::upper_bound(starts.begin(), starts.end(), value);
    return static_cast<int>(after - starts.begin()) - 1;
}

TextLineMap::Break BreakAt(std::string_view bytes, std::size_t at) {
    if (bytes[at] == '\n')
        return TextLineMap::Break::Lf;
    const bool crlf = at + 1 < bytes.size() && bytes[at + 1] == '\n';
    return crlf ? TextLineMap::Break::CrLf : TextLineMap::Break::Cr;
}

} // namespace

void TextLineMap::append(std::size_t length, Break lineBreak) {
    const std::size_t byteStart = m_byteStarts.empty() ? 0 : m_byteSize;
    // The + 1 steps over the previous line's break. "ab" CR LF "cd" gives byte starts 0 and 4,
    // view starts 0 and 3, with 6 bytes and 5 positions in all.
    const std::size_t viewStart =
        m_viewStarts.empty() ? 0 : static_cast<std::size_t>(m_viewSize) + 1;
    const std::size_t byteEnd = byteStart + length + breakBytes(lineBreak).size();
    if (byteEnd > MaxBytes)
        throw std::length_error("text too long for the text view");
    m_byteStarts.push_back(static_cast<std::uint32_t>(byteStart));
    m_viewStarts.push_back(static_cast<std::uint32_t>(viewStart));
    m_breaks.push_back(lineBreak);
    m_byteSize = byteEnd;
    m_viewSize = static_cast<qsizetype>(viewStart + length);
}

qsizetype TextLineMap::positionOfByte(std::size_t offset) const {
    if (m_byteStarts.empty())
        return 0;
    if (offset >= m_byteSize)
        return m_viewSize;
    const int line = LastAtOrBelow(m_byteStarts, offset);
    const auto within = static_cast<qsizetype>(offset - m_byteStarts[line]);
    // In "ab" CR LF "cd" byte 3 is 3 into a line of 2 and is held at position 2; byte 4 gives
    // position 3.
    return m_viewStarts[line] + std::min(within, lineLength(line));
}

std::size_t TextLineMap::byteOfPosition(qsizetype position) const {
    if (m_byteStarts.empty() || position <= 0)
        return 0;
    const int line = lineOfPosition(position);
    // The position itself is not capped here; the minimum does that, so position 9 in "ab" CR LF
    // "cd" gives byte 6.
    const qsizetype within = std::min(position - qsizetype{m_viewStarts[line]}, lineLength(line));
    return m_byteStarts[line] + static_cast<std::size_t>(within);
}

int TextLineMap::lineOfByte(std::size_t offset) const {
    if (m_byteStarts.empty())
        return 0;
    return LastAtOrBelow(m_byteStarts, std::min(offset, m_byteSize));
}

int TextLineMap::lineOfPosition(qsizetype position) const {
    if (m_viewStarts.empty() || position <= 0)
        return 0;
    return LastAtOrBelow(m_viewStarts, static_cast<std::uint64_t>(std::min(position, m_viewSize)));
}

std::size_t TextLineMap::lineStartByte(int line) const {
    if (line <= 0 || m_byteStarts.empty())
        return 0;
    return line < lineCount() ? m_byteStarts[line] : m_byteSize;
}

qsizetype TextLineMap::lineStartPosition(int line) const {
    if (line <= 0 || m_viewStarts.empty())
        return 0;
    return line < lineCount() ? m_viewStarts[line] : m_viewSize;
}

qsizetype TextLineMap::lineLength(int line) const {
    if (line < 0 || line >= lineCount())
        return 0;
    if (line + 1 < lineCount())
        return qsizetype{m_viewStarts[line + 1]} - m_viewStarts[line] - 1;
    return m_viewSize - m_viewStarts[line];
}

TextLineMap::Break TextLineMap::lineBreak(int line) const {
    return line >= 0 && line < lineCount() ? m_breaks[line] : Break::None;
}

std::string_view TextLineMap::breakBytes(Break lineBreak) {
    switch (lineBreak) {
    case Break::Lf: return "\n";
    case Break::Cr: return "\r";
    case Break::CrLf: return "\r\n";
    case Break::None: break;
    }
    return {};
}

ViewText DecodeVolumeText(std::string_view bytes) {
    // Tighter than MaxBytes, so append() does not reach its own limit from here.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long for the text view");
    ViewText view;
    // Decode all bytes at once, then close up the gaps CR LF pairs leave: one unit per byte means
    // every line's characters sit at their byte offsets until moved.
    view.text = platform::FromWindows874(bytes);
    QChar *units = view.text.data();
    std::size_t from = 0;
    std::size_t out = 0;
    while (from < bytes.size()) {
        const std::size_t end = FindLineBreak(bytes, from);
        const std::size_t length = end - from;
        // Source and target can overlap, so memcpy() will not do. Until the first CR LF the two
        // offsets are equal and nothing moves.
        if (out != from)
            std::memmove(units + out, units + from, length * sizeof(QChar));
        out += length;
        if (end == bytes.size()) {
            view.lines.append(length, TextLineMap::Break::None);
            break;
        }
        const TextLineMap::Break lineBreak = BreakAt(bytes, end);
        view.lines.append(length, lineBreak);
        from = end + TextLineMap::breakBytes(lineBreak).size();
        // After a final break nothing is added: "ab" CR LF becomes 2 units, one line and 4 bytes.
        // Elsewhere this writes over a unit already passed.
        if (from < bytes.size())
            units[out++] = QChar(u'\n');
    }
    view.text.truncate(static_cast<qsizetype>(out));
    return view;
}

} // namespace palora::controls
