// The fixed folders and list files under the data root.
#pragma once

#include "core/data/bytefile.h"

#include <string>
#include <string_view>

namespace palora {

inline std::string BibleFolder(std::string_view appPath) { return JoinPath(appPath, "bible/"); }
inline std::string LinkFolder(std::string_view appPath) { return JoinPath(appPath, "link/"); }
inline std::string OthersFolder(std::string_view appPath) { return JoinPath(appPath, "others/"); }
inline std::string GuideFolder(std::string_view appPath) { return JoinPath(appPath, "guide/"); }

} // namespace palora
