// Damaged copies of every file of a library: check and dump must finish with an answer or an
// error naming a file, never crash or read out of bounds (the sanitizer build watches that).
#include "core/data/dataerror.h"
#include "tests/support/damagedfiles.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/librarycheck.h"
#include "tools/palora-lib/volumedump.h"
#include "writer/librarywriter.h"

#include <cctype>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace palora::tool {
namespace {

namespace fs = std::filesystem;

void ReadEverything(const std::string &root) {
    CheckLibrary(root, {true});
    for (auto collection : {canon::Collection::Tipitaka, canon::Collection::Atthakatha}) {
        for (int volume = 1; volume <= 3; ++volume) {
            try {
                const std::string json = DumpVolume(root, collection, volume);
                EXPECT_EQ(json.front(), '{');
            } catch (const DataError &error) {
                EXPECT_FALSE(error.path().empty()) << error.what();
            }
        }
    }
}

// One file a case, so that the files are damaged side by side on every core.
class Robustness : public ::testing::TestWithParam<std::string> {};

TEST_P(Robustness, DamagedFilesNeverCrashCheckOrDump) {
    test::TempDir dir;
    writer::WriteLibrary(dir.path(), test::SmallLibrary(), {writer::CompressionLevel::Fast});
    const fs::path file = dir.path() / GetParam();
    ASSERT_TRUE(fs::is_regular_file(file));

    std::mt19937 random(2);
    const std::string original = test::ReadBytes(file);
    const std::size_t size = original.size();
    std::set<std::size_t> cuts = {0, 1, 4, 7, 8, 12, 35, 36, 64, size / 2, size - 1};
    for (std::size_t cut : cuts) {
        if (cut >= size)
            continue;
        test::WriteBytes(file, original.substr(0, cut));
        ReadEverything(dir.str());
    }
    // Headers, directories, offsets and sizes sit in the first bytes of every format.
    std::vector<std::size_t> flips;
    for (std::size_t at = 0; at < std::min<std::size_t>(size, 64); at += 4)
        flips.push_back(at);
    for (int extra = 0; extra < 4 && size > 0; ++extra)
        flips.push_back(random() % size);
    for (std::size_t at : flips) {
        std::string damaged = original;
        damaged[at] = static_cast<char>(damaged[at] ^ (at % 2 ? 0xFF : 0x80));
        test::WriteBytes(file, damaged);
        ReadEverything(dir.str());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, Robustness, ::testing::ValuesIn(test::SmallLibraryFiles),
                         test::FileCaseName);

} // namespace
} // namespace palora::tool
