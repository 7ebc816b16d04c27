// Every file of a small library, damaged the ways disks and copies damage files: cut short at
// the start, the middle, one byte short and at every record boundary of its header, and with
// bytes and whole 32-bit fields changed in headers, directories, offsets and sizes. With each
// damaged copy in place, everything the reader and palora-lib read must give an answer or a
// DataError naming a file of the library, and soon.
#include "reader/data/bytefile.h"
#include "reader/data/dataerror.h"
#include "reader/data/uunpak.h"
#include "tests/reliability/libraryexercise.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

namespace palora::test {
namespace {

namespace fs = std::filesystem;

// Every file the writer makes for a library with all its parts.
const char *const LibraryFiles[] = {
    "bible/AT.SDM",       "bible/ATDAT.PAK",     "bible/ATPDB.PAK",  "bible/ATPHD.PAK",
    "bible/ATSDB.IDX",    "bible/ATSDB.PAK",     "bible/ATSPDB.PAK", "bible/ATTDB.PAK",
    "bible/ATTOC.PAK",    "bible/DIC.SDB",       "bible/TP.SDM",     "bible/TPDAT.PAK",
    "bible/TPNDB.PAK",    "bible/TPPDB.PAK",     "bible/TPSDB.IDX",  "bible/TPSDB.PAK",
    "bible/TPSNDB.PAK",   "bible/TPTDB.PAK",     "bible/TPTOC.PAK",  "bible/atta.lst",
    "bible/tripi.lst",    "link/AT.LNK",         "link/TA.LNK",      "others/12legend.pak",
    "others/MILIN.PAK",   "others/MILIN.TDB",    "others/MILIN.TOC", "others/PUTTA.PAK",
    "others/PUTTA.PDB",   "others/PUTTA.TDB",    "others/PUTTA.TOC", "others/SARA.DAT",
    "others/SARA.LST",    "others/SARA.MDB",     "others/WISUT.PAK", "others/WISUT.PDB",
    "others/WISUT.TDB",   "others/WISUT.TOC",    "others/auppa.pak", "others/pariwad.pak",
    "others/patimok.pak", "others/readmine.lst",
};

struct Damage {
    std::string what;
    std::string bytes;
};

std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// An archive is a file whose directory reads and whose every member unpacks.
bool IsArchive(const fs::path &path) {
    try {
        const ReadOnlyFile file(path.string());
        const uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(file);
        for (const uunpak::DirectoryEntry &entry : directory.entries)
            uunpak::ReadEntry(file, directory, entry);
        return !directory.entries.empty();
    } catch (const DataError &) {
        return false;
    }
}

// The bytes that describe the rest of the file: an archive's header and directory, else the
// first 64 bytes (the tables' counts and first records).
std::size_t HeaderBytes(const std::string &bytes, bool archive) {
    if (archive) {
        const std::uint64_t entries = U32At(bytes, 0);
        return static_cast<std::size_t>(std::min<std::uint64_t>(
            bytes.size(), uunpak::HeaderSize + entries * uunpak::EntrySize));
    }
    return std::min<std::size_t>(bytes.size(), 64);
}

std::vector<Damage> DamagedCopies(const std::string &original, bool archive) {
    std::vector<Damage> copies;
    const std::size_t size = original.size();
    const std::size_t header = HeaderBytes(original, archive);
    std::set<std::size_t> cuts = {0, 1, size / 2};
    if (size > 0)
        cuts.insert(size - 1);
    const std::size_t record = archive ? uunpak::EntrySize : 4;
    const std::size_t first = archive ? uunpak::HeaderSize : 0;
    for (std::size_t at = first; at <= header; at += record)
        cuts.insert(at);
    for (std::size_t at = 4; at < std::min<std::size_t>(first, size); at += 4)
        cuts.insert(at);
    for (const std::size_t at : cuts) {
        if (at < size)
            copies.push_back({"cut to " + std::to_string(at) + " bytes", original.substr(0, at)});
    }
    // A long directory repeats its record: its first four entries and its last stand for all.
    const std::size_t changed = std::min(header, uunpak::HeaderSize + 4 * uunpak::EntrySize);
    std::vector<std::size_t> changedBytes;
    for (std::size_t at = 0; at < changed; ++at)
        changedBytes.push_back(at);
    for (std::size_t at = std::max(changed, header - std::min(header, uunpak::EntrySize));
         at < header; ++at)
        changedBytes.push_back(at);
    for (const std::size_t at : changedBytes) {
        std::string bytes = original;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        copies.push_back({"byte " + std::to_string(at) + " flipped", bytes});
    }
    // Counts, offsets and sizes: every 32-bit field of the header given values past any file.
    for (const std::size_t at : changedBytes) {
        if (at % 4 != 0 || at + 4 > header)
            continue;
        const std::uint32_t was = U32At(original, at);
        for (const std::uint32_t value :
             {0u, 0xFFFFFFFFu, 0x80000000u, was + 1, was * 2 + 0x10000}) {
            std::string bytes = original;
            std::memcpy(bytes.data() + at, &value, 4);
            copies.push_back(
                {"field at " + std::to_string(at) + " := " + std::to_string(value), bytes});
        }
    }
    // The data itself: packed streams and records broken in the middle and at the end.
    for (const std::size_t at : {size / 2, size > 2 ? size - 2 : 0}) {
        if (at < size && at >= header) {
            std::string bytes = original;
            for (std::size_t i = at; i < std::min(size, at + 16); ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            copies.push_back({"data at " + std::to_string(at) + " garbled", bytes});
        }
    }
    return copies;
}

// The parts of the library that read a file: the file's collection, or all of them for the
// word list both searches share.
unsigned PartsReading(std::string_view file) {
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

class Corruption : public ::testing::TestWithParam<const char *> {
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
        const fs::path fresh = held / std::to_string(tried++);
        WriteBytes(fresh, damage.bytes);
        fs::create_hard_link(fresh, root / "incoming");
        fs::rename(root / "incoming", file);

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
    WriteBytes(root / "incoming", original);
    fs::rename(root / "incoming", file);
    RecordProperty("damaged_copies", tried);
    RecordProperty("told", told);
    EXPECT_GT(told, 0) << "no damage was noticed: nothing exercised reads this file";
    // The library is whole again: nothing fails.
    const ExerciseReport whole = ExerciseLibrary(root.string());
    for (const ExerciseFailure &failure : whole.failures)
        ADD_FAILURE() << "undamaged: " << failure.step << ": " << failure.message;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, Corruption, ::testing::ValuesIn(LibraryFiles),
                         [](const auto &param) {
                             std::string name = param.param;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The matrix above names its files; a file the writer adds later must join it.
TEST(CorruptionMatrix, CoversEveryFileOfTheLibrary) {
    TempDir library;
    writer::WriteLibrary(library.path(), SmallLibrary(), {writer::CompressionLevel::Fast});
    std::set<std::string> written;
    for (const auto &entry : fs::recursive_directory_iterator(library.path()))
        if (entry.is_regular_file())
            written.insert(fs::relative(entry.path(), library.path()).generic_string());
    const std::set<std::string> listed(std::begin(LibraryFiles), std::end(LibraryFiles));
    for (auto &w : written)
        printf("\"%s\",\n", w.c_str());
    EXPECT_EQ(written, listed);
}

} // namespace
} // namespace palora::test
