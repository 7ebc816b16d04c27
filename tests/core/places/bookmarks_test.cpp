// The bookmarks file, which export writes and import reads as well: what is written reads back
// the same whatever the texts hold, entries that name no place are counted and the file is told
// as damaged, and an import adds only what is not there yet.
#include "core/places/bookmarks.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace palora::places {
namespace {

std::vector<Bookmark> Three() {
    return {
        {{{0, 8}, 120, Selection{120, 0, 121, 4}, false},
         "พระสุตตันตปิฎก เล่ม ๑",
         12,
         34,
         "ข้อความแรก",
         "ชื่อ \"ที่ชอบ\"",
         "บันทึก\nสองบรรทัด\t\\"},
        {{{1, 0}, 0, std::nullopt, false}, "อรรถกถา", 1, 0, "", "", ""},
        {{{5, 3}, 2, std::nullopt, false}, "บทสวด", 0, 0, "นะโม", "😀 note", "\x01"},
    };
}

TEST(Bookmarks, WrittenBookmarksReadBackTheSame) {
    const std::vector<Bookmark> bookmarks = Three();
    const ParsedBookmarks parsed = ParseBookmarks(FormatBookmarks(bookmarks));
    EXPECT_EQ(parsed.bookmarks, bookmarks);
    EXPECT_EQ(parsed.leftOut, 0);
    EXPECT_TRUE(ParseBookmarks(FormatBookmarks({})).bookmarks.empty());

    test::TempDir folder;
    const std::string path = (folder / BookmarksFileName).string();
    EXPECT_EQ(ReadBookmarks(path).outcome, BookmarksRead::Outcome::Missing);
    WriteBookmarks(path, bookmarks);
    const BookmarksRead read = ReadBookmarks(path);
    EXPECT_EQ(read.outcome, BookmarksRead::Outcome::Read);
    EXPECT_EQ(read.parsed.bookmarks, bookmarks);
}

TEST(Bookmarks, AFileThatIsNoListOfBookmarksOrLosesEntriesIsDamaged) {
    test::TempDir folder;
    const std::filesystem::path path = folder / BookmarksFileName;
    const struct {
        const char *what;
        std::string bytes;
        std::size_t kept; // good entries read all the same
    } cases[] = {
        {"garbage", "\xFF\xFE{\"bookmarks\"", 0},
        {"cut short", FormatBookmarks(Three()).substr(0, 100), 0},
        {"no list", R"({"format": "palora-bookmarks"})", 0},
        {"a list of something else", R"({"bookmarks": 12})", 0},
        {"an entry that names no place",
         R"({"bookmarks": [{"collection": 0, "volume": 1, "line": 3, "name": "a"},
                           {"collection": 42, "volume": 1, "line": 3, "name": "b"},
                           "words"]})",
         1},
        {"larger than any list", "{\"bookmarks\": []}" + std::string(MaxBookmarksBytes, '\n'), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(path, c.bytes);
        const BookmarksRead read = ReadBookmarks(path.string());
        EXPECT_EQ(read.outcome, BookmarksRead::Outcome::Damaged);
        EXPECT_FALSE(read.fault.empty());
        EXPECT_EQ(read.parsed.bookmarks.size(), c.kept);
    }
    // Texts of the wrong type read as empty; numbers out of range as none.
    const ParsedBookmarks odd = ParseBookmarks(
        R"({"bookmarks": [{"collection": 1, "volume": 2, "line": 0, "name": 7, "page": -4}]})");
    ASSERT_EQ(odd.bookmarks.size(), 1u);
    EXPECT_EQ(odd.bookmarks[0].name, "");
    EXPECT_EQ(odd.bookmarks[0].page, 0);
    EXPECT_THROW(ParseBookmarks("[]"), std::invalid_argument);
}

TEST(Bookmarks, AnImportAddsOnlyWhatIsNotThereYet) {
    std::vector<Bookmark> mine = Three();
    std::vector<Bookmark> imported = Three();
    imported[1].note = "another note";
    imported.push_back(imported[0]);
    EXPECT_EQ(MergeBookmarks(mine, imported), 1);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine.back().note, "another note");
    EXPECT_EQ(MergeBookmarks(mine, imported), 0);
}

} // namespace
} // namespace palora::places
