// The single books (Milindapanha, Visuddhimagga, Buddhadhamma) and the chant books.
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/milinproc.h"
#include "core/data/puttaproc.h"
#include "core/data/wisutproc.h"
#include "tests/core/data/datafixtures.h"
#include "tests/support/fixturelibrary.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palora::test {
namespace {

using canon::PageRange;

// The functions of one book as plain pointers, so that one test body can run over all the books.
// The folder is kept by the unit itself, so setFolder has to be called before the others.
struct BookUnit {
    const char *prefix;
    void (*setFolder)(std::string_view);
    // An optional, because a missing file and an empty text are different results.
    std::optional<std::string> (*loadText)();
    std::optional<std::vector<std::string>> (*loadContents)();
    // Returns a bare number with no room for a missing value, so a missing table or a bad index is
    // thrown as DataError.
    std::uint32_t (*headingLine)(int);
};

// The order matters: the library test at the end pairs these entries by position with the
// Milindapanha, the Visuddhimagga and the Buddhadhamma.
const BookUnit Units[] = {
    {"MILIN", milinproc::SetFolder, milinproc::LoadText, milinproc::LoadContents,
     milinproc::HeadingLine},
    {"WISUT", wisutproc::SetFolder, wisutproc::LoadText, wisutproc::LoadContents,
     wisutproc::HeadingLine},
    {"PUTTA", puttaproc::SetFolder, puttaproc::LoadText, puttaproc::LoadContents,
     puttaproc::HeadingLine},
};

// The two books with a page table.
struct PagedUnit {
    const char *prefix;
    void (*setFolder)(std::string_view);
    // The page returned here counts from 0, but the page passed to pageLines counts from 1.
    int (*pageOfLine)(int);
    PageRange (*pageLines)(int);
};

const PagedUnit PagedUnits[] = {
    {"WISUT", wisutproc::SetFolder, wisutproc::PageOfLine, wisutproc::PageLines},
    {"PUTTA", puttaproc::SetFolder, puttaproc::PageOfLine, puttaproc::PageLines},
};

class SingleBookTest : public ::testing::Test {
protected:
    // The extension is passed without its dot.
    std::filesystem::path File(const char *prefix, const char *extension) const {
        return dir / (std::string(prefix) + "." + extension);
    }

    TempDir dir;
};

TEST_F(SingleBookTest, EachUnitReadsTheFilesOfItsOwnBook) {
    // All three books share the folder; each text and contents names its book.
    for (const BookUnit &unit : Units) {
        // All files are written and all folders set before anything is loaded. If two units shared
        // a folder setting or a file name, the loop below would meet the wrong book's name.
        const std::string prefix = unit.prefix;
        WriteArchive(File(unit.prefix, "PAK"), {{prefix + ".DAT", Tis("ข้อความ ") + prefix}});
        WriteBytes(File(unit.prefix, "TOC"), Tis("บทนำ ") + prefix + "\r\n" + Tis("บทที่ ๑"));
        unit.setFolder(dir.str());
    }
    for (const BookUnit &unit : Units) {
        SCOPED_TRACE(unit.prefix);
        EXPECT_EQ(unit.loadText(), Tis("ข้อความ ") + unit.prefix);
        EXPECT_EQ(unit.loadContents(),
                  (std::vector<std::string>{Tis("บทนำ ") + unit.prefix, Tis("บทที่ ๑")}));
    }
}

TEST_F(SingleBookTest, LoadersGiveNothingOnlyWhenTheFileIsMissing) {
    for (const BookUnit &unit : Units) {
        SCOPED_TRACE(unit.prefix);
        unit.setFolder(dir.str());
        // The directory is still empty, so both loaders must report nothing instead of throwing.
        EXPECT_EQ(unit.loadText(), std::nullopt);
        EXPECT_EQ(unit.loadContents(), std::nullopt);
        // An archive without the text member is an empty text.
        WriteArchive(File(unit.prefix, "PAK"), {{"OTHER.DAT", "not this"}});
        EXPECT_EQ(unit.loadText(), std::string());
        WriteBytes(File(unit.prefix, "TOC"), "");
        // An empty contents file is an empty list, not a list with one empty line.
        EXPECT_EQ(unit.loadContents(), std::vector<std::string>());
    }
}

TEST_F(SingleBookTest, HeadingLinesAreUnsigned16BitEntries) {
    for (const BookUnit &unit : Units) {
        SCOPED_TRACE(unit.prefix);
        unit.setFolder(dir.str());
        EXPECT_THROW(unit.headingLine(0), DataError) << "no heading table";
        // The length is given because the literal begins with zero bytes and would otherwise make
        // an empty string. The low byte comes first: 2A 01 is 0x012A, or 298, and FF FF must read
        // as 65535 and not as -1.
        WriteBytes(File(unit.prefix, "TDB"), std::string("\x00\x00\x2A\x01\xFF\xFF\x05", 7));
        EXPECT_EQ(unit.headingLine(0), 0u);
        EXPECT_EQ(unit.headingLine(1), 298u);
        EXPECT_EQ(unit.headingLine(2), 65535u);
        // Past the table, including the stray byte that makes no entry.
        EXPECT_THROW(unit.headingLine(3), DataError);
        // A negative index must be refused like one past the end, and not read from before the
        // table.
        EXPECT_THROW(unit.headingLine(-1), DataError);
    }
}

TEST_F(SingleBookTest, PageOfLineAndPageLines) {
    const struct {
        int line, page;
    } lineCases[] = {{0, 0},  {24, 0}, {25, 1}, {51, 1},    {52, 2},
                     {80, 2}, {81, 2}, {-1, 0}, {100000, 2}}; // past the last page: the last
    for (const PagedUnit &unit : PagedUnits) {
        SCOPED_TRACE(unit.prefix);
        unit.setFolder(dir.str());
        EXPECT_THROW(unit.pageOfLine(0), DataError) << "no page table";
        WriteBytes(File(unit.prefix, "PDB"), Ranges({{0, 24}, {25, 51}, {52, 80}}));
        for (const auto &c : lineCases)
            EXPECT_EQ(unit.pageOfLine(c.line), c.page) << "line " << c.line;
        // Page 1 is the first record, the one pageOfLine calls page 0.
        EXPECT_EQ(unit.pageLines(1), (PageRange{0, 24}));
        EXPECT_EQ(unit.pageLines(2), (PageRange{25, 51}));
        EXPECT_EQ(unit.pageLines(3), (PageRange{52, 80}));
        // Pages next to the valid range 1 to 3 throw; they are not moved to the nearest page as
        // lines are.
        for (int page : {0, 4, -1})
            EXPECT_THROW(unit.pageLines(page), DataError) << "page " << page;

        // The file exists but has no pages, so there is no nearest page to fall back on and both
        // functions must throw.
        WriteBytes(File(unit.prefix, "PDB"), "");
        EXPECT_THROW(unit.pageOfLine(0), DataError) << "a table with no pages";
        EXPECT_THROW(unit.pageLines(1), DataError);
    }
}

TEST(SingleBookLibrary, ReadsBackWhatTheWriterWrote) {
    TempDir root;
    const writer::Library library = SmallLibrary();
    writer::WriteLibrary(root.path(), library);
    const std::string others = (root / "others").string();
    // The pairs hold references, so the library has to stay alive as long as they are used.
    const std::pair<const BookUnit &, const writer::SingleBook &> books[] = {
        {Units[0], *library.milindapanha},
        {Units[1], *library.visuddhimagga},
        {Units[2], *library.buddhadhamma}};
    for (const auto &[unit, book] : books) {
        SCOPED_TRACE(unit.prefix);
        unit.setFolder(others);
        EXPECT_EQ(unit.loadText(), book.text);
        EXPECT_EQ(unit.loadContents(), book.contents);
        for (std::size_t h = 0; h < book.headingLines.size(); ++h)
            EXPECT_EQ(unit.headingLine(static_cast<int>(h)), book.headingLines[h]);
    }
    wisutproc::SetFolder(others);
    const std::vector<PageRange> &pages = library.visuddhimagga->pages;
    // The same page is p for PageOfLine and p + 1 for PageLines. Every line of every page is
    // tried, so a wrong border shows up wherever it is.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(wisutproc::PageLines(static_cast<int>(p + 1)), pages[p]);
        // Fatal, so that one shifted page does not report a failure for each of its lines.
        for (int line = pages[p].first; line <= pages[p].last; ++line)
            ASSERT_EQ(wisutproc::PageOfLine(line), static_cast<int>(p)) << "line " << line;
    }
}

TEST(ChantBooks, PatimokkhaBookNamesItsMemberWithTheSpellingStoredInTheArchive) {
    const chant::ChantBook *book = chant::ChantBookAt(2);
    // Fatal, because the pointer is dereferenced from here on.
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->archive, "others/patimok.pak");
    // The member is spelt with ต and the title below with ฏ, so the one cannot be derived from the
    // other.
    EXPECT_EQ(book->member, Tis("ปาติโมกข์หน้าที่"));
    // The code page uses one byte for each character, vowel and tone marks included, so the 16
    // characters take 16 bytes.
    EXPECT_EQ(book->member.size(), 16u);
    EXPECT_EQ(book->title, Tis("บทสวด : ปาฏิโมกข์"));
}

TEST(ChantBooks, ThereAreExactlyFourBooksWithFullLengthMemberNames) {
    std::vector<std::string> archives;
    for (int index = 0; index < chant::ChantBookCount; ++index) {
        const chant::ChantBook *book = chant::ChantBookAt(index);
        ASSERT_NE(book, nullptr) << index;
        EXPECT_EQ(book->member.size(), 16u) << index;
        archives.push_back(book->archive);
    }
    // adjacent_find compares neighbours only, so the names are sorted first to bring equal ones
    // together. Reaching the end means that no two books share an archive.
    std::sort(archives.begin(), archives.end());
    EXPECT_EQ(std::adjacent_find(archives.begin(), archives.end()), archives.end());
    // Index 4 is the first one past the end, which ties the list to exactly four books.
    EXPECT_EQ(chant::ChantBookAt(4), nullptr);
    EXPECT_EQ(chant::ChantBookAt(-1), nullptr);
}

TEST(ChantBooks, ReadChantBookReadsTheBooksMemberFromItsArchive) {
    TempDir root;
    const chant::ChantBook &book = *chant::ChantBookAt(2);
    // Without the archive the read throws; without the member in an existing archive, as at the
    // end of this test, it gives an empty text.
    EXPECT_THROW(chant::ReadChantBook(root.str(), book), DataError);

    const std::string text = Tis("นะโม ตัสสะ\r\nปาฏิโมกข์\r\n");
    // A decoy spelt with ฏ, as the title is, must not be taken for the member.
    WriteArchive(root / "others" / "patimok.pak",
                 {{Tis("ปาฏิโมกข์หน้าที่"), "decoy"}, {book.member, text}});
    EXPECT_EQ(chant::ReadChantBook(root.str(), book), text);

    WriteArchive(root / "others" / "patimok.pak", {{Tis("ปาฏิโมกข์หน้าที่"), "decoy"}});
    EXPECT_EQ(chant::ReadChantBook(root.str(), book), "");
}

TEST(ChantBooks, ReadsBackWhatTheWriterWrote) {
    TempDir root;
    const writer::Library library = SmallLibrary();
    writer::WriteLibrary(root.path(), library);
    // Chant k of the library has to come back as book k, so both lists must keep the same order.
    for (std::size_t k = 0; k < library.chants.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(chant::ReadChantBook(root.str(), *chant::ChantBookAt(static_cast<int>(k))),
                  library.chants[k].text);
    }
}

} // namespace
} // namespace palora::test
