// Where the lines of a Windows-874 volume text lie, in bytes and in text view positions. The view
// holds each line as one block, so a CR LF (two bytes) and a lone CR or LF (one byte) each become
// one position there; this map carries offsets across.
#pragma once

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace palora::controls {

class TextLineMap {
public:
    enum class Break : std::uint8_t { None, Lf, Cr, CrLf };

    // Appends the next line: `length` characters, then `lineBreak`. A break on the last line is
    // kept in the bytes but starts no further line, as the data store splits texts.
    void append(std::size_t length, Break lineBreak);

    int lineCount() const { return static_cast<int>(m_byteStarts.size()); }
    std::size_t byteSize() const { return m_byteSize; }
    qsizetype viewSize() const { return m_viewSize; }

    // An offset inside a line break maps to the end of that line; past the end, to the end.
    qsizetype positionOfByte(std::size_t offset) const;
    // The line's own bytes; a position past the end is the end of the last line.
    std::size_t byteOfPosition(qsizetype position) const;
    // Past the end: the last line (0 for an empty text).
    int lineOfByte(std::size_t offset) const;
    int lineOfPosition(qsizetype position) const;
    // A line past the last: the byte size / view size.
    std::size_t lineStartByte(int line) const;
    qsizetype lineStartPosition(int line) const;
    qsizetype lineLength(int line) const;
    Break lineBreak(int line) const;
    static std::string_view breakBytes(Break lineBreak);

private:
    // 32 bits keep the table small; a QString cannot hold more than 2^31 positions anyway.
    std::vector<std::uint32_t> m_byteStarts;
    std::vector<std::uint32_t> m_viewStarts;
    std::vector<Break> m_breaks;
    std::size_t m_byteSize = 0;
    qsizetype m_viewSize = 0;
};

// A volume text as the view shows it: lines joined by '\n', no line after a final break.
struct ViewText {
    QString text;
    TextLineMap lines;
};
// Throws std::length_error for a text the view cannot hold.
ViewText DecodeVolumeText(std::string_view bytes);

} // namespace palora::controls
