// The distribution medium: the programs, their picture libraries and a library, laid out as
// the installer copies them, with the "filelist.txt" that names every file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace palora::tool {

// The file holding the version of the programs the medium carries (this build's, as
// scripts/medium makes the medium from the same build), which the launcher compares with an
// installation's.
extern const char *const MediumVersionFile;

// The files of the program folder a medium carries.
const std::vector<std::string> &MediumProgramFiles();

// Copies the programs from `programs` and every file of `library` (its root and one level of
// sub-folders) into `out`, writes the version file, and writes "filelist.txt" there naming
// them all: one relative path a line,
// sub-folders separated by a backslash, lines ended by CR LF. Returns the lines. Throws
// std::runtime_error naming the file when something is missing or cannot be written, or when
// the library holds a deeper folder (the installer copies one level).
std::vector<std::string> MakeMedium(const std::filesystem::path &programs,
                                    const std::filesystem::path &library,
                                    const std::filesystem::path &out);

} // namespace palora::tool
