// The lookup cache must never give an answer the file on disk no longer holds.
#include "core/data/dataerror.h"
#include "core/data/lookupcache.h"
#include "core/data/tipiproc.h"
#include "core/data/tlinkaproc.h"
#include "core/data/wisutproc.h"
#include "tests/core/data/datafixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace palora::test {
namespace {

// One file with two contents, and the lookup that tells them apart. The answers before and after
// must differ, or a stale answer would pass unnoticed, and both contents must have one length, so
// that the file size gives no hint of the change.
struct Table {
    const char *file;
    std::string before;
    std::string after; // the same size
    // Kept as a callable and not as a value, because the same question is asked again after the
    // file on disk has changed.
    std::function<long long()> lookup;
    long long answerBefore;
    long long answerAfter;
};

// The archive is compressed, so two page tables of equal length need not pack to equal sizes. The
// rewriting test asserts that they do before it relies on it.
std::string PageArchive(const std::vector<canon::PageRange> &pages) {
    return writer::PackArchive({{"TDAT01.PDB", Ranges(pages)}}, writer::CompressionLevel::Fast);
}

// One table of each way the cache is filled: a raw table read in slices, an archive member and
// a whole small file.
std::vector<Table> Tables() {
    return {
        {"TA.LNK", U32s({0x00050003, 0x00070004}), U32s({0x00050003, 0x00090006}),
         [] { return static_cast<long long>(tlinkaproc::TALink(1, 2)); }, 0x00070004, 0x00090006},
        {"TPNDB.PAK", U16s({0, 9, 10, 19}), U16s({0, 4, 5, 19}),
         [] { return static_cast<long long>(tipiproc::TipiLineToItem(1, 7)); }, 1, 2},
        {"TPPDB.PAK", PageArchive({{5, 9}, {10, 19}}), PageArchive({{5, 9}, {12, 19}}),
         [] { return static_cast<long long>(tipiproc::TipiPageToLine(1, 2)); }, 10, 12},
        {"WISUT.TDB", U16s({0, 298}), U16s({0, 299}),
         [] { return static_cast<long long>(wisutproc::HeadingLine(1)); }, 298, 299},
    };
}

// The whole timespec is returned, since a comparison in seconds alone would miss a change within
// one second. A fatal assertion cannot be used in a function that returns a value, so a failed
// stat is reported and yields a zero time.
timespec ModifiedTime(const std::filesystem::path &path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mtim;
}

void SetModifiedTime(const std::filesystem::path &path, timespec modified) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    // A fatal failure here returns from this helper only, and the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class LookupCacheTest : public ::testing::Test {
protected:
    // Each of the three units keeps its own folder between calls, so every test has to point all
    // of them at its new directory.
    void SetUp() override {
        tlinkaproc::SetLinkPath(dir.str());
        tipiproc::SetTipiPath(dir.str());
        wisutproc::SetFolder(dir.str());
    }
    // The switch outlives a test, so it is turned on again here, even when a fatal assertion ended
    // the test early.
    void TearDown() override { lookupcache::SetEnabled(true); }

    TempDir dir;
};

TEST_F(LookupCacheTest, FileRewrittenInPlaceWithTheSameSizeAndMtimeIsReadAgain) {
    for (const Table &table : Tables()) {
        SCOPED_TRACE(table.file);
        ASSERT_EQ(table.before.size(), table.after.size());
        const std::filesystem::path path = dir / table.file;
        WriteBytes(path, table.before);
        const timespec modified = ModifiedTime(path);
        EXPECT_EQ(table.lookup(), table.answerBefore);
        // Asked twice, so that the second answer may come from the cache before the file is
        // changed.
        EXPECT_EQ(table.lookup(), table.answerBefore);

        // Overwrite the bytes where they are: same inode, and the size never changes.
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, table.after.data(), table.after.size(), 0),
                  static_cast<ssize_t>(table.after.size()));
        ::close(fd);
        // With the time put back, the inode, the size and the modification time are all as they
        // were at the first lookup. The lines below confirm that the time took effect to the
        // nanosecond.
        SetModifiedTime(path, modified);
        const timespec now = ModifiedTime(path);
        ASSERT_EQ(now.tv_sec, modified.tv_sec);
        ASSERT_EQ(now.tv_nsec, modified.tv_nsec);

        EXPECT_EQ(table.lookup(), table.answerAfter);
    }
}

TEST_F(LookupCacheTest, FileReplacedByRenameIsReadAgain) {
    for (const Table &table : Tables()) {
        SCOPED_TRACE(table.file);
        const std::filesystem::path path = dir / table.file;
        WriteBytes(path, table.before);
        EXPECT_EQ(table.lookup(), table.answerBefore);

        // Both files exist side by side until the rename, so the path ends up at a different
        // inode, though with the old modification time.
        const std::filesystem::path next = dir / "next.tmp";
        WriteBytes(next, table.after);
        SetModifiedTime(next, ModifiedTime(path));
        std::filesystem::rename(next, path);
        EXPECT_EQ(table.lookup(), table.answerAfter);
    }
}

TEST_F(LookupCacheTest, FileThatAppearsAfterAFailedLookupIsRead) {
    for (const Table &table : Tables()) {
        SCOPED_TRACE(table.file);
        // The failure itself must not be remembered: the same lookup has to succeed once the file
        // is there.
        EXPECT_THROW(table.lookup(), DataError);
        WriteBytes(dir / table.file, table.before);
        EXPECT_EQ(table.lookup(), table.answerBefore);
    }
}

TEST_F(LookupCacheTest, DisabledCacheGivesTheSameAnswers) {
    // Ten bytes hold two whole records of four bytes and half of the third.
    WriteBytes(dir / "TA.LNK", U32s({0x00050003, 0x00070004, 0x00010002}).substr(0, 10));
    std::string items(10400, '\0');
    items.replace(0, 8, U16s({0, 9, 10, 19}));
    WriteBytes(dir / "TPNDB.PAK", items + U16s({3, 8, 9}));
    WriteArchive(dir / "TPPDB.PAK", {{"TDAT01.PDB", Ranges({{5, 9}, {10, 19}, {20, 29}})}});
    WriteArchive(dir / "TPTDB.PAK", {{"TDAT01.TDB", U16s({0, 12, 65535})}});
    WriteBytes(dir / "WISUT.TDB", U16s({0, 298}));
    WriteBytes(dir / "WISUT.PDB", Ranges({{0, 24}, {25, 51}, {52, 80}}));

    // The questions are asked in a fixed order, so the two runs can be compared entry by entry.
    // Many lie outside the tables, such as line -1 or item 2601, and must give a plain answer,
    // since an exception would end the test.
    const auto answers = [] {
        std::vector<long long> all;
        for (int item : {0, 1, 2, 3, 2601})
            all.push_back(tlinkaproc::TALink(1, item));
        for (int line : {-1, 0, 5, 9, 10, 25, 100}) {
            all.push_back(tipiproc::TipiLineToPage(1, line));
            all.push_back(tipiproc::TipiLineToItem(1, line));
            all.push_back(tipiproc::TipiLineToItem(2, line)); // the cut block
            all.push_back(wisutproc::PageOfLine(line));
        }
        for (int n : {-1, 0, 1, 2, 3, 4}) {
            all.push_back(tipiproc::TipiPageToLine(1, n));
            all.push_back(tipiproc::TipiHeadingLine(1, n));
            all.push_back(tipiproc::TipiItemLines(1, n));
            all.push_back(tipiproc::TipiItemLines(2, n));
        }
        all.push_back(wisutproc::HeadingLine(1));
        return all;
    };

    ASSERT_TRUE(lookupcache::Enabled());
    const std::vector<long long> cached = answers();
    lookupcache::SetEnabled(false);
    EXPECT_FALSE(lookupcache::Enabled());
    EXPECT_EQ(answers(), cached);
    // Spot checks, so that both runs cannot be wrong together.
    EXPECT_EQ(tlinkaproc::TALink(1, 2), 0x00070004u);
    EXPECT_EQ(tlinkaproc::TALink(1, 3), 0u) << "the record is cut short";
    // The first line is in the low 16 bits and the last line in the high 16 bits.
    EXPECT_EQ(tipiproc::TipiItemLines(2, 1), (8u << 16) | 3u);
    EXPECT_EQ(tipiproc::TipiItemLines(2, 2), 0u) << "the record is cut short";

    // The cache is still off here. A missing file is an error, unlike a missing record, which
    // gives 0.
    std::filesystem::remove(dir / "TA.LNK");
    EXPECT_THROW(tlinkaproc::TALink(1, 1), DataError);
}

} // namespace
} // namespace palora::test
