// Every file of a small library, damaged the ways disks and copies damage files: cut short at
// the start, the middle, one byte short and at every record boundary of its header, and with
// bytes and whole 32-bit fields changed in headers, directories, offsets and sizes. With each
// damaged copy in place, everything the reader and palora-lib read must give an answer or a
// DataError naming a file of the library, and soon.
#include "tests/reliability/libraryexercise.h"
#include "tests/support/damagedfiles.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

namespace palora::test {
namespace {

namespace fs = std::filesystem;

// The parts of the library that read a file: the file's collection, or all of them for the
// word list both searches share.
unsigned PartsReading(const std::string &file) {
    if (file.starts_with("others/"))
        return OtherBooksPart;
    if (file.starts_with("link/"))
        return TipitakaPart | AtthakathaPart; // each link table points into the other
    if (file.starts_with("bible/TP") || file == "bible/tripi.lst")
        return TipitakaPart;
    if (file.starts_with("bible/AT") || file == "bible/atta.lst")
        return AtthakathaPart;
    return AllParts;
}

// A failure names a file of the library, or a member of one as "ARCHIVE (MEMBER)".
bool NamesALibraryFile(const fs::path &root, std::string named) {
    if (const auto member = named.find(" ("); member != std::string::npos)
        named.resize(member);
    if (named.empty())
        return false;
    const fs::path path = named;
    return fs::is_regular_file(path.is_absolute() ? path : root / path);
}

class Corruption : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        s_library = new TempDir;
        writer::WriteLibrary(s_library->path(), SmallLibrary(), {writer::CompressionLevel::Fast});
    }
    static void TearDownTestSuite() {
        delete s_library;
        s_library = nullptr;
    }
    static TempDir *s_library;
};
TempDir *Corruption::s_library = nullptr;

TEST_P(Corruption, EveryDamagedCopyGivesAnAnswerOrAnErrorNamingAFile) {
    const fs::path root = s_library->path();
    const fs::path file = root / GetParam();
    const std::string original = ReadBytes(file);
    ASSERT_FALSE(original.empty()) << file;
    const bool archive = IsArchive(file);
    // Each damaged copy stays linked here until the test ends, so that no later copy gets its
    // inode and a cache keyed on the file's identity always sees a changed file.
    TempDir held;
    int tried = 0;
    int told = 0; // copies that gave an error
    for (const Damage &damage : DamagedCopies(original, archive)) {
        SCOPED_TRACE(std::string(GetParam()) + ": " + damage.what);
        ReplaceFile(file, damage.bytes, held / std::to_string(tried++));

        const auto started = std::chrono::steady_clock::now();
        const ExerciseReport report = ExerciseLibrary(root.string(), PartsReading(GetParam()));
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_LT(took, std::chrono::seconds(10)) << "a damaged file must not hold the reader up";
        for (const std::string &fault : report.faults)
            ADD_FAILURE() << fault;
        for (const ExerciseFailure &failure : report.failures) {
            EXPECT_TRUE(NamesALibraryFile(root, failure.path))
                << failure.step << ": " << failure.message;
        }
        told += report.failures.empty() ? 0 : 1;
        if (HasFailure())
            break; // one damaged copy tells the fault; the rest would repeat it
    }
    ReplaceFile(file, original, held / "original");
    RecordProperty("damaged_copies", tried);
    RecordProperty("told", told);
    EXPECT_GT(told, 0) << "no damage was noticed: nothing exercised reads this file";
    // The library is whole again: nothing fails.
    const ExerciseReport whole = ExerciseLibrary(root.string());
    for (const ExerciseFailure &failure : whole.failures)
        ADD_FAILURE() << "undamaged: " << failure.step << ": " << failure.message;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, Corruption, ::testing::ValuesIn(SmallLibraryFiles),
                         FileCaseName);

// The matrix above names its files; a file the writer adds later must join it.
TEST(CorruptionMatrix, CoversEveryFileOfTheLibrary) {
    TempDir library;
    writer::WriteLibrary(library.path(), SmallLibrary(), {writer::CompressionLevel::Fast});
    std::set<std::string> written;
    for (const auto &entry : fs::recursive_directory_iterator(library.path()))
        if (entry.is_regular_file())
            written.insert(fs::relative(entry.path(), library.path()).generic_string());
    const std::set<std::string> listed(SmallLibraryFiles.begin(), SmallLibraryFiles.end());
    for (auto &w : written)
        printf("\"%s\",\n", w.c_str());
    EXPECT_EQ(written, listed);
}

} // namespace
} // namespace palora::test
