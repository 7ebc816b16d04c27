// Byte layouts of the raw tables: little-endian integers, records packed without padding.
#pragma once

#include "core/data/canonvolume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace palora::writer {

void AppendU16(std::string &out, std::uint16_t value);
void AppendU32(std::string &out, std::uint32_t value);
inline void AppendI32(std::string &out, std::int32_t value) {
    AppendU32(out, static_cast<std::uint32_t>(value));
}

struct ItemRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    bool empty() const { return first == 0 && last == 0; }
    bool operator==(const ItemRange &) const = default;
};

std::string PackHeadingLines(const std::vector<std::uint16_t> &lines);
std::string PackPageRanges(const std::vector<canon::PageRange> &pages);
// One 10400-byte block per volume; items past the list are empty slots.
std::string PackItemBlock(const std::vector<ItemRange> &items);
// Lines joined with CR LF, each line ended by one.
std::string JoinCrLf(const std::vector<std::string> &lines);

} // namespace palora::writer
