// `palora-lib dump`: one canon volume as the reader's own lookups give it, as JSON.
#pragma once

#include "core/data/canonvolume.h"

#include <string>

namespace palora::tool {

// Throws DataError naming the file when something cannot be read.
std::string DumpVolume(const std::string &libraryRoot, canon::Collection collection, int volume);

} // namespace palora::tool
