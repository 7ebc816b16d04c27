// Packed archives: a directory of named members, each one LZO1X stream.
#pragma once

#include "core/data/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora {
class ReadOnlyFile;
}

namespace palora::uunpak {

inline constexpr std::size_t HeaderSize = 8;
inline constexpr std::size_t EntrySize = 28;
inline constexpr std::size_t NameSize = 16;

struct DirectoryEntry {
    std::string name;         // up to 16 bytes, without the NUL padding
    std::uint32_t offset = 0; // from the start of the data area
    std::uint32_t packedSize = 0;
    std::uint32_t unpackedSize = 0;
};

struct ArchiveDirectory {
    std::vector<DirectoryEntry> entries;
    std::uint64_t dataStart = 0; // file offset of the data area
    std::uint64_t fileSize = 0;
};

// Reads the header and the whole directory; throws DataError when either is cut short.
ArchiveDirectory ReadDirectory(const ReadOnlyFile &archive);

// The first entry whose name equals `memberName` as NUL-terminated strings, or nullptr.
const DirectoryEntry *FindEntry(const ArchiveDirectory &directory, std::string_view memberName);

// Reads and unpacks one entry; throws DataError when its range leaves the file or its stream
// does not unpack to exactly its stored size. The packed bytes pass through a buffer that each
// thread keeps for the next member.
Bytes ReadEntry(const ReadOnlyFile &archive, const ArchiveDirectory &directory,
                const DirectoryEntry &entry);

// Finds `memberName` and replaces `output` with its unpacked bytes, returning the stored
// unpacked size. A missing member gives 0 and leaves `output` alone. An archive that cannot be
// opened or is damaged throws DataError naming the archive.
std::int32_t UnpakMember(const std::string &archivePath, std::string_view memberName,
                         Bytes &output);
// The same into a string, for callers that keep one (it is cleared before it is filled).
std::int32_t UnpakMember(const std::string &archivePath, std::string_view memberName,
                         std::string &output);

// Unpacks one LZO1X block into `destination` (capacity = its size). Gives the number of bytes
// produced, or nothing when the stream is damaged or would not fit.
std::optional<std::size_t> LzoDecompress(std::string_view source, char *destination,
                                         std::size_t capacity);

// An LZO1X stream cannot unpack to more than about 255 bytes per packed byte, and no book or
// table comes near 256 MiB; larger claims come from damaged tables and are refused before
// anything is allocated.
inline constexpr std::uint64_t MaxUnpackedSize = 256u << 20;
bool PlausibleUnpackedSize(std::uint64_t packedSize, std::uint64_t unpackedSize);

} // namespace palora::uunpak
