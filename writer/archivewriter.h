// Packed archives: an 8-byte header, a directory of 28-byte entries, then the members' streams.
#pragma once

#include "writer/lzocompress.h"

#include <string>
#include <vector>

namespace palora::writer {

struct ArchiveMember {
    std::string name;  // Windows-874; names longer than 16 bytes are stored cut to 16
    std::string bytes; // unpacked
};

// The whole archive file; members are compressed in parallel and stored in the given order.
std::string PackArchive(const std::vector<ArchiveMember> &members, CompressionLevel level);

} // namespace palora::writer
