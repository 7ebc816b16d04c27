// The catalog lists: one name a line for the Tipitaka and Atthakatha volumes and the chant
// books. Line i names the book with index i.
#pragma once

#include "core/data/canonvolume.h"

#include <string>
#include <string_view>
#include <vector>

namespace palora::catalog {

inline constexpr const char *TipitakaList = "bible/tripi.lst";
inline constexpr const char *AtthakathaList = "bible/atta.lst";
inline constexpr const char *ChantList = "others/readmine.lst";

std::string ListPath(std::string_view appPath, canon::Collection collection);

// All lines of a list file; throws DataError when it cannot be read.
std::vector<std::string> ReadList(const std::string &path);

// The display name of a canon volume (1-based); throws DataError past the last line.
std::string VolumeName(std::string_view appPath, canon::Collection collection, int volume);

} // namespace palora::catalog
