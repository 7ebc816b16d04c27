// The reader's state file: what is written reads back the same, entries that name no book are
// left out without losing the others, and a file that is no state at all is told as damaged.
#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/places/readerstate.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace palora::places {
namespace {

// Covers an entry with a selection, entries without one, and a selection whose first position (9,
// 5) lies after its second (8, 0), which must come back in that same order.
ReaderState TwoBooksSplit() {
    ReaderState state;
    state.books = {
        {{0, 8}, 120, Selection{130, 2, 131, 17}, false},
        {{1, 0}, 40, std::nullopt, false},
        {{4, 2}, 0, std::nullopt, false},
        {{1, 1}, 7, Selection{9, 5, 8, 0}, true},
    };
    // The front book and the two halves of the split are indexes into books, so they depend on the
    // order of the list above.
    state.front = 1;
    state.splitUpper = 1;
    state.splitLower = 0;
    return state;
}

TEST(ReaderState, WrittenStateReadsBackTheSame) {
    const ReaderState state = TwoBooksSplit();
    EXPECT_EQ(ParseReaderState(FormatReaderState(state)), state);
    // A state with no books has to survive as well, with its front and split still naming nothing.
    EXPECT_EQ(ParseReaderState(FormatReaderState(ReaderState{})), ReaderState{});

    test::TempDir folder;
    const std::string path = (folder / StateFileName).string();
    WriteReaderState(path, state);
    const StateRead read = ReadReaderState(path);
    EXPECT_EQ(read.outcome, StateRead::Outcome::Read);
    EXPECT_EQ(read.state, state);
    EXPECT_FALSE(std::filesystem::exists(path + ".part")) << "no temporary file left behind";
}

// Each case: one book entry among good ones; a bad entry goes, the front and split follow the
// books that stay.
TEST(ReaderState, AnEntryThatNamesNoBookIsLeftOutAndTheOthersStay) {
    // Some of the numbers are chosen to look right once cut down: 65537 becomes 1 in 16 bits and
    // 4294967296 becomes 0 in 32 bits. The range therefore has to be checked before a value is
    // narrowed.
    const struct {
        const char *what;
        const char *entry;
    } cases[] = {
        {"a collection of no books", R"({"collection": 15, "volume": 1, "line": 0})"},
        {"collection 6 is no collection", R"({"collection": 6, "volume": 1, "line": 0})"},
        {"volume 0", R"({"collection": 0, "volume": 0, "line": 0})"},
        {"a volume past any list", R"({"collection": 0, "volume": 65537, "line": 0})"},
        {"a negative line", R"({"collection": 0, "volume": 1, "line": -1})"},
        {"a line past an int", R"({"collection": 0, "volume": 1, "line": 4294967296})"},
        {"a line in words", R"({"collection": 0, "volume": 1, "line": "ten"})"},
        {"a fraction", R"({"collection": 0, "volume": 1, "line": 1.5})"},
        {"no line", R"({"collection": 0, "volume": 1})"},
        {"three numbers of a selection", R"({"collection": 0, "volume": 1, "line": 0,
                                            "selection": [1, 2, 3]})"},
        {"a selection in words", R"({"collection": 0, "volume": 1, "line": 0,
                                     "selection": "all"})"},
        {"not an object", R"([0, 1, 0])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The bad entry sits at index 1 between two good ones. When it goes, the book at index 2
        // moves to 1, so front 2 becomes 1 and split [2, 0] becomes [1, 0].
        const std::string text = std::string(R"({"books": [
            {"collection": 0, "volume": 9, "line": 5},
            )") + c.entry + R"(,
            {"collection": 1, "volume": 2, "line": 6}], "front": 2, "split": [2, 0]})";
        const ReaderState state = ParseReaderState(text);
        // An assertion that ends the test, because the lines below index both books.
        ASSERT_EQ(state.books.size(), 2u);
        // The file counts volumes from 1 and BookRef from 0, so volume 9 reads back as 8.
        EXPECT_EQ(state.books[0].book, (BookRef{0, 8}));
        EXPECT_EQ(state.books[1].book, (BookRef{1, 1}));
        EXPECT_EQ(state.books[1].line, 6);
        EXPECT_EQ(state.front, 1);
        EXPECT_EQ(state.splitUpper, 1);
        EXPECT_EQ(state.splitLower, 0);
    }
    // A front or split naming a book left out, or no book at all, is dropped.
    const ReaderState state = ParseReaderState(R"({"books": [
        {"collection": 0, "volume": 1, "line": 0}, {"collection": 99, "volume": 1, "line": 0}],
        "front": 1, "split": [0, 1]})");
    EXPECT_EQ(state.books.size(), 1u);
    // The front pointed at index 1, the entry left out, and falls back to -1 for none. The split
    // loses its upper half too, although book 0 is still there: a split with one book missing is
    // dropped whole.
    EXPECT_EQ(state.front, -1);
    EXPECT_EQ(state.splitUpper, -1);
    // With no books, index 0 is already out of range, so the result equals a default state. A
    // books value that is not a list gives the same and does not throw.
    EXPECT_EQ(ParseReaderState(R"({"books": [], "front": 4, "split": [0, 0]})"), ReaderState{});
    EXPECT_EQ(ParseReaderState(R"({"books": 3})"), ReaderState{});
}

TEST(ReaderState, AFileThatHoldsNoStateIsToldAsDamaged) {
    test::TempDir folder;
    const std::filesystem::path path = folder / StateFileName;
    // Asked before anything is written, since a file that is not there must be told apart from one
    // that cannot be understood.
    EXPECT_EQ(ReadReaderState(path.string()).outcome, StateRead::Outcome::Missing);

    // The last case is valid JSON followed by spaces, so its size alone makes it damaged: the 13
    // characters of the object take it past MaxStateBytes.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"garbage", "\x89PNG\r\n\x1A\n\0\0\0"},
        {"cut short", FormatReaderState(TwoBooksSplit()).substr(0, 40)},
        {"a list, not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"larger than any state", "{\"books\": []}" + std::string(MaxStateBytes, ' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(path, c.bytes);
        const StateRead read = ReadReaderState(path.string());
        EXPECT_EQ(read.outcome, StateRead::Outcome::Damaged);
        EXPECT_FALSE(read.fault.empty());
        EXPECT_TRUE(read.state.books.empty());
    }
    // A folder in the place of the file exists but holds no state, so it counts as damaged and not
    // as missing. The file has to be removed first, as a directory cannot be created over it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(ReadReaderState(path.string()).outcome, StateRead::Outcome::Damaged);
}

// A damaged file is kept under a name of its own, never overwritten by the next one.
TEST(ReaderState, ADamagedFileMovesAsideToAFreeName) {
    test::TempDir folder;
    const std::filesystem::path path = folder / StateFileName;
    // The files set aside in earlier rounds stay in the folder, so each round finds one more name
    // taken and has to go on to the next number.
    for (const char *expected : {".damaged", ".damaged-2", ".damaged-3"}) {
        // The text carries the name it is expected to end up under, so a round that overwrote an
        // earlier file would show in the bytes read back.
        test::WriteBytes(path, std::string("broken ") + expected);
        const std::string aside = MoveAside(path.string());
        EXPECT_EQ(aside, path.string() + expected);
        EXPECT_EQ(test::ReadBytes(aside), std::string("broken ") + expected);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // With nothing to move the call throws; it does not return a name that no file has.
    EXPECT_THROW(MoveAside((folder / "absent.json").string()), DataError);
}

} // namespace
} // namespace palora::places
