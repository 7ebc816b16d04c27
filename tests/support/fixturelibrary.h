// Small libraries for tests, described in memory and written by the real writer.
#pragma once

#include "writer/library.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palora::test {

// Windows-874 bytes of a UTF-8 literal; fails the test when a character has no byte.
std::string Tis(std::string_view utf8);

// Hand-made raw archive bytes (the writer not involved): entries of name, offset, packed size,
// unpacked size, followed by the data area as given.
struct RawEntry {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
};
std::string RawArchive(const std::vector<RawEntry> &entries, std::string_view dataArea);

// A canon volume of `lines` text lines "line N" with one heading at line 0, a page every
// `linesPerPage` lines and (for the Tipitaka) an item every `linesPerItem` lines.
writer::CanonVolume MakeVolume(std::string_view name, int lines, int linesPerPage, int linesPerItem,
                               bool tipitaka);

// Two Tipitaka and two Atthakatha volumes linked both ways, the three single books, four chant
// books and a three-word encyclopedia: every file of a data root.
writer::Library SmallLibrary();

} // namespace palora::test
