// The Tipitaka and Atthakatha volumes: texts, headings, pages, page headers and items, through
// the units tipiproc and attaproc.
#include "core/data/attaproc.h"
#include "core/data/canonvolume.h"
#include "core/data/dataerror.h"
#include "core/data/tipiproc.h"
#include "tests/core/data/datafixtures.h"
#include "tests/support/fixturelibrary.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

namespace palora::test {
namespace {

using canon::PageRange;

// Pads to at least two digits, as member names need: 7 gives "07" and 12 stays "12".
std::string VolumeDigits(int volume) { return (volume < 10 ? "0" : "") + std::to_string(volume); }

// What differs between the two collections: file names and the unit's functions.
struct CanonUnit {
    // Becomes part of the generated test name, so it must be unique among the units and hold only
    // letters, digits or underscores.
    const char *name;
    const char *archivePrefix; // "TP" + "PDB.PAK"
    const char *memberPrefix;  // "TDAT" + "07.PDB"
    canon::Collection collection;
    // Sets the folder that the functions below read from. They take only a volume and an index, so
    // this has to be called before them.
    void (*setPath)(std::string_view);
    // No value means that the archive could not be read; an empty text means that it was read but
    // has no member for the volume.
    std::optional<std::string> (*loadText)(int);
    std::optional<std::vector<std::string>> (*loadContents)(int);
    // Takes (volume, heading), with headings counted from 0, and gives 0 where there is no entry.
    int (*headingLine)(int, int);
    // Takes (volume, line) and gives a page counted from 0, unlike pageToLine, whose pages count
    // from 1.
    int (*lineToPage)(int, int);
    // Takes (volume, page) and gives the page's first line, or -1 where there is no such page.
    int (*pageToLine)(int, int);
};

const CanonUnit Units[] = {
    {"Tipitaka", "TP", "TDAT", canon::Collection::Tipitaka, tipiproc::SetTipiPath,
     tipiproc::LoadTipiText, tipiproc::LoadTipiContents, tipiproc::TipiHeadingLine,
     tipiproc::TipiLineToPage, tipiproc::TipiPageToLine},
    {"Atthakatha", "AT", "ADAT", canon::Collection::Atthakatha, attaproc::SetAttaPath,
     attaproc::LoadAttaText, attaproc::LoadAttaContents, attaproc::AttaHeadingLine,
     attaproc::AttaLineToPage, attaproc::AttaPageToLine},
};

// Runs each test once per row of Units. The path is set before a test writes its archives, so the
// units must open them at the lookup and not when the path is set.
class CanonUnitTest : public ::testing::TestWithParam<CanonUnit> {
protected:
    void SetUp() override { GetParam().setPath(dir.str()); }

    // For Tipitaka, Archive("DAT") is TPDAT.PAK in the test's folder.
    std::filesystem::path Archive(const char *extension) const {
        return dir / (std::string(GetParam().archivePrefix) + extension + ".PAK");
    }
    // For Tipitaka, Member(7, "DAT") is "TDAT07.DAT".
    std::string Member(int volume, const char *extension) const {
        return GetParam().memberPrefix + VolumeDigits(volume) + "." + extension;
    }
    // One archive of the given kind holding one member per (volume, bytes).
    void WriteMembers(const char *extension,
                      const std::vector<std::pair<int, std::string>> &volumes) {
        std::vector<writer::ArchiveMember> members;
        for (const auto &[volume, bytes] : volumes)
            members.push_back({Member(volume, extension), bytes});
        WriteArchive(Archive(extension), members);
    }

    TempDir dir;
};

TEST_P(CanonUnitTest, TextMembersAreNamedWithTwoDigitVolumes) {
    const std::string seven = Tis("เล่ม ๗\r\nบรรทัดสอง\r\n");
    // The decoy carries the unpadded name, "TDAT7.DAT" for Tipitaka. It stands first, so a lookup
    // that forgot the leading zero would return its text for volume 7.
    WriteArchive(Archive("DAT"), {{GetParam().memberPrefix + std::string("7.DAT"), "decoy"},
                                  {Member(7, "DAT"), seven},
                                  {Member(12, "DAT"), "twelve"}});
    EXPECT_EQ(GetParam().loadText(7), seven);
    EXPECT_EQ(GetParam().loadText(12), "twelve");
    EXPECT_EQ(GetParam().loadText(8), std::string()) << "a missing member is an empty text";

    WriteArchive(Archive("TOC"), {{Member(7, "TOC"), Tis("หัวข้อ ๑\r\nหัวข้อ ๒\r\n")}});
    // The final CR LF ends the second heading and starts no third one. Volume 8 gives an empty
    // list, not a missing value, because the archive itself is readable.
    EXPECT_EQ(GetParam().loadContents(7), (std::vector<std::string>{Tis("หัวข้อ ๑"), Tis("หัวข้อ ๒")}));
    EXPECT_EQ(GetParam().loadContents(8), std::vector<std::string>());
}

TEST_P(CanonUnitTest, LoadersGiveNothingWhenTheArchiveCannotBeRead) {
    // Nothing has been written yet, so this is the case of an absent archive; the damaged one
    // follows.
    EXPECT_EQ(GetParam().loadText(1), std::nullopt);
    EXPECT_EQ(GetParam().loadContents(1), std::nullopt);
    // A directory that runs past the end of the file.
    WriteBytes(Archive("DAT"), U32s({5, 0}));
    WriteBytes(Archive("TOC"), U32s({5, 0}));
    EXPECT_EQ(GetParam().loadText(1), std::nullopt);
    EXPECT_EQ(GetParam().loadContents(1), std::nullopt);
}

// These functions return a plain int in which 0 and -1 already stand for ordinary answers, so a
// missing archive has to be told by an exception.
TEST_P(CanonUnitTest, LookupsThrowWhenTheArchiveIsMissing) {
    const CanonUnit &unit = GetParam();
    EXPECT_THROW(unit.headingLine(1, 0), DataError);
    EXPECT_THROW(unit.lineToPage(1, 0), DataError);
    EXPECT_THROW(unit.pageToLine(1, 1), DataError);
}

TEST_P(CanonUnitTest, HeadingLinesAreUnsigned16BitEntries) {
    // 0, 298, 65535 and one stray byte that makes no entry.
    WriteMembers("TDB", {{1, std::string("\x00\x00\x2A\x01\xFF\xFF\x05", 7)}});
    // Heading 2 must come back as 65535 and not as -1. Heading 3 would begin at the stray byte 05
    // and reads as 0, the same as an index out of range or a volume without a member.
    const struct {
        int volume, heading, line;
    } cases[] = {{1, 0, 0},  {1, 1, 298},  {1, 2, 65535}, {1, 3, 0},
                 {1, -1, 0}, {1, 1000, 0}, {2, 0, 0}}; // volume 2 has no member
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " heading " << c.heading);
        EXPECT_EQ(GetParam().headingLine(c.volume, c.heading), c.line);
    }
}

// A record takes 8 bytes, and the count is the size divided by 8, rounded to the nearest whole
// number with halves going to the even one. So 12 bytes (1.5) make 2 records, 20 (2.5) also make
// 2, 28 (3.5) make 4 and 36 (4.5) still 4.
TEST_P(CanonUnitTest, PageRecordCountRoundsHalfToEven) {
    // Record i starts at line 100 (i + 1); each size cuts the same table.
    std::vector<PageRange> full;
    // Eight records are 64 bytes, more than the longest cut of 44, so each substr below gets its
    // full length.
    for (int i = 0; i < 8; ++i)
        full.push_back({100 * (i + 1), 100 * (i + 1) + 50});
    const struct {
        std::size_t bytes;
        int records;
    } cases[] = {{0, 0},  {4, 0},  {5, 1},  {8, 1},  {11, 1}, {12, 2}, {13, 2},
                 {16, 2}, {20, 2}, {24, 3}, {28, 4}, {36, 4}, {44, 6}};
    std::vector<std::pair<int, std::string>> volumes;
    // Case i becomes volume i + 1, which lets one archive hold all the sizes.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        volumes.push_back({static_cast<int>(i + 1), Ranges(full).substr(0, cases[i].bytes)});
    WriteMembers("PDB", volumes);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int volume = static_cast<int>(i + 1);
        const int records = cases[i].records;
        SCOPED_TRACE(testing::Message() << cases[i].bytes << " bytes");
        EXPECT_EQ(canon::ReadPageRanges(dir.str(), GetParam().collection, volume).size(),
                  static_cast<std::size_t>(records));
        // A count is rounded up only when at least 4 bytes of the last record are there. Its first
        // line is therefore whole, and can be checked even where its last line is cut.
        if (records > 0) {
            EXPECT_EQ(GetParam().pageToLine(volume, records), 100 * records);
        }
        EXPECT_EQ(GetParam().pageToLine(volume, records + 1), -1);
    }
}

// Numbers are stored low byte first, so a cut takes away the high bytes. With 5 bytes, 101
// survives in its single low byte; with 12, the second record keeps 200 and its last line reads as
// 0.
TEST_P(CanonUnitTest, MissingBytesOfAPartialRecordReadAsZero) {
    const std::string table = Ranges({{100, 101}, {200, 7}, {300, 0x0A0B0C0D}, {400, 0x7FFF}});
    WriteMembers("PDB", {{1, table.substr(0, 5)},    // (100, low byte of 101)
                         {2, table.substr(0, 12)},   // (200, 0)
                         {3, table.substr(0, 13)},   // (200, 7)
                         {4, table.substr(0, 28)}}); // (400, 0)
    const auto pages = [&](int volume) {
        return canon::ReadPageRanges(dir.str(), GetParam().collection, volume);
    };
    EXPECT_EQ(pages(1), (std::vector<PageRange>{{100, 101}}));
    EXPECT_EQ(pages(2), (std::vector<PageRange>{{100, 101}, {200, 0}}));
    EXPECT_EQ(pages(3), (std::vector<PageRange>{{100, 101}, {200, 7}}));
    EXPECT_EQ(pages(4).back(), (PageRange{400, 0}));
    // The cut record still counts as a page: 28 bytes make 4 records, and the fourth has its first
    // line whole.
    EXPECT_EQ(GetParam().pageToLine(4, 4), 400);
}

struct LineToPageCase {
    const char *rule;
    // Packed into a volume's table and also handed directly to LineToPageIn.
    std::vector<PageRange> pages;
    // Pairs of a line and the page expected for it, counted from 0.
    std::vector<std::pair<int, int>> linePage;
};

const LineToPageCase LineToPageCases[] = {
    {"contiguous pages",
     {{5, 9}, {10, 19}, {20, 29}, {30, 39}},
     {{-5, 0}, {0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {39, 3}, {40, 3}, {100000, 3}}},
    {"a line in a gap is on the last page", {{0, 9}, {20, 29}, {30, 39}}, {{15, 2}, {25, 1}}},
    {"a record whose last line is 0 is never matched",
     {{0, 0}, {0, 0}, {0, 10}, {11, 20}},
     {{0, 2}, {5, 2}, {11, 3}, {-1, 3}}},
    {"overlapping records: the first wins", {{0, 9}, {10, 30}, {20, 40}}, {{25, 1}, {35, 2}}},
    {"one record", {{0, 9}}, {{5, 0}, {100, 0}}},
    {"no records", {}, {{0, 0}, {5, 0}}},
};

TEST_P(CanonUnitTest, LineToPage) {
    std::vector<std::pair<int, std::string>> volumes;
    for (std::size_t i = 0; i < std::size(LineToPageCases); ++i)
        volumes.push_back({static_cast<int>(i + 1), Ranges(LineToPageCases[i].pages)});
    WriteMembers("PDB", volumes);

    for (std::size_t i = 0; i < std::size(LineToPageCases); ++i) {
        const LineToPageCase &c = LineToPageCases[i];
        const int volume = static_cast<int>(i + 1);
        for (const auto &[line, page] : c.linePage) {
            SCOPED_TRACE(testing::Message() << c.rule << ", line " << line);
            // The same question goes through the archive and then straight to the rule, so a
            // failure of the first alone points to the reading of the table.
            EXPECT_EQ(GetParam().lineToPage(volume, line), page);
            EXPECT_EQ(canon::LineToPageIn(c.pages, line), page);
        }
    }
    // A volume without a member has no pages.
    EXPECT_EQ(GetParam().lineToPage(static_cast<int>(std::size(LineToPageCases)) + 1, 7), 0);
}

TEST_P(CanonUnitTest, PageToLineGivesTheFirstLineOfPagesOneToN) {
    // Volume 3 is the archive's only member, so it has to be found by its name and not by its
    // position.
    WriteMembers("PDB", {{3, Ranges({{5, 9}, {10, 19}, {20, 29}})}});
    const struct {
        int page, line;
    } cases[] = {{1, 5}, {2, 10}, {3, 20}, {0, -1}, {4, -1}, {-1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        EXPECT_EQ(GetParam().pageToLine(3, c.page), c.line);
    }
    EXPECT_EQ(GetParam().pageToLine(4, 1), -1) << "a volume without a member has no pages";
}

INSTANTIATE_TEST_SUITE_P(Collections, CanonUnitTest, ::testing::ValuesIn(Units),
                         [](const auto &unit) { return std::string(unit.param.name); });

TEST(AttaPageHeader, IsTheHeaderLineOfTheLinesPage) {
    TempDir dir;
    attaproc::SetAttaPath(dir.str());
    // Volume 3 gets pages here but no member in the header archive below, so its page is found and
    // its header is empty.
    WriteArchive(dir / "ATPDB.PAK", {{"ADAT01.PDB", Ranges({{0, 9}, {10, 19}, {20, 29}, {30, 39}})},
                                     {"ADAT02.PDB", Ranges({{0, 9}, {10, 19}})},
                                     {"ADAT03.PDB", Ranges({{0, 9}, {10, 19}})}});
    // Volume 1 shows that a bare CR ends a header as CR LF does. Volume 2 needs its length of 9
    // spelled out, or the string would stop at its zero byte.
    WriteArchive(dir / "ATPHD.PAK", {{"ADAT01.PHD", Tis("หัวหน้า ๑\r\nหัวหน้า ๒\rหัวหน้า ๓\r\n")},
                                     {"ADAT02.PHD", std::string("P0\r\n\0P1\r\n", 9)}});
    const struct {
        int volume, line;
        std::string header;
    } cases[] = {
        {1, 5, Tis("หัวหน้า ๑")},
        {1, 15, Tis("หัวหน้า ๒")},
        {1, 25, Tis("หัวหน้า ๓")},
        {1, 35, ""},   // page 3 has no header line
        {1, 1000, ""}, // past every page: the last page
        {2, 5, "P0"},
        {2, 15, ""}, // a zero byte ends the headers
        {3, 5, ""},  // no member
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " line " << c.line);
        EXPECT_EQ(attaproc::AttaPageHeader(c.volume, c.line), c.header);
    }
    // Headers were read from this archive just before, so the throw also shows that a lookup does
    // not answer from an earlier read.
    std::filesystem::remove(dir / "ATPHD.PAK");
    EXPECT_THROW(attaproc::AttaPageHeader(1, 5), DataError);
}

// The item table: one block of 2600 (first, last) u16 pairs per volume.
class TipiItemTest : public ::testing::Test {
protected:
    // Items count from 1 and take 4 bytes each: item 4 starts at byte 12 and item 2600 at 10396,
    // the last slot. Replacing 4 bytes by 4 keeps the block at its full length, on which the place
    // of the next volume depends.
    static void Put(std::string &block, int item, std::uint16_t first, std::uint16_t last) {
        block.replace(static_cast<std::size_t>(item - 1) * 4, 4, U16s({first, last}));
    }

    void SetUp() override {
        // 2600 slots of 4 bytes. The zero fill makes each slot that is not put an empty one, (0,
        // 0).
        std::string one(10400, '\0');
        Put(one, 1, 0, 9);
        Put(one, 2, 10, 19);
        Put(one, 4, 20, 29); // item 3 is an empty slot
        // These lines lie above 32767, so a reader that took them as signed would miss them.
        Put(one, 2600, 60000, 60010);
        std::string two(10400, '\0');
        Put(two, 1, 5, 9);
        Put(two, 3, 0, 4); // after the empty slot 2
        // Only 6 bytes of this block reach the file: item 1 whole, and the first line of item 2
        // without its last.
        std::string three(10400, '\0');
        Put(three, 1, 5, 9);
        Put(three, 2, 10, 19);
        // Volume 3's block is cut in the middle of item 2; volume 4 has none.
        WriteBytes(dir / "TPNDB.PAK", one + two + three.substr(0, 6));
        tipiproc::SetTipiPath(dir.str());
    }

    TempDir dir;
};

TEST_F(TipiItemTest, LineToItemIsTheFirstRangeHoldingTheLine) {
    const struct {
        int volume, line, item;
    } cases[] = {
        {1, 0, 1},
        {1, 9, 1},
        {1, 10, 2},
        {1, 25, 4},
        {1, 30, 0},
        {1, -1, 0},
        {1, 60005, 2600},
        {1, 60010, 2600},
        {1, 60011, 0},
        // Empty slots match line 0.
        {2, 0, 2},
        {2, 3, 3},
        {2, 7, 1},
        // The cut record reads as an empty slot.
        {3, 7, 1},
        {3, 0, 2},
        {3, 12, 0},
        // Past the end of the file: every slot empty.
        {4, 0, 1},
        {4, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " line " << c.line);
        EXPECT_EQ(tipiproc::TipiLineToItem(c.volume, c.line), c.item);
    }
}

// What the reading view names: the holding item, else the next, else the last; empty slots are
// no items here, not even at line 0.
TEST_F(TipiItemTest, ItemNamedAtIsTheHoldingOrTheNextOrTheLastItem) {
    const struct {
        int volume, line, item;
    } cases[] = {
        {1, 0, 1}, {1, 25, 4}, {1, 30, 2600}, {1, 60011, 2600}, {1, -1, 1}, {2, 0, 3},
        {2, 7, 1}, {2, 12, 1}, {3, 0, 1},     {3, 12, 1},       {4, 0, 0},  {4, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " line " << c.line);
        EXPECT_EQ(tipiproc::TipiItemNamedAt(c.volume, c.line), c.item);
    }
}

TEST_F(TipiItemTest, ItemLinesIsTheRawRecord) {
    // The first line sits in the low 16 bits and the last in the high 16: (10, 19) is 10 + 19 *
    // 65536 = 1245194. The parameters are 32 bits unsigned because 60010 shifted by 16 would not
    // fit a signed int.
    const auto record = [](std::uint32_t first, std::uint32_t last) { return first | last << 16; };
    // Item 2601 of volume 1 would lie at byte 10400, which is item 1 of volume 2, so the item
    // number must be checked before the offset is used. A record cut short gives 0 as a whole, not
    // the half that is there.
    const struct {
        int volume, item;
        std::uint32_t lines;
    } cases[] = {
        {1, 1, record(0, 9)},
        {1, 2, record(10, 19)},
        {1, 3, 0},
        {1, 2600, record(60000, 60010)},
        {1, 0, 0},
        {1, 2601, 0},
        {1, -1, 0},
        {2, 1, record(5, 9)}, // at 10400
        {3, 1, record(5, 9)},
        {3, 2, 0}, // cut short
        {4, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " item " << c.item);
        EXPECT_EQ(tipiproc::TipiItemLines(c.volume, c.item), c.lines);
    }
}

TEST_F(TipiItemTest, MissingTableThrows) {
    // A missing file throws, whereas a file that is merely too short reads as empty slots, as
    // volume 4 does above.
    std::filesystem::remove(dir / "TPNDB.PAK");
    EXPECT_THROW(tipiproc::TipiLineToItem(1, 0), DataError);
    EXPECT_THROW(tipiproc::TipiItemLines(1, 1), DataError);
}

// Every lookup over every line of volumes the writer made, against the library in memory.
TEST(CanonLibrary, ReadsBackWhatTheWriterWrote) {
    TempDir root;
    const writer::Library library = SmallLibrary();
    writer::WriteLibrary(root.path(), library);
    const std::string bible = (root / "bible").string();
    tipiproc::SetTipiPath(bible);
    attaproc::SetAttaPath(bible);

    // Pages go into pageToLine counted from 1 and come out of lineToPage counted from 0. The
    // library's pages must not overlap, since the first match would win. A failed ASSERT leaves
    // only this lambda, and the test goes on with the next check.
    const auto checkPages = [](const writer::CanonVolume &volume, int number,
                               int (*lineToPage)(int, int), int (*pageToLine)(int, int)) {
        for (std::size_t p = 0; p < volume.pages.size(); ++p) {
            EXPECT_EQ(pageToLine(number, static_cast<int>(p + 1)), volume.pages[p].first);
            for (int line = volume.pages[p].first; line <= volume.pages[p].last; ++line)
                ASSERT_EQ(lineToPage(number, line), static_cast<int>(p)) << "line " << line;
        }
    };
    for (std::size_t i = 0; i < library.tipitaka.size(); ++i) {
        const writer::CanonVolume &volume = library.tipitaka[i];
        const int number = static_cast<int>(i + 1);
        SCOPED_TRACE(testing::Message() << "Tipitaka volume " << number);
        EXPECT_EQ(tipiproc::LoadTipiText(number), volume.text);
        EXPECT_EQ(tipiproc::LoadTipiContents(number), volume.contents);
        for (std::size_t h = 0; h < volume.headingLines.size(); ++h)
            EXPECT_EQ(tipiproc::TipiHeadingLine(number, static_cast<int>(h)),
                      volume.headingLines[h]);
        checkPages(volume, number, tipiproc::TipiLineToPage, tipiproc::TipiPageToLine);
        // Walks each line of each item. Items that shared a line would fail here, because the
        // lookup gives the first of them.
        for (std::size_t item = 0; item < volume.items.size(); ++item) {
            const writer::ItemRange range = volume.items[item];
            EXPECT_EQ(tipiproc::TipiItemLines(number, static_cast<int>(item + 1)),
                      range.first | std::uint32_t{range.last} << 16);
            for (int line = range.first; line <= range.last; ++line)
                ASSERT_EQ(tipiproc::TipiLineToItem(number, line), static_cast<int>(item + 1));
        }
    }
    for (std::size_t i = 0; i < library.atthakatha.size(); ++i) {
        const writer::CanonVolume &volume = library.atthakatha[i];
        const int number = static_cast<int>(i + 1);
        SCOPED_TRACE(testing::Message() << "Atthakatha volume " << number);
        EXPECT_EQ(attaproc::LoadAttaText(number), volume.text);
        EXPECT_EQ(attaproc::LoadAttaContents(number), volume.contents);
        checkPages(volume, number, attaproc::AttaLineToPage, attaproc::AttaPageToLine);
        // Asks at the last line of each page, where a page boundary off by one would fetch the
        // next page's header. The volume needs a header for each of its pages.
        for (std::size_t p = 0; p < volume.pages.size(); ++p)
            EXPECT_EQ(attaproc::AttaPageHeader(number, volume.pages[p].last),
                      volume.pageHeaders[p]);
    }
}

} // namespace
} // namespace palora::test
