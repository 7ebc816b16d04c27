/*
 * Compresses the members in parallel, then writes header, directory and streams in one pass.
 * Compression comes first because a directory entry holds its stream's packed size and the sum of
 * the packed sizes before it.
 */
#include "writer/archivewriter.h"

#include "core/data/parallel.h"
#include "core/data/uunpak.h"
#include "writer/tablepacking.h"

#include <stdexcept>

namespace palora::writer {

std::string PackArchive(const std::vector<ArchiveMember> &members, CompressionLevel level) {
    std::vector<std::string> packed(members.size());
    ParallelFor(members.size(),
                [&](std::size_t i) { packed[i] = LzoCompress(members[i].bytes, level); });

    std::string archive;
    AppendU32(archive, static_cast<std::uint32_t>(members.size()));
    AppendU32(archive, 0); // reserved
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::string name = members[i].name.substr(0, uunpak::NameSize);
        name.resize(uunpak::NameSize, '\0');
        archive += name;
        // Offsets count from the first stream, not from the start of the archive: packed sizes 100
        // and 50 give offsets 0 and 100. Testing the stream's end keeps both casts below within 32
        // bits.
        if (offset + packed[i].size() > 0xFFFFFFFFu)
            throw std::length_error("an archive cannot hold more than 4 GB");
        AppendU32(archive, static_cast<std::uint32_t>(offset));
        AppendU32(archive, static_cast<std::uint32_t>(packed[i].size()));
        AppendU32(archive, static_cast<std::uint32_t>(members[i].bytes.size()));
        offset += packed[i].size();
    }
    for (const std::string &stream : packed)
        archive += stream;
    return archive;
}

} // namespace palora::writer
