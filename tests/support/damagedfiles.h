// Damaged copies of a library's files, the ways disks and copies damage files: cut short at the
// start, the middle, one byte short and at every record boundary of its header, and with bytes
// and whole 32-bit fields changed in headers, directories, offsets and sizes.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palora::test {

// Every file the writer makes for SmallLibrary(), relative to the data root.
extern const std::vector<std::string> SmallLibraryFiles;

// A test-case name for one of those files ("bible/TP.SDM" → "bible_TP_SDM").
std::string FileCaseName(const ::testing::TestParamInfo<std::string> &info);

struct Damage {
    std::string what;
    std::string bytes;
};

// An archive is a file whose directory reads and whose every member unpacks.
bool IsArchive(const std::filesystem::path &path);

std::vector<Damage> DamagedCopies(const std::string &original, bool archive);

// Puts `bytes` in place of `file` as a new file (a new inode), so that a cache keyed on the
// file's identity sees the change; `keep` is where the replaced bytes stay linked.
void ReplaceFile(const std::filesystem::path &file, const std::string &bytes,
                 const std::filesystem::path &keep);

} // namespace palora::test
