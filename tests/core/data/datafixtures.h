// Byte builders shared by the data store tests: packed streams, archives and raw tables.
#pragma once

#include "core/data/canonvolume.h"
#include "tests/support/tempdir.h"
#include "writer/archivewriter.h"
#include "writer/lzocompress.h"
#include "writer/tablepacking.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace palora::test {

inline std::string Packed(std::string_view bytes) {
    return writer::LzoCompress(bytes, writer::CompressionLevel::Fast);
}

inline void WriteArchive(const std::filesystem::path &path,
                         const std::vector<writer::ArchiveMember> &members) {
    WriteBytes(path, writer::PackArchive(members, writer::CompressionLevel::Fast));
}

inline std::string U16s(std::initializer_list<std::uint16_t> values) {
    std::string bytes;
    for (std::uint16_t value : values)
        writer::AppendU16(bytes, value);
    return bytes;
}

inline std::string U32s(std::initializer_list<std::uint32_t> values) {
    std::string bytes;
    for (std::uint32_t value : values)
        writer::AppendU32(bytes, value);
    return bytes;
}

inline std::string Ranges(const std::vector<canon::PageRange> &pages) {
    return writer::PackPageRanges(pages);
}

// Bytes LZO cannot shrink, so that streams are large and every offset matters.
inline std::string NoiseBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace palora::test
