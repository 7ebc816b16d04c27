// The search history file: how its lines are read whatever the bytes, how a query joins it,
// and that a failed save leaves the earlier history in place.
#include "core/search/searchhistory.h"

#include "core/data/dataerror.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace palora::searchhistory {
namespace {

using test::Tis;
using Entries = std::vector<std::string>;

TEST(SearchHistory, LinesEndAtAnyLineBreakAndBlankLinesAreNoEntries) {
    const struct {
        const char *what;
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"as written", Tis("ธรรม\r\nกรรม\r\n"), {Tis("ธรรม"), Tis("กรรม")}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"lone LF and lone CR", "a\nb\rc\r\n", {"a", "b", "c"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "b"}},
        {"blank lines", "\r\n\r\na\r\n\n\r\rb\r\n\r\n", {"a", "b"}},
        {"spaces are text", "  \r\n", {"  "}},
        {"a zero byte ends the text", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        {"bytes without a character kept", "\xDB\xFC\xFF\x80\r\n", {"\xDB\xFC\xFF\x80"}},
        {"empty", "", {}},
        {"breaks only", "\r\n\r\n\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseHistory(c.bytes), c.entries);
    }
}

TEST(SearchHistory, EveryEntryIsWrittenAsOneCrLfLine) {
    EXPECT_EQ(FormatHistory({Tis("ธรรม"), "abc"}), Tis("ธรรม") + "\r\nabc\r\n");
    EXPECT_EQ(FormatHistory({}), "");
    // A break inside an entry would split it in two on the next reading.
    const Entries awkward = {"a\r\nb", std::string("c\0d", 3), "", "e\rf\ng"};
    EXPECT_EQ(FormatHistory(awkward), "a  b\r\nc d\r\ne f g\r\n");
    EXPECT_EQ(ParseHistory(FormatHistory(awkward)), (Entries{"a  b", "c d", "e f g"}));
}

TEST(SearchHistory, AQueryJoinsAtTheTopOnlyWhenNoLineEqualsItIgnoringCase) {
    const Entries history = {"first", Tis("ธรรม"), "Dhamma*", "last"};
    const struct {
        const char *what;
        std::string query;
        bool added;
    } cases[] = {
        {"new", "kamma", true},
        {"the third line, not moved", "Dhamma*", false},
        {"the third line in other case", "dHAMMA*", false},
        {"Thai byte for byte", Tis("ธรรม"), false},
        {"a longer text is another query", "Dhamma* ", true},
        {"a part is another query", "Dhamma", true},
        {"case folding stays in ASCII", Tis("ธรรมะ"), true},
        {"empty", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Entries entries = history;
        EXPECT_EQ(AddQuery(entries, c.query), c.added);
        if (c.added) {
            Entries expected = history;
            expected.insert(expected.begin(), c.query);
            EXPECT_EQ(entries, expected);
        } else {
            EXPECT_EQ(entries, history);
        }
    }
    // Thai letters have no case: bytes that differ by 32 above the ASCII half are other letters.
    EXPECT_FALSE(EqualIgnoringCase("\xC1", "\xE1"));
    EXPECT_FALSE(EqualIgnoringCase("[", "{"));
    EXPECT_TRUE(EqualIgnoringCase("aZ", "Az"));
}

TEST(SearchHistory, WrittenEntriesReadBackInOrder) {
    test::TempDir folder;
    const std::string path = (folder / HistoryFileName).string();
    const Entries entries = {Tis("ธรรม*"), "*", Tis("กรรม วินัย"), "\xDB\xFF"};
    WriteHistory(path, entries);
    EXPECT_EQ(test::ReadBytes(path), FormatHistory(entries));
    EXPECT_EQ(ReadHistory(path), entries);
    EXPECT_FALSE(std::filesystem::exists(path + ".part")) << "no temporary file left behind";
}

TEST(SearchHistory, AMissingOrUnreadableFileIsAnEmptyHistory) {
    test::TempDir folder;
    EXPECT_TRUE(ReadHistory((folder / "absent.dat").string()).empty());
    std::filesystem::create_directory(folder / "a folder");
    EXPECT_TRUE(ReadHistory((folder / "a folder").string()).empty());
    EXPECT_TRUE(ReadHistory((folder / "no folder" / HistoryFileName).string()).empty());
}

// A history far beyond the limit gives its first whole lines and nothing of the line cut.
TEST(SearchHistory, AHugeFileGivesItsFirstMegabyteOfWholeLines) {
    test::TempDir folder;
    const std::string line = std::string(99, 'q') + "\r\n"; // 101 bytes: no line ends at the limit
    std::string bytes;
    while (bytes.size() < 3 * MaxHistoryBytes)
        bytes += line;
    const std::filesystem::path path = folder / HistoryFileName;
    test::WriteBytes(path, bytes);
    const Entries entries = ReadHistory(path.string());
    EXPECT_EQ(entries.size(), MaxHistoryBytes / line.size());
    for (const std::string &entry : entries)
        ASSERT_EQ(entry, line.substr(0, 99));

    // One line without a break as big as the file: nothing whole to give.
    test::WriteBytes(path, std::string(2 * MaxHistoryBytes, 'x'));
    EXPECT_TRUE(ReadHistory(path.string()).empty());
}

TEST(SearchHistory, ALineEndingExactlyAtTheLimitIsWhole) {
    test::TempDir folder;
    const std::filesystem::path path = folder / HistoryFileName;
    std::string bytes = "first\r\n";
    bytes += std::string(MaxHistoryBytes - bytes.size(), 'y');
    bytes += "\r\nbeyond\r\n";
    test::WriteBytes(path, bytes);
    const Entries entries = ReadHistory(path.string());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "first");
    EXPECT_EQ(entries[1].size(), MaxHistoryBytes - 7);
}

TEST(SearchHistory, AFailedSaveLeavesTheEarlierHistoryWhole) {
    test::TempDir folder;
    const std::filesystem::path path = folder / HistoryFileName;
    const Entries before = {"older", "oldest"};
    WriteHistory(path.string(), before);
    // The temporary file cannot be made where a folder stands in its way (even for root).
    std::filesystem::create_directory(path.string() + ".part");
    EXPECT_THROW(WriteHistory(path.string(), {"newest", "older", "oldest"}), DataError);
    EXPECT_EQ(ReadHistory(path.string()), before);
    EXPECT_THROW(WriteHistory((folder / "no folder" / HistoryFileName).string(), before),
                 DataError);
}

// Saving reads the whole file, not the part the dialog offers: however long the history,
// nothing of it is lost, and a query already far down keeps its place.
TEST(SearchHistory, SavingAQueryKeepsEveryEntryOfAHugeHistory) {
    test::TempDir folder;
    const std::filesystem::path path = folder / HistoryFileName;
    Entries old;
    while (old.size() * 12 < 3 * MaxHistoryBytes)
        old.push_back("query " + std::to_string(old.size()));
    WriteHistory(path.string(), old);

    SaveQuery(path.string(), "newest");
    Entries expected = old;
    expected.insert(expected.begin(), "newest");
    EXPECT_EQ(ParseHistory(test::ReadBytes(path)), expected);

    SaveQuery(path.string(), old.back()); // far past the first megabyte
    EXPECT_EQ(ParseHistory(test::ReadBytes(path)), expected);

    const std::filesystem::path fresh = folder / "fresh.dat";
    SaveQuery(fresh.string(), "first");
    EXPECT_EQ(test::ReadBytes(fresh), "first\r\n");
}

// A history that is there but cannot be read is not replaced by one of a single query.
TEST(SearchHistory, SavingOverAnUnreadableHistoryChangesNothing) {
    test::TempDir folder;
    const std::filesystem::path path = folder / HistoryFileName;
    std::filesystem::create_directory(path);
    EXPECT_THROW(SaveQuery(path.string(), "newest"), DataError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

} // namespace
} // namespace palora::searchhistory
