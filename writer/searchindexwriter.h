// The search files of a library: the word list both collections share and, per collection, the
// word index with its packed hit lists, the character counts and the place tables.
#pragma once

#include "writer/library.h"
#include "writer/lzocompress.h"

#include <filesystem>

namespace palora::writer {

// Writes the nine search files into `bible` when the library has at least one canon volume
// (nothing otherwise). A collection without volumes gets an index of words without hits, an
// empty hit store, zero counts and an empty place archive. Throws std::length_error when a
// volume text passes 2 GiB or a place number passes 65535, which the records cannot hold.
void WriteSearchIndex(const std::filesystem::path &bible, const Library &library,
                      CompressionLevel level);

} // namespace palora::writer
