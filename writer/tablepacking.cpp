/*
 * Flattens in-memory tables into byte strings, with the integer tables all built on the two append
 * helpers so that byte order is decided in one place.
 */
#include "writer/tablepacking.h"

#include <stdexcept>

namespace palora::writer {

void AppendU16(std::string &out, std::uint16_t value) {
    // Low byte first whatever the host's order: 0x1234 is appended as 34 12.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void AppendU32(std::string &out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::string PackHeadingLines(const std::vector<std::uint16_t> &lines) {
    std::string table;
    for (std::uint16_t line : lines)
        AppendU16(table, line);
    return table;
}

std::string PackPageRanges(const std::vector<canon::PageRange> &pages) {
    std::string table;
    for (const canon::PageRange &page : pages) {
        AppendI32(table, page.first);
        AppendI32(table, page.last);
    }
    return table;
}

std::string PackItemBlock(const std::vector<ItemRange> &items) {
    // Checked before packing because the resize below would silently cut off surplus items.
    if (items.size() > static_cast<std::size_t>(canon::ItemSlots))
        throw std::length_error("a Tipitaka volume holds at most 2600 items");
    std::string block;
    block.reserve(canon::ItemBlockBytes);
    for (const ItemRange &item : items) {
        AppendU16(block, item.first);
        AppendU16(block, item.last);
    }
    // Zero fill makes each unused slot read back as 0,0, which ItemRange::empty() reports as
    // empty.
    block.resize(canon::ItemBlockBytes, '\0');
    return block;
}

// An empty list gives an empty string; one empty line gives a bare CR LF.
std::string JoinCrLf(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace palora::writer
