// Writes a library held in memory to a data root, in the formats the reader reads.
#pragma once

#include "writer/library.h"
#include "writer/lzocompress.h"

#include <filesystem>
#include <string>
#include <vector>

namespace palora::writer {

struct WriteOptions {
    CompressionLevel level = CompressionLevel::Best;
};

// Writes every file of the parts the library holds; parts it lacks get no files. Throws on
// a library the formats cannot hold (more than 2600 items, more than 4 chant books, ...) and on
// an "others" file whose name is not a plain file name.
void WriteLibrary(const std::filesystem::path &root, const Library &library,
                  const WriteOptions &options = {});

// The pieces, for tests that need one file on its own.
void WriteCanonCollection(const std::filesystem::path &bible, canon::Collection collection,
                          const std::vector<CanonVolume> &volumes, CompressionLevel level);
std::string PackLinkTable(const LinkMap &links, int volumes, int slotsPerVolume);
void WriteEncyclopedia(const std::filesystem::path &others,
                       const std::vector<EncyclopediaEntry> &entries, CompressionLevel level);

} // namespace palora::writer
