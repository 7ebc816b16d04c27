// The library source format: what a hand-prepared file becomes, and how a bad one is refused.
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarysource.h"

#include <gtest/gtest.h>

namespace palora::writer {
namespace {

using canon::Collection;
using canon::PageRange;
using test::Tis;
using namespace std::string_view_literals;

TEST(LibrarySource, TipitakaVolumeGetsItsHeadingsPagesItemsAndLinks) {
    const ParsedCanonVolume parsed = ParseCanonSource("@name พระวินัยปิฎก เล่ม ๑\n"
                                                      "@# a comment line\n"
                                                      "@heading เวรัญชกัณฑ์\n"
                                                      "@page 1\n"
                                                      "@item 1\n"
                                                      "@link 1 3\n"
                                                      "[๑] เตน สมเยน\n"
                                                      "\tพุทโธ ภควา\n"
                                                      "@item 2\n"
                                                      "[๒] อถ โข\r\n"
                                                      "@page 2\n"
                                                      "@heading สิกขาบท\n"
                                                      "@@ not a marker\n"
                                                      "\n",
                                                      "t/01.txt", Collection::Tipitaka);
    const CanonVolume &volume = parsed.volume;
    EXPECT_EQ(volume.name, Tis("พระวินัยปิฎก เล่ม ๑"));
    // Line ends become CR LF whichever way the source wrote them, the doubled @ shrinks to one,
    // and the blank last line is kept as a text line.
    EXPECT_EQ(volume.text,
              Tis("[๑] เตน สมเยน\r\n\tพุทโธ ภควา\r\n[๒] อถ โข\r\n") + "@ not a marker\r\n\r\n");
    EXPECT_EQ(volume.contents, (std::vector<std::string>{Tis("เวรัญชกัณฑ์"), Tis("สิกขาบท")}));
    EXPECT_EQ(volume.headingLines, (std::vector<std::uint16_t>{0, 3}));
    EXPECT_EQ(volume.pages, (std::vector<PageRange>{{0, 2}, {3, 4}}));
    EXPECT_EQ(volume.items, (std::vector<ItemRange>{{0, 1}, {2, 4}}));
    ASSERT_EQ(parsed.links.size(), 1u);
    // A link starts from the item it stands under, here item 1, and its two numbers are the volume
    // and page it leads to.
    EXPECT_EQ(parsed.links[0].from, 1);
    EXPECT_EQ(parsed.links[0].target, (LinkTarget{1, 3}));
    // The line is counted in the source file from 1, with comments and markers included, so that a
    // link to a page that does not exist can still be reported at its marker later on.
    EXPECT_EQ(parsed.links[0].line, 6);
}

// Page numbers may be skipped in a commentary volume. The page table is indexed by page number
// minus one, so the skipped pages need slots of their own.
TEST(LibrarySource, AtthakathaHeadersRunOnAndMissingFirstPagesStayEmpty) {
    const ParsedCanonVolume parsed = ParseCanonSource("@name อรรถกถา\n"
                                                      "@page 3\n"
                                                      "@header สมันตปาสาทิกา\n"
                                                      "a\n"
                                                      "b\n"
                                                      "@page 4\n"
                                                      "c\n"
                                                      "@page 6\n"
                                                      "@header ภาค ๒\n"
                                                      "@link 2 7\n"
                                                      "d\n",
                                                      "a/01.txt", Collection::Atthakatha);
    const CanonVolume &volume = parsed.volume;
    EXPECT_EQ(volume.pages,
              (std::vector<PageRange>{{0, 0}, {0, 0}, {0, 1}, {2, 2}, {0, 0}, {3, 3}}));
    // A header stays in force until the next one: page 4 repeats that of page 3, and page 6 brings
    // its own.
    EXPECT_EQ(volume.pageHeaders, (std::vector<std::string>{"", "", Tis("สมันตปาสาทิกา"),
                                                            Tis("สมันตปาสาทิกา"), "", Tis("ภาค ๒")}));
    ASSERT_EQ(parsed.links.size(), 1u);
    // In this collection the link starts from a page, so from is the 6 of @page 6 and not an item
    // number.
    EXPECT_EQ(parsed.links[0].from, 6);
    EXPECT_TRUE(volume.items.empty());
}

// The three smaller formats share the line rules of the canon volumes but accept different
// markers, so each gets a short source of its own.
TEST(LibrarySource, SingleBooksAndChantsAndEncyclopedia) {
    const SingleBook wisut = ParseSingleBookSource("@page 1\n@heading ศีลนิเทศ\na\nb\n@page 2\nc\n",
                                                   "wisut.txt", singlebook::Book::Visuddhimagga);
    EXPECT_EQ(wisut.pages, (std::vector<PageRange>{{0, 1}, {2, 2}}));
    EXPECT_EQ(wisut.headingLines, (std::vector<std::uint16_t>{0}));

    const ChantBook chant = ParseChantSource("@name ปาฏิโมกข์\nนะโม\n", "chant/3.txt");
    EXPECT_EQ(chant.listName, Tis("ปาฏิโมกข์"));
    EXPECT_EQ(chant.text, Tis("นะโม\r\n"));

    // The blank line before the first entry is ignored, and the blank lines that separate two
    // entries do not become part of the first article.
    const auto entries = ParseEncyclopediaSource("\n@entry กรรม\nกรรม คือ การกระทำ\n\n\n"
                                                 "@entry ธรรม\nธรรม\nบรรทัดสอง\n",
                                                 "encyclopedia.txt");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].headword, Tis("กรรม"));
    EXPECT_EQ(entries[0].article, Tis("กรรม คือ การกระทำ\r\n"));
    EXPECT_EQ(entries[1].article, Tis("ธรรม\r\nบรรทัดสอง\r\n"));
}

// Selects the parser, and for the canon and the single books also the collection or book, because
// the same marker can be valid in one and refused in another.
enum class Target { Tipitaka, Atthakatha, Milindapanha, Visuddhimagga, Chant, Encyclopedia };

struct BadSource {
    Target target;
    // A view with a length, not a C string: the sources with a zero byte use the sv suffix, and
    // without it they would end at that byte and never show the fault.
    std::string_view source;
    int line; // 0: a fault of the whole file
    const char *message;
};

// Parsed results are dropped, since only the exception matters here. The file name is the same
// throughout so that the test can check it was passed on.
void Parse(Target target, std::string_view source) {
    switch (target) {
    case Target::Tipitaka: ParseCanonSource(source, "f.txt", Collection::Tipitaka); return;
    case Target::Atthakatha: ParseCanonSource(source, "f.txt", Collection::Atthakatha); return;
    case Target::Milindapanha:
        ParseSingleBookSource(source, "f.txt", singlebook::Book::Milindapanha);
        return;
    case Target::Visuddhimagga:
        ParseSingleBookSource(source, "f.txt", singlebook::Book::Visuddhimagga);
        return;
    case Target::Chant: ParseChantSource(source, "f.txt"); return;
    case Target::Encyclopedia: ParseEncyclopediaSource(source, "f.txt"); return;
    }
}

TEST(LibrarySource, MalformedSourcesNameTheFileAndLine) {
    const BadSource cases[] = {
        {Target::Tipitaka, "text\n", 0, "no @name"},
        {Target::Tipitaka, "@name a\n@name b\nx\n", 2, "twice"},
        {Target::Tipitaka, "@name a|b\nx\n", 1, "\"|\""},
        {Target::Tipitaka, "@name a\n@page 1\nx\n@page 1\ny\n", 4, "does not come after"},
        {Target::Tipitaka, "@name a\n@page 1\n@page 2\nx\n", 3, "page 1 has no lines"},
        {Target::Tipitaka, "@name a\n@item 2\nx\n@item 1\ny\n", 4, "does not come after"},
        {Target::Tipitaka, "@name a\n@item 2601\nx\n", 2, "1 to 2600"},
        {Target::Tipitaka, "@name a\n@item x\nx\n", 2, "whole number"},
        {Target::Tipitaka, "@name a\n@link 1\nx\n", 2, "two whole numbers"},
        {Target::Tipitaka, "@name a\n@link 1 2\nx\n", 2, "must follow an @item"},
        {Target::Tipitaka, "@name a\n@header h\nx\n", 2, "no meaning"},
        {Target::Tipitaka, "@name a\nx\n@heading h\n", 3, "no text line after it"},
        {Target::Tipitaka, "@name a\n@chapter h\nx\n", 2, "unknown marker @chapter"},
        {Target::Tipitaka, "@name a\nx\n@page 2\ny\n", 3, "start the text with @page"},
        {Target::Tipitaka, "@name a\n@page 2\nx\n@page 3\ny\n", 0, "only the first text line"},
        {Target::Tipitaka, "@name a\nok\nzero\xE2\x80\x8Bwidth\n", 3, "U+200B"},
        {Target::Tipitaka, "@name a\n@item 1\nx\n@item 2\ny\n", 0,
         "cannot tell from an empty slot"},
        {Target::Tipitaka, "@name a\nbad \xC3\n", 2, "not valid UTF-8"},
        {Target::Tipitaka, "@name a\n@heading\nx\n", 2, "needs a text"},
        // The page table grows to the number given: a page far out took gigabytes.
        {Target::Tipitaka, "@name a\n@page 65536\nx\n", 2, "1 to 65535"},
        // A CR or a zero byte inside a line would move every line or list entry after it.
        {Target::Tipitaka, "@name a\none\rtwo\n", 2, "carriage return"},
        {Target::Tipitaka, "@name a\n@heading h\rh\nx\n", 2, "carriage return"},
        {Target::Atthakatha, "@name a\n@page 1\n@header h\rh\nx\n", 3, "carriage return"},
        {Target::Tipitaka, "@name a\0b\nx\n"sv, 1, "U+0000"},
        {Target::Visuddhimagga, "@heading a\0b\nx\n"sv, 1, "U+0000"},
        {Target::Encyclopedia, "@entry a\0b\nx\n"sv, 1, "U+0000"},
        {Target::Atthakatha, "@name a\n@item 1\nx\n", 2, "no meaning"},
        {Target::Atthakatha, "@name a\n@link 1 1\nx\n", 2, "must follow a @page"},
        {Target::Milindapanha, "@page 1\nx\n", 1, "blocks of 25 lines"},
        {Target::Visuddhimagga, "@page 1\nx\n@page 3\ny\n", 3, "expected page 2"},
        {Target::Chant, "x\n", 0, "no @name"},
        {Target::Chant, "@name a\n@heading b\nx\n", 2, "no meaning"},
        {Target::Encyclopedia, "orphan text\n@entry a\nx\n", 1, "before the first @entry"},
        {Target::Encyclopedia, "@entry a\n@page 1\nx\n", 2, "no meaning"},
    };
    for (const BadSource &bad : cases) {
        SCOPED_TRACE(bad.source);
        try {
            Parse(bad.target, bad.source);
            // Runs only when the parser returned without an exception, so a fault that slips
            // through fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const SourceError &error) {
            // File, line and message are checked separately, because an error with the right words
            // at the wrong line would send an editor to the wrong place.
            EXPECT_EQ(error.file(), "f.txt");
            EXPECT_EQ(error.line(), bad.line);
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos)
                << error.what();
        }
    }
}

TEST(LibrarySource, ItemsPastTheSixteenBitTableAreRefused) {
    std::string source = "@name a\n";
    for (int line = 0; line < 65536; ++line)
        source += "x\n";
    source += "@item 1\ny\n";
    try {
        ParseCanonSource(source, "f.txt", Collection::Tipitaka);
        ADD_FAILURE() << "accepted";
    } catch (const SourceError &error) {
        EXPECT_EQ(error.line(), 65538);
    }
}

// Gives each test a source folder of its own, as the framework builds a new fixture object for
// every test.
class SourceFolder : public ::testing::Test {
protected:
    // The name may contain a subfolder such as tipitaka/01.txt. The tests do not create that
    // folder first.
    void write(const std::string &name, std::string_view text) {
        test::WriteBytes(m_dir / name, text);
    }
    test::TempDir m_dir;
};

// Each side gives one link and the reader adds its reverse. The sources are chosen so that both
// maps end up with one entry of their own and one derived from the other side.
TEST_F(SourceFolder, LinksServeBothDirectionsUnlessTheOtherSideGivesItsOwn) {
    write("tipitaka/01.txt", "@name T1\ntitle\n@item 1\n@link 1 2\na\n@item 2\nb\n@item 3\nc\n");
    write("atthakatha/01.txt", "@name A1\n@page 1\nx\n@page 2\ny\n@page 3\n@link 1 3\nz\n");
    const Library library = ReadLibrarySource(m_dir.path());
    // Keys and values are pairs of volume and number. Item 1 leads to page 2 by its own @link, and
    // item 3 leads to page 3 only because that page links to it.
    EXPECT_EQ(library.tipitakaLinks, (LinkMap{{{1, 1}, {1, 2}}, {{1, 3}, {1, 3}}}));
    // The same two links seen from the commentary: page 2 gets its entry from item 1's link, page
    // 3 from its own. Page 1 is linked by neither side and has no entry.
    EXPECT_EQ(library.atthakathaLinks, (LinkMap{{{1, 2}, {1, 1}}, {{1, 3}, {1, 3}}}));
}

// Covers faults that show only when the folder is seen as a whole, such as links to pages or items
// that do not exist, gaps in the numbering and file names that do not fit.
TEST_F(SourceFolder, FolderFaultsNameTheFile) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string file;
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"tipitaka/01.txt", "@name a\ntitle\n@item 1\n@link 1 9\nx\n"},
          {"atthakatha/01.txt", "@name b\n@page 1\ny\n"}},
         "tipitaka/01.txt",
         4,
         "has no page 9"},
        {{{"atthakatha/01.txt", "@name b\n@page 1\n@link 2 1\ny\n"}},
         "atthakatha/01.txt",
         3,
         "Tipitaka volume 2 has no item 1"},
        {{{"tipitaka/01.txt", "@name a\nx\n"}, {"tipitaka/03.txt", "@name c\nx\n"}},
         "tipitaka",
         0,
         "volume 2 is missing"},
        {{{"tipitaka/first.txt", "@name a\nx\n"}}, "tipitaka/first.txt", 0, "volume number"},
        {{{"milinda.txt", "x\n"}}, "milinda.txt", 0, "not a file of the library source"},
        {{{"chant/1.txt", "@name a\nx\n"}, {"chant/5.txt", "@name a\nx\n"}},
         "chant",
         0,
         "volume 2 is missing"},
    };
    for (const Case &c : cases) {
        // A new folder for each case, since files left from the one before would add faults of
        // their own.
        test::TempDir dir;
        for (const auto &[name, text] : c.files)
            test::WriteBytes(dir / name, text);
        try {
            ReadLibrarySource(dir.path());
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const SourceError &error) {
            // The error carries the full path, not just the name inside the source folder, so a
            // user can open the file from the message.
            EXPECT_EQ(error.file(), (dir / c.file).string()) << error.what();
            EXPECT_EQ(error.line(), c.line) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace palora::writer
