// The encyclopedia: headwords, the article index and the articles packed one by one.
#include "core/data/saraproc.h"
#include "tests/core/data/datafixtures.h"
#include "tests/support/fixturelibrary.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

namespace palora::test {
namespace {

// Adds whole lines until the text is long enough, then cuts it to exactly the size asked for,
// possibly inside a line. The running number makes the lines differ, so text taken from the wrong
// place does not compare equal.
std::string NumberedLines(std::string_view word, std::size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += Tis(word) + " " + std::to_string(line) + "\r\n";
    text.resize(bytes);
    return text;
}

// Writes records of 8 bytes, the unpacked size first and the offset after it. The values are
// signed so that damaged records can be spelt plainly: -5 is stored as 0xFFFFFFFB.
std::string Index(std::initializer_list<std::pair<std::int32_t, std::int32_t>> records) {
    std::string bytes;
    for (const auto &[size, offset] : records)
        bytes += U32s({static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(offset)});
    return bytes;
}

// Two articles: 410 bytes at 0 unpacking to 1200, then the last 290 bytes unpacking to 800.
// Each stream is padded after its end marker to fill its block.
class EncyclopediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string first = Packed(first_);
        const std::string second = Packed(second_);
        // These must be fatal: a stream longer than its block would make the unsigned subtraction
        // below wrap to a huge padding length.
        ASSERT_LE(first.size(), 410u);
        ASSERT_LE(second.size(), 290u);
        articles_ =
            first + NoiseBytes(410 - first.size(), 7) + second + NoiseBytes(290 - second.size(), 8);
        ASSERT_EQ(articles_.size(), 700u);
        WriteBytes(dir / "SARA.DAT", articles_);
        // The index has no packed length. The first block ends at the next offset, 410, and the
        // second at the end of the file, 700.
        WriteBytes(dir / "SARA.MDB", Index({{1200, 0}, {800, 410}}));
        WriteBytes(dir / "SARA.LST", Tis("กรรม\r\nธรรม\r\n"));
        saraproc::SetFolder(dir.str());
    }

    TempDir dir;
    // The lengths of these texts, 1200 and 800, are the sizes SetUp writes into the index, so they
    // have to be changed together.
    const std::string first_ = NumberedLines("กรรม คือ การกระทำ", 1200);
    const std::string second_ = NumberedLines("ธรรม", 800);
    std::string articles_;
};

TEST_F(EncyclopediaTest, ArticleRunsToTheNextOffsetOrTheEndOfTheFile) {
    EXPECT_EQ(saraproc::ArticleCount(dir.str()), 2);
    EXPECT_EQ(saraproc::LoadEntry(0), first_);
    EXPECT_EQ(saraproc::LoadEntry(1), second_);
    EXPECT_EQ(saraproc::LoadWordList(), (std::vector<std::string>{Tis("กรรม"), Tis("ธรรม")}));
}

TEST_F(EncyclopediaTest, DamagedIndexGivesNothing) {
    // The articles stay intact and only the index or the article number is wrong. The offset 701
    // is one past the 700 bytes of articles, and it spoils article 0 as well, whose block would
    // end there. The sizes 1199 and 801 show that the unpacked length must match exactly, in both
    // directions.
    const struct {
        const char *fault;
        std::string index;
        int article;
    } cases[] = {
        {"article at the record count", Index({{1200, 0}, {800, 410}}), 2},
        {"article far past the records", Index({{1200, 0}, {800, 410}}), 1000000},
        {"negative article", Index({{1200, 0}, {800, 410}}), -1},
        {"negative size", Index({{-5, 0}, {800, 410}}), 0},
        {"negative offset", Index({{1200, -4}, {800, 410}}), 0},
        {"negative offset of the last article", Index({{1200, 0}, {800, -1}}), 1},
        {"next offset negative", Index({{1200, 0}, {800, -1}}), 0},
        {"offset past the articles", Index({{1200, 0}, {800, 701}}), 1},
        {"next offset past the articles", Index({{1200, 0}, {800, 701}}), 0},
        {"next offset before the offset", Index({{1200, 410}, {800, 0}}), 0},
        {"absurd size", Index({{0x7FFFFFFF, 0}, {800, 410}}), 0},
        {"absurd size of the last article", Index({{1200, 0}, {0x7FFFFFFF, 410}}), 1},
        {"size one short", Index({{1199, 0}, {800, 410}}), 0},
        {"size one long", Index({{1200, 0}, {801, 410}}), 1},
        {"index shorter than a record", Index({{1200, 0}}).substr(0, 7), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        // Only the index is replaced; the folder set in SetUp still applies, so each load has to
        // see the new file.
        WriteBytes(dir / "SARA.MDB", c.index);
        EXPECT_EQ(saraproc::LoadEntry(c.article), std::nullopt);
    }
}

TEST_F(EncyclopediaTest, IndexCutInsideTheNextRecordEndsWithTheLastWholeRecord) {
    // One whole record, and 4 to 7 bytes of the next: the article is the last one.
    for (std::size_t bytes = 12; bytes < 16; ++bytes) {
        SCOPED_TRACE(bytes);
        // The offset of the second record is in bytes 12 to 15, so it is never complete here.
        // Article 0 then runs to the end of all 700 bytes, and must still unpack to its own text
        // with padding and another stream behind it.
        WriteBytes(dir / "SARA.MDB", Index({{1200, 0}, {800, 410}}).substr(0, bytes));
        EXPECT_EQ(saraproc::ArticleCount(dir.str()), 1);
        EXPECT_EQ(saraproc::LoadEntry(0), first_);
        EXPECT_EQ(saraproc::LoadEntry(1), std::nullopt);
    }
}

TEST_F(EncyclopediaTest, EmptyArticle) {
    // Articles 0 and 1 share offset 0, so the block of article 0 has no bytes at all. That is a
    // valid empty text and not a failure, and the article after it is still found.
    WriteBytes(dir / "SARA.MDB", Index({{0, 0}, {1200, 0}, {800, 410}}));
    EXPECT_EQ(saraproc::LoadEntry(0), std::string());
    EXPECT_EQ(saraproc::LoadEntry(1), first_);
}

TEST_F(EncyclopediaTest, MissingFilesGiveNothing) {
    std::filesystem::remove(dir / "SARA.LST");
    EXPECT_EQ(saraproc::LoadWordList(), std::nullopt);
    std::filesystem::remove(dir / "SARA.DAT");
    EXPECT_EQ(saraproc::LoadEntry(0), std::nullopt);
    // The articles are put back so that the missing index is the only reason left for the last
    // load to fail.
    WriteBytes(dir / "SARA.DAT", articles_);
    std::filesystem::remove(dir / "SARA.MDB");
    EXPECT_EQ(saraproc::LoadEntry(0), std::nullopt);
}

TEST(EncyclopediaLibrary, ReadsBackWhatTheWriterWrote) {
    TempDir root;
    writer::Library library = SmallLibrary();
    // An empty article and one of 50000 bytes are added, so that the writer and the reader also
    // have to agree at both ends of the size range.
    library.encyclopedia->push_back({Tis("ว่าง"), ""});
    library.encyclopedia->push_back({Tis("ยาว"), NoiseBytes(50000, 9)});
    writer::WriteLibrary(root.path(), library);
    saraproc::SetFolder((root / "others").string());

    std::vector<std::string> headwords;
    for (const writer::EncyclopediaEntry &entry : *library.encyclopedia)
        headwords.push_back(entry.headword);
    // The loader returns an optional, which equals the plain list only when it holds a value.
    EXPECT_EQ(saraproc::LoadWordList(), headwords);
    // An entry's position in the library is its article number, so a wrong order fails as well as
    // a wrong text.
    for (std::size_t i = 0; i < library.encyclopedia->size(); ++i)
        EXPECT_EQ(saraproc::LoadEntry(static_cast<int>(i)), (*library.encyclopedia)[i].article)
            << "article " << i;
    EXPECT_EQ(saraproc::LoadEntry(static_cast<int>(library.encyclopedia->size())), std::nullopt);
}

} // namespace
} // namespace palora::test
