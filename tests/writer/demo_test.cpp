// The demo library: complete and consistent, the same for the same seed, named as the Thai
// editions are, and read back through the reader's lookups as it was generated.
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "core/data/littleendian.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/textlines.h"
#include "core/data/thaidigits.h"
#include "core/data/tlinkaproc.h"
#include "core/search/searchproc.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "tools/palora-lib/librarycheck.h"
#include "writer/demo/demolibrary.h"
#include "writer/demo/greetings.h"
#include "writer/demo/prose.h"
#include "writer/demo/thaiorder.h"
#include "writer/librarywriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace palora::writer::demo {
namespace {

namespace fs = std::filesystem;
using canon::Collection;
using test::Tis;

// Used by both the command line run and the in-memory generation, because the tests compare the
// two byte for byte. They need the same value.
constexpr std::uint64_t Seed = 7;

// One small demo library for the whole suite, written by the command line, and the library the
// generator describes for the same seed.
class Demo : public ::testing::Test {
protected:
    // Runs once for the suite. It only records the exit code and output; SetUp judges them before
    // a test starts. The directory must exist before Root() is used.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<test::TempDir>();
        std::ostringstream out, err;
        // No --scale is passed, while the library below is made with Scale::Small. The read-back
        // comparisons rely on the command's default giving the same scale.
        s_exit = tool::RunCommandLine({"demo", Root(), "--seed", std::to_string(Seed)}, out, err);
        s_output = out.str() + err.str();
        s_library = std::make_unique<Library>(MakeDemoLibrary({Scale::Small, Seed}));
    }
    static void TearDownTestSuite() {
        s_library.reset();
        s_dir.reset();
    }
    // A fatal failure here makes GoogleTest skip the test body, so a failed demo command shows its
    // own output instead of a trail of missing files.
    void SetUp() override { ASSERT_EQ(s_exit, 0) << s_output; }

public:
    // The accessors are static and public so that the free Expect functions below can use them
    // without a fixture object.
    static std::string Root() { return s_dir->str(); }
    static std::string Bible() { return BibleFolder(Root()); }
    static const Library &Generated() { return *s_library; }

private:
    // Pointers let both objects be built at suite set-up and released at tear-down rather than at
    // program start and exit.
    static inline std::unique_ptr<test::TempDir> s_dir;
    static inline std::unique_ptr<Library> s_library;
    // Starts as a failure value, so SetUp also fails if the command never got as far as returning
    // a code.
    static inline int s_exit = -1;
    static inline std::string s_output;
};

// One line per problem, for a failure message. A report without problems gives an empty string.
std::string Describe(const tool::CheckReport &report) {
    std::string text;
    for (const tool::Problem &problem : report.problems)
        text += problem.file + ": " + problem.message + "\n";
    return text;
}

// Every file under a folder, by relative path.
std::map<std::string, std::string> Files(const fs::path &root) {
    // The relative path is the key, so two libraries under different roots can be matched file by
    // file.
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        // Directories themselves are not recorded, so an empty folder makes no difference to a
        // comparison.
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = test::ReadBytes(entry.path());
    }
    return files;
}

void ExpectTheCheckPasses() {
    const tool::CheckReport report = tool::CheckLibrary(Demo::Root(), {true});
    EXPECT_TRUE(report.problems.empty()) << Describe(report);
}

// Writes the generated library a second time, straight through WriteLibrary, and compares it with
// what the command wrote. That covers the generator and the writer together: a difference in
// either shows up as a differing file.
void ExpectTheSameFilesForTheSameSeed() {
    test::TempDir again;
    // The files are compared as raw bytes, so this level has to produce the same bytes as the
    // command does when run without --level.
    WriteLibrary(again.path(), Demo::Generated(), {CompressionLevel::Fast});
    const auto written = Files(Demo::Root());
    const auto rewritten = Files(again.path());
    // With equal counts, finding each written name among the rewritten ones is enough to prove
    // that the two sets of names are the same.
    ASSERT_EQ(written.size(), rewritten.size());
    for (const auto &[name, bytes] : written) {
        const auto found = rewritten.find(name);
        ASSERT_NE(found, rewritten.end()) << name;
        // Compared inside EXPECT_TRUE, so that a mismatch reports the file name and does not print
        // two whole binary files.
        EXPECT_TRUE(found->second == bytes) << name << " differs";
    }

    // The next seed must change the prose but leave the name alone. Without this, a generator that
    // ignored its seed would pass the comparison above.
    const Library different = MakeDemoLibrary({Scale::Small, Seed + 1});
    EXPECT_NE(different.tipitaka[0].text, Demo::Generated().tipitaka[0].text);
    EXPECT_EQ(different.tipitaka[0].name, Demo::Generated().tipitaka[0].name);
}

void ExpectCatalogNamesOfTheThaiEditions() {
    // The catalogue has more files than printed volumes: volume 33 takes three files, 36 two, 44
    // four and 45 three, so 45 volumes become 53 files. Past index 32 the file number and the
    // volume number in the name drift apart: index 35 is file 36 but volume 34.
    const auto tipitaka = catalog::ReadList(catalog::ListPath(Demo::Root(), Collection::Tipitaka));
    const auto atthakatha =
        catalog::ReadList(catalog::ListPath(Demo::Root(), Collection::Atthakatha));
    ASSERT_EQ(tipitaka.size(), 53u);
    ASSERT_EQ(atthakatha.size(), 88u);

    // File index (0-based) and its name, across the books stored in several files.
    const std::pair<int, const char *> names[] = {
        {0, "พระวินัยปิฎก เล่ม ๑ มหาวิภังค์ ภาค ๑"},
        {7, "พระวินัยปิฎก เล่ม ๘ ปริวาร"},
        {8, "พระสุตตันตปิฎก เล่ม ๙ ทีฆนิกาย สีลขันธวรรค"},
        {32, "พระสุตตันตปิฎก เล่ม ๓๓ ขุททกนิกาย อปทาน ภาค ๒"},
        {33, "พระสุตตันตปิฎก เล่ม ๓๓ ขุททกนิกาย พุทธวงศ์"},
        {34, "พระสุตตันตปิฎก เล่ม ๓๓ ขุททกนิกาย จริยาปิฎก"},
        {35, "พระอภิธรรมปิฎก เล่ม ๓๔ ธัมมสังคณีปกรณ์"},
        {37, "พระอภิธรรมปิฎก เล่ม ๓๖ ธาตุกถา"},
        {38, "พระอภิธรรมปิฎก เล่ม ๓๖ ปุคคลบัญญัติ"},
        {46, "พระอภิธรรมปิฎก เล่ม ๔๔ ปัฏฐาน ภาค ๕ ตอน ๑"},
        {49, "พระอภิธรรมปิฎก เล่ม ๔๔ ปัฏฐาน ภาค ๕ ตอน ๔"},
        {50, "พระอภิธรรมปิฎก เล่ม ๔๕ ปัฏฐาน ภาค ๖ ตอน ๑"},
        {52, "พระอภิธรรมปิฎก เล่ม ๔๕ ปัฏฐาน ภาค ๖ ตอน ๓"},
    };
    for (const auto &[index, name] : names)
        EXPECT_EQ(tipitaka[std::size_t(index)], Tis(name)) << "file " << index + 1;

    // The commentaries in canonical order: each work's first volume comes after the last's.
    const char *const works[] = {
        "สมันตปาสาทิกา", "สุมังคลวิลาสินี", "ปปัญจสูทนี",    "สารัตถปกาสินี",   "มโนรถปูรณี",   "ปรมัตถโชติกา",
        "ธัมมปทัฏฐกถา",  "ปรมัตถทีปนี",   "ชาตกัฏฐกถา",  "สัทธัมมปัชโชติกา", "สัทธัมมปกาสินี", "วิสุทธชนวิลาสินี",
        "มธุรัตถวิลาสินี",  "อัฏฐสาลินี",    "สัมโมหวิโนทนี", "ปัญจปกรณัฏฐกถา",
    };
    // Each search starts at the entry where the previous work was found. A work listed too early
    // lies outside that range and is reported like a missing one.
    std::size_t from = 0;
    for (const char *work : works) {
        const auto at =
            std::find_if(atthakatha.begin() + std::ptrdiff_t(from), atthakatha.end(),
                         [&](const std::string &n) { return n.starts_with(Tis(work)); });
        ASSERT_NE(at, atthakatha.end()) << work << " is missing or out of order";
        from = std::size_t(at - atthakatha.begin());
    }
    // The search above would accept stray entries before the first work or after the last. These
    // two checks pin both ends of the list.
    EXPECT_TRUE(atthakatha.front().starts_with(Tis("สมันตปาสาทิกา")));
    EXPECT_TRUE(atthakatha.back().starts_with(Tis("ปัญจปกรณัฏฐกถา")));

    // One set serves both lists, so a name shared between the two collections counts as a
    // duplicate too.
    std::set<std::string> distinct;
    for (const auto *list : {&tipitaka, &atthakatha}) {
        for (const std::string &name : *list) {
            EXPECT_EQ(name.find('|'), std::string::npos) << cp874::ToUtf8(name);
            EXPECT_TRUE(distinct.insert(name).second) << cp874::ToUtf8(name) << " twice";
        }
    }
}

// Items, pages and headings as the generator laid them out, read back through the lookups.
void ExpectTipitakaVolumesAsGenerated() {
    // Volumes are numbered from 1 in the lookups, while the generated vector starts at 0, hence v
    // - 1.
    for (int v = 1; v <= canon::TipitakaVolumes; ++v) {
        SCOPED_TRACE("Tipitaka volume " + std::to_string(v));
        const CanonVolume &generated = Demo::Generated().tipitaka[std::size_t(v - 1)];
        const std::string text = canon::ReadText(Demo::Bible(), Collection::Tipitaka, v);
        ASSERT_EQ(text, generated.text);
        const auto lines = SplitTextLines(text);
        // ItemLines packs two line numbers into 16 bits each, so a volume with more lines could
        // not be addressed.
        ASSERT_LT(lines.size(), 65536u);
        ASSERT_FALSE(generated.items.empty());
        ASSERT_LE(generated.items.size(), std::size_t(canon::ItemSlots));

        for (std::size_t i = 0; i < generated.items.size(); ++i) {
            const int item = static_cast<int>(i + 1);
            const std::uint32_t range = canon::ItemLines(Demo::Bible(), v, item);
            const int first = static_cast<int>(range & 0xFFFF);
            const int last = static_cast<int>(range >> 16);
            ASSERT_EQ(first, generated.items[i].first) << "item " << item;
            ASSERT_EQ(last, generated.items[i].last) << "item " << item;
            ASSERT_TRUE(lines[std::size_t(first)].starts_with("[" + ThaiDigits(item) + "] "))
                << "item " << item << " starts at its marker";
            // The reverse lookup must lead from both ends of the range to the same item. An error
            // of one line at either end would land on a heading or a neighbouring item.
            ASSERT_EQ(canon::LineToItem(Demo::Bible(), v, first), item);
            ASSERT_EQ(canon::LineToItem(Demo::Bible(), v, last), item);
        }
        // One past the last item must give 0, the value that stands for no such item.
        EXPECT_EQ(canon::ItemLines(Demo::Bible(), v, int(generated.items.size()) + 1), 0u);

        const auto contents = canon::ReadContents(Demo::Bible(), Collection::Tipitaka, v);
        ASSERT_EQ(contents, generated.contents);
        for (std::size_t h = 0; h < contents.size(); ++h) {
            // Headings are counted from 0 here, unlike volumes and items, which are counted from
            // 1.
            const int line = canon::HeadingLine(Demo::Bible(), Collection::Tipitaka, v, int(h));
            ASSERT_EQ(lines[std::size_t(line)], contents[h]) << "heading " << h;
            // LineToItem answers 0 for a line that belongs to no item; that cannot be mistaken for
            // an item, since items start at 1.
            ASSERT_EQ(canon::LineToItem(Demo::Bible(), v, line), 0) << "a heading is outside items";
        }

        const auto pages = canon::ReadPageRanges(Demo::Bible(), Collection::Tipitaka, v);
        ASSERT_EQ(pages, generated.pages);
        // Together with the check that a page starts right after the one before it, these two ends
        // show that the pages cover the volume's lines without gap or overlap.
        ASSERT_EQ(pages.front().first, 0);
        ASSERT_EQ(pages.back().last, int(lines.size()) - 1);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const int length = pages[p].last - pages[p].first + 1;
            // The last page takes whatever lines are left, so it may be shorter than 25. The upper
            // limit of 40 still applies to it.
            if (p + 1 < pages.size()) {
                EXPECT_GE(length, 25) << "page " << p + 1;
                EXPECT_EQ(pages[p + 1].first, pages[p].last + 1);
            }
            EXPECT_LE(length, 40) << "page " << p + 1;
            EXPECT_EQ(canon::LineToPage(Demo::Bible(), Collection::Tipitaka, v, pages[p].first),
                      int(p));
            EXPECT_EQ(canon::PageToLine(Demo::Bible(), Collection::Tipitaka, v, int(p + 1)),
                      pages[p].first);
        }
    }
}

// The commentaries have no item checks. What they have instead is a header for each page, looked
// up by line.
void ExpectAtthakathaVolumesAsGenerated() {
    for (int v = 1; v <= canon::AtthakathaVolumes; ++v) {
        SCOPED_TRACE("Atthakatha volume " + std::to_string(v));
        const CanonVolume &generated = Demo::Generated().atthakatha[std::size_t(v - 1)];
        const std::string text = canon::ReadText(Demo::Bible(), Collection::Atthakatha, v);
        ASSERT_EQ(text, generated.text);
        const auto pages = canon::ReadPageRanges(Demo::Bible(), Collection::Atthakatha, v);
        const auto headers = canon::ReadPageHeaders(Demo::Bible(), v);
        ASSERT_EQ(pages, generated.pages);
        // Fatal, because the loop indexes headers by page number.
        ASSERT_EQ(headers.size(), pages.size());
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_FALSE(headers[p].empty()) << "page " << p + 1;
            // Asked with the page's last line, so the header has to hold to the end of the page
            // and not just at its start.
            EXPECT_EQ(canon::PageHeader(Demo::Bible(), v, pages[p].last), headers[p]);
        }
        EXPECT_EQ(canon::ReadContents(Demo::Bible(), Collection::Atthakatha, v),
                  generated.contents);
    }
}

// Every item links to a page of a commentary on its own book, every page to an item, and
// both run forward through the group in step.
void ExpectLinksBetweenItemsAndPages() {
    const std::string links = LinkFolder(Demo::Root());
    const auto commentaries =
        catalog::ReadList(catalog::ListPath(Demo::Root(), Collection::Atthakatha));
    const std::pair<int, const char *> commentaryOf[] = {
        {1, "สมันตปาสาทิกา"}, {9, "สุมังคลวิลาสินี"},  {12, "ปปัญจสูทนี"},
        {15, "สารัตถปกาสินี"}, {20, "มโนรถปูรณี"},   {27, "ชาตกัฏฐกถา"},
        {36, "อัฏฐสาลินี"},    {37, "สัมโมหวิโนทนี"}, {53, "ปัญจปกรณัฏฐกถา"},
    };
    // Takes item 1 of selected volumes and checks that the commentary it links to is named after
    // the expected work.
    for (const auto &[volume, work] : commentaryOf) {
        const std::uint32_t link = tlinkaproc::TALinkIn(links, volume, 1);
        // Must be fatal: a volume of 0 would become a huge index once 1 is subtracted for the list
        // lookup below.
        ASSERT_NE(tlinkaproc::LinkVolume(link), 0) << "volume " << volume;
        EXPECT_TRUE(
            commentaries[std::size_t(tlinkaproc::LinkVolume(link) - 1)].starts_with(Tis(work)))
            << "Tipitaka volume " << volume << " links to "
            << cp874::ToUtf8(commentaries[std::size_t(tlinkaproc::LinkVolume(link) - 1)]);
    }

    for (int v = 1; v <= canon::TipitakaVolumes; ++v) {
        // Starts below any valid link and is reset for each volume, so the order is checked within
        // a volume only.
        std::pair<int, int> previous{0, 0};
        for (std::size_t i = 1; i <= Demo::Generated().tipitaka[std::size_t(v - 1)].items.size();
             ++i) {
            const std::uint32_t link = tlinkaproc::TALinkIn(links, v, int(i));
            const int volume = tlinkaproc::LinkVolume(link);
            const int page = tlinkaproc::LinkNumber(link);
            // The volume is bounded on both sides before it is used to index the generated
            // commentaries for the page limit.
            ASSERT_GE(volume, 1) << v << "/" << i;
            ASSERT_LE(volume, canon::AtthakathaVolumes);
            ASSERT_GE(page, 1);
            ASSERT_LE(std::size_t(page),
                      Demo::Generated().atthakatha[std::size_t(volume - 1)].pages.size());
            // Pairs compare by volume first, then by page. After (5, 40), both (5, 40) and (6, 1)
            // are accepted, while (5, 39) is not. Equality is allowed because several items may
            // link to the same page.
            ASSERT_GE(std::pair(volume, page), previous) << v << "/" << i;
            previous = {volume, page};
        }
    }
    for (int v = 1; v <= canon::AtthakathaVolumes; ++v) {
        const std::size_t pages = Demo::Generated().atthakatha[std::size_t(v - 1)].pages.size();
        // Stops at the slot count: pages beyond AtthakathaLinkSlots are not looked up.
        for (std::size_t p = 1; p <= pages && p <= std::size_t(tlinkaproc::AtthakathaLinkSlots);
             ++p) {
            const std::uint32_t link = tlinkaproc::ATLinkIn(links, v, int(p));
            const int volume = tlinkaproc::LinkVolume(link);
            const int item = tlinkaproc::LinkNumber(link);
            ASSERT_GE(volume, 1) << v << "/" << p;
            ASSERT_LE(volume, canon::TipitakaVolumes);
            ASSERT_GE(item, 1);
            ASSERT_LE(std::size_t(item),
                      Demo::Generated().tipitaka[std::size_t(volume - 1)].items.size());
        }
    }
}

// Paragraph lines of 60 to 110 bytes or so, verse lines behind a tab, CR LF everywhere.
void ExpectRealisticLines() {
    std::size_t lines = 0, inRange = 0, verses = 0;
    for (const auto *collection : {&Demo::Generated().tipitaka, &Demo::Generated().atthakatha}) {
        for (const CanonVolume &volume : *collection) {
            // Visits each line feed and demands a carriage return just before it. The test for at
            // > 0 keeps a line feed at the very start from reading in front of the text.
            for (std::size_t at = volume.text.find('\n'); at != std::string::npos;
                 at = volume.text.find('\n', at + 1))
                ASSERT_TRUE(at > 0 && volume.text[at - 1] == '\r');
            for (std::string_view line : SplitTextLines(volume.text)) {
                // The hard limit comes before the sorting below, so verses and headings are held
                // to it as well.
                ASSERT_LE(line.size(), 200u);
                if (line.starts_with("\t")) {
                    // Verses are counted apart and left out of the length statistics, where their
                    // short lines would pull the share down.
                    ++verses;
                    continue;
                }
                if (line.empty())
                    continue;
                ++lines;
                // The comparison adds 1 or 0. Headings and the last lines of paragraphs are
                // counted too, which is why only a share of the lines has to fit.
                inRange += line.size() >= 50 && line.size() <= 115;
            }
        }
    }
    EXPECT_GT(verses, 100u);
    // More than 80 percent in whole numbers: of 1000 lines, at least 801 must be in range.
    EXPECT_GT(inRange * 10, lines * 8) << inRange << " of " << lines << " lines";
}

// Where a line was broken at a space, that line's last word and the next line's first are two
// words to the search, side by side: the adjacent search for the two finds them there.
void ExpectWordsAcrossALineBreakAreTwoWords() {
    // The search gets its own directory for its tables, apart from the library that the other
    // tests read.
    test::TempDir tables;
    for (const Collection collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        SCOPED_TRACE(collection == Collection::Tipitaka ? "Tipitaka" : "Atthakatha");
        const std::string text = canon::ReadText(Demo::Bible(), collection, 1);
        const std::vector<std::string_view> lines = SplitTextLines(text);
        int searched = 0;
        // Twelve searches per collection are enough. Writing i + 1 on the left avoids the unsigned
        // wrap that size() - 1 would have on an empty list.
        for (std::size_t i = 0; i + 1 < lines.size() && searched < 12; ++i) {
            const std::string_view line = lines[i];
            const std::string_view next = lines[i + 1];
            // Words that stand wholly on these two lines: a heading ends without a space, and
            // its last word runs on into the line after it.
            if (!line.ends_with(' ') || next.empty() || next[0] == ' ' || next[0] == '\t')
                continue;
            // Skips the trailing space and looks for the one before the last word. In "aa bb " the
            // search starts at index 4 and finds 2, so the word starts at 3 and is 6 - 1 - 3 = 2
            // bytes long.
            const std::size_t before = line.find_last_of(' ', line.size() - 2);
            const std::size_t after = next.find(' ');
            // A line holding a single word is skipped on either side, since that word has no space
            // on its own line to mark where it starts or ends.
            if (before == std::string_view::npos || after == std::string_view::npos)
                continue;
            const std::size_t lastWord = before + 1;
            const std::string last(line.substr(lastWord, line.size() - 1 - lastWord));
            const std::string first(next.substr(0, after));
            const std::string query = last + " " + first;
            SCOPED_TRACE(cp874::ToUtf8(query));
            searchproc::SearchRequest request;
            request.query = query;
            request.collection = collection;
            request.volumeChoice = 1;
            request.searchFolder = Demo::Bible();
            request.tablesFolder = tables.str();
            const searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);
            ASSERT_EQ(outcome.kind, searchproc::SearchOutcome::Kind::Found);
            // A single row that carries the query itself shows that the two words were found as
            // one phrase and not as separate results.
            ASSERT_EQ(outcome.rowsAdded.size(), 1u);
            EXPECT_EQ(outcome.rowsAdded[0].text, query);
            // Among the hits, one on this line's last word.
            const std::string table = test::ReadBytes(outcome.tablePath);
            // The lines are views into text, so subtracting the pointers gives the word's byte
            // offset in the volume. It would mean nothing if the lines had been copied.
            const auto offset = std::int32_t(line.data() + lastWord - text.data());
            bool hit = false;
            // The table is read as records of 6 bytes: a 16-bit volume number, then a 32-bit byte
            // offset. A shorter remainder at the end is not read.
            for (std::size_t at = 0; at + 6 <= table.size(); at += 6)
                hit = hit || (ReadU16(table, at) == 1 && ReadI32(table, at + 2) == offset);
            EXPECT_TRUE(hit) << "no hit at byte " << offset;
            ++searched;
        }
        // Without this, a text with no suitable line breaks would pass without a single search.
        EXPECT_EQ(searched, 12) << "lines broken at a space end in it";
    }
}

void ExpectSingleAndChantBooks() {
    const std::string others = OthersFolder(Demo::Root());
    const auto chapters = singlebook::ReadContents(others, singlebook::Book::Visuddhimagga);
    const auto chapterLines = singlebook::ReadHeadingLines(others, singlebook::Book::Visuddhimagga);
    const std::string text = singlebook::ReadText(others, singlebook::Book::Visuddhimagga);
    const auto lines = SplitTextLines(text);
    std::vector<std::string> parts; // the 23 chapters, in order, among the headings
    for (std::size_t h = 0; h < chapters.size(); ++h) {
        // Headings and their line numbers come from separate lookups and are matched by position,
        // so this also shows that the two run in parallel.
        ASSERT_EQ(lines[chapterLines[h]], chapters[h]);
        if (chapters[h].starts_with(Tis("ปริจเฉทที่ ")))
            parts.push_back(chapters[h]);
    }
    ASSERT_EQ(parts.size(), 23u);
    EXPECT_EQ(parts.front(), Tis("ปริจเฉทที่ ๑ สีลนิทเทส"));
    EXPECT_EQ(parts.back(), Tis("ปริจเฉทที่ ๒๓ ปัญญาภาวนานิสังสนิทเทส"));

    // Only these two books are checked by page; the third has no page file, as asserted below.
    for (auto book : {singlebook::Book::Visuddhimagga, singlebook::Book::Buddhadhamma}) {
        const std::string bookText = singlebook::ReadText(others, book);
        const auto pages = singlebook::ReadPageRanges(others, book);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back().last, int(CountTextLines(bookText)) - 1);
        // Here too the numbering differs: PageOfLine counts from 0 and PageLines from 1, so the
        // last of 50 pages is 49 in the first and 50 in the second.
        EXPECT_EQ(singlebook::PageOfLine(others, book, pages.back().first), int(pages.size()) - 1);
        EXPECT_EQ(singlebook::PageLines(others, book, int(pages.size())), pages.back());
    }
    EXPECT_FALSE(
        fs::exists(fs::path(others) / singlebook::PageFile(singlebook::Book::Milindapanha)));
    EXPECT_GT(singlebook::ReadText(others, singlebook::Book::Milindapanha).size(), 10'000u);

    const auto chantNames = catalog::ReadList(fs::path(Demo::Root()) / catalog::ChantList);
    ASSERT_EQ(chantNames.size(), 4u);
    for (int k = 0; k < chant::ChantBookCount; ++k) {
        // Chant books are taken by position, and the name at the same position in the catalogue
        // must open the text. This ties the order of the list to the order of the books.
        const std::string chantText = chant::ReadChantBook(Demo::Root(), *chant::ChantBookAt(k));
        EXPECT_TRUE(chantText.starts_with(chantNames[std::size_t(k)])) << "chant book " << k + 1;
        // Looks for a line that begins with a tab, which is how verse lines are set.
        EXPECT_NE(chantText.find("\r\n\t"), std::string::npos) << "chant book " << k + 1;
    }
}

void ExpectEncyclopediaInThaiOrder() {
    const std::string others = OthersFolder(Demo::Root());
    const auto headwords = saraproc::ReadWordList(others);
    ASSERT_GE(headwords.size(), 200u);
    // Byte order would put every word with a leading vowel after the consonants.
    std::vector<std::size_t> at;
    for (const char *word : {"มรณะ", "เมตตา", "โมหะ", "วิริยะ"}) {
        const auto found = std::find(headwords.begin(), headwords.end(), Tis(word));
        ASSERT_NE(found, headwords.end()) << word;
        at.push_back(std::size_t(found - headwords.begin()));
    }
    // The positions were collected in the expected order, so they must be ascending. In
    // Windows-874 the leading vowels of the second and third words are 0xE0 and 0xE2, above the
    // 0xC7 that begins the fourth, so byte order would fail here.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // ThaiLess is false for equal words, so checking neighbours this way also rules out a headword
    // that appears twice.
    for (std::size_t i = 1; i < headwords.size(); ++i)
        EXPECT_TRUE(ThaiLess(headwords[i - 1], headwords[i]))
            << cp874::ToUtf8(headwords[i - 1]) << " before " << cp874::ToUtf8(headwords[i]);
    // Articles are fetched by the headword's position, so the word list and the articles must keep
    // the same order.
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        const std::string article = saraproc::ReadEntry(others, int(i));
        ASSERT_TRUE(article.starts_with(headwords[i] + " ")) << cp874::ToUtf8(headwords[i]);
        EXPECT_GE(CountTextLines(article), 1u);
    }
}

// Display cells of a Windows-874 line: the vowel and tone marks above and below a consonant take
// no width of their own.
std::size_t Cells(std::string_view line) {
    // Counts the bytes that are not marks. For "กุ้ง", bytes A1 D8 E9 A7, the vowel D8 and the
    // tone mark E9 are left out and the result is 2. The cast is needed because char may be
    // signed, and these bytes would then compare as negative.
    return std::size_t(std::count_if(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return !(byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDA) || (byte >= 0xE7 && byte <= 0xEE));
    }));
}

// The windows show each text line as one line on a board about 900 pixels wide at a 27-pixel
// Thai font, and place every line by the second one.
void ExpectGreetingTexts() {
    constexpr std::size_t BoardCells = 45;
    struct Case {
        const char *file;
        std::size_t fewestLines, mostLines;
    };
    for (const Case &c : {Case{"preface.txt", 12, 20}, Case{"intro.txt", 15, 25}}) {
        SCOPED_TRACE(c.file);
        const std::string text = test::ReadBytes(fs::path(OthersFolder(Demo::Root())) / c.file);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            // The two halves of a line break are checked from both sides: a carriage return needs
            // a line feed after it, a line feed a carriage return before it.
            if (byte == '\r' || byte == '\n') {
                ASSERT_TRUE(byte == '\r' ? i + 1 < text.size() && text[i + 1] == '\n'
                                         : i > 0 && text[i - 1] == '\r')
                    << "a lone line break at byte " << i;
                continue;
            }
            // Control characters other than the line break fail here, tabs included, and so do
            // high bytes that Windows-874 leaves undefined.
            ASSERT_TRUE(byte >= 0x20 && (byte < 0x80 || cp874::IsDefined(byte)))
                << "byte " << i << " is " << int(byte);
        }
        // The split below depends on this: with a final CR LF, find always has a break to return,
        // and end is never npos.
        ASSERT_TRUE(text.ends_with("\r\n"));
        std::vector<std::string_view> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(std::string_view(text).substr(at, end - at));
            at = end + 2;
        }
        // Also guarantees that lines[1] exists for the width comparison.
        ASSERT_GE(lines.size(), c.fewestLines);
        ASSERT_LE(lines.size(), c.mostLines);
        EXPECT_FALSE(lines[0].empty());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(Cells(lines[i]), BoardCells) << "line " << i + 1;
            // The second line must be the widest, as the window takes its position for the whole
            // text from it.
            EXPECT_LE(Cells(lines[i]), Cells(lines[1]))
                << "line " << i + 1 << " is wider than the second";
        }
    }
    const std::string preface =
        test::ReadBytes(fs::path(OthersFolder(Demo::Root())) / "preface.txt");
    EXPECT_NE(preface.find(Tis("คณะผู้จัดทำโปรแกรม")), std::string::npos);
}

struct Bitmap {
    std::string bytes;
    int width = 0;
    int height = 0;

    explicit Bitmap(const fs::path &path) : bytes(test::ReadBytes(path)) {
        // A missing header leaves width and height at 0, so the size assertions in the tests fail
        // before a pixel is read.
        if (bytes.size() < 54 || !bytes.starts_with("BM"))
            return;
        width = ReadI32(bytes, 18);
        height = ReadI32(bytes, 22);
    }
    // BMP rows are padded to a multiple of 4 bytes. At 341 pixels a row has 1023 bytes of colour
    // and takes 1024; at 800 pixels it is exactly 2400.
    std::size_t rowBytes() const { return (std::size_t(width) * 3 + 3) / 4 * 4; }
    // Red, green, blue of the pixel x across and y down.
    std::array<int, 3> at(int x, int y) const {
        // Offset 10 of the header says where the pixels start. Rows are stored bottom up, so y = 0
        // is the last row in the file.
        const std::size_t offset =
            ReadU32(bytes, 10) + std::size_t(height - 1 - y) * rowBytes() + std::size_t(x) * 3;
        // The file stores blue, green, red; the order is turned round here.
        return {std::uint8_t(bytes[offset + 2]), std::uint8_t(bytes[offset + 1]),
                std::uint8_t(bytes[offset])};
    }
    // Share of the pixels that are not the window colour: the picture is drawn, not blank.
    double drawn() const {
        std::size_t count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += at(x, y) != Window;
        return double(count) / (double(width) * double(height));
    }
    static constexpr std::array<int, 3> Window = {249, 233, 193};
};

void ExpectGreetingPictures() {
    const fs::path others = OthersFolder(Demo::Root());
    for (int screen : PortraitScreenWidths) {
        SCOPED_TRACE(screen);
        const Bitmap portrait(others / ("somdej" + std::to_string(screen) + ".bmp"));
        // A third of the screen in whole pixels: 1024 gives 341. At a ratio of 3 to 4 the height
        // is then about 454, with 2 pixels allowed for rounding.
        ASSERT_EQ(portrait.width, screen / 3);
        EXPECT_NEAR(portrait.height, portrait.width * 4 / 3, 2);
        // The bits per pixel; at() and rowBytes() assume 3 bytes for each.
        EXPECT_EQ(ReadU16(portrait.bytes, 28), 24);
        // A 54-byte header and the padded rows, with nothing after them. This also makes the pixel
        // reads below stay inside the file.
        ASSERT_EQ(portrait.bytes.size(), 54 + portrait.rowBytes() * std::size_t(portrait.height));
        EXPECT_EQ(portrait.at(0, 0), Bitmap::Window) << "it fades into the window";
        EXPECT_EQ(portrait.at(portrait.width - 1, portrait.height - 1), Bitmap::Window);
        // The corner checks alone would be met by a picture filled with the window colour, so a
        // fifth of it must differ.
        EXPECT_GT(portrait.drawn(), 0.2);
    }
    EXPECT_EQ(Bitmap(others / "somdej1024.bmp").width, 341);

    const Bitmap donors(others / "donataterlist.bmp");
    ASSERT_EQ(donors.width, 800);
    ASSERT_EQ(donors.height, 1600);
    EXPECT_EQ(donors.at(1, 1), Bitmap::Window) << "the window fills its board with this pixel";
    EXPECT_GT(donors.drawn(), 0.05);
}

void ExpectGreetingChime() {
    const std::string wav = test::ReadBytes(fs::path(OthersFolder(Demo::Root())) / "sound.wav");
    ASSERT_GE(wav.size(), 44u);
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own field and the tag before it, 8 bytes together.
    EXPECT_EQ(ReadU32(wav, 4), wav.size() - 8);
    ASSERT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // Format 1 is uncompressed PCM; then follow one channel, 22050 samples a second and 16 bits a
    // sample. The sample arithmetic below relies on these.
    EXPECT_EQ(ReadU16(wav, 20), 1);
    EXPECT_EQ(ReadU16(wav, 22), 1);
    EXPECT_EQ(ReadU32(wav, 24), 22050u);
    EXPECT_EQ(ReadU16(wav, 34), 16);
    ASSERT_EQ(wav.substr(36, 4), "data");
    const std::size_t count = ReadU32(wav, 40) / 2;
    // The data must run exactly to the end of the file, which also keeps the sample reads inside
    // it.
    ASSERT_EQ(wav.size(), 44 + 2 * count);
    // At this rate, 6 seconds are 132300 samples and 8 seconds 176400.
    const double seconds = double(count) / 22050;
    EXPECT_GE(seconds, 6.0);
    EXPECT_LE(seconds, 8.0);

    // Samples are signed but read as unsigned, so the cast brings 65535 back to -1.
    const auto sample = [&](std::size_t i) { return std::int16_t(ReadU16(wav, 44 + 2 * i)); };
    int loudest = 0;
    for (std::size_t i = 0; i < count; ++i)
        loudest = std::max(loudest, std::abs(int(sample(i))));
    EXPECT_GT(loudest, 8000) << "audible";
    EXPECT_LT(loudest, 32000) << "below clipping";
    // No click: it rises from silence and eases back to it.
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(count - 1), 0);
    // The last 220 samples are about 10 milliseconds, and they must already be close to silence.
    for (std::size_t i = count - 220; i < count; ++i)
        ASSERT_LT(std::abs(int(sample(i))), 100) << "sample " << i << " of " << count;
}

// Each process builds the library once (ctest runs every test on its own), so the checks are
// grouped into a few tests.
TEST_F(Demo, IsCompleteAndTheSameForTheSameSeed) {
    // An ASSERT inside a helper returns from that helper only, so the next one still runs and
    // reports its own failures.
    ExpectTheCheckPasses();
    ExpectTheSameFilesForTheSameSeed();
}

TEST_F(Demo, NamesAndLinksFollowTheThaiEditions) {
    ExpectCatalogNamesOfTheThaiEditions();
    ExpectLinksBetweenItemsAndPages();
}

TEST_F(Demo, CanonVolumesReadBackAsGenerated) {
    ExpectTipitakaVolumesAsGenerated();
    ExpectAtthakathaVolumesAsGenerated();
    ExpectRealisticLines();
    ExpectWordsAcrossALineBreakAreTwoWords();
}

TEST_F(Demo, BooksAndEncyclopediaAreReadable) {
    ExpectSingleAndChantBooks();
    ExpectEncyclopediaInThaiOrder();
}

TEST_F(Demo, GreetingFilesSuitTheirWindows) {
    ExpectGreetingTexts();
    ExpectGreetingPictures();
    ExpectGreetingChime();
}

TEST(DemoProse, EveryWrappedLineEndsInASpace) {
    // Twenty random streams, with the genre taken from the stream number modulo the number of
    // genres, so that wrapping is tried on different kinds of prose.
    for (std::uint64_t stream = 0; stream < 20; ++stream) {
        SCOPED_TRACE(stream);
        Random random(Seed, stream);
        const std::string paragraph =
            Prose(random).paragraph(Genre(stream % std::uint64_t(Genre::Count_)), 600);
        Document document;
        document.wrap(paragraph, random);
        const std::vector<std::string_view> lines = SplitTextLines(document.text());
        // Makes sure the paragraph was really wrapped; a single line would say nothing about
        // breaks.
        ASSERT_GT(lines.size(), 2u);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].ends_with(' ')) << "line " << i;
            // The space belongs to the end of a line. Had it moved to the next one, the joined
            // text would look the same but the line would begin with a gap.
            EXPECT_FALSE(lines[i].starts_with(' ')) << "line " << i;
            joined += lines[i];
        }
        // The text reads the same without its line breaks; the last line's space parts it from
        // the text after it.
        EXPECT_EQ(joined, paragraph + " ");
    }
}

// Pairs in Thai dictionary order, the first before the second.
TEST(ThaiOrder, FollowsTheDictionary) {
    const std::pair<const char *, const char *> pairs[] = {
        {"กก", "กะ"},                 // a consonant before a vowel
        {"กะ", "กา"},                 // vowels in their order
        {"กุ", "เก"},                  // a leading vowel sorts after the vowels that follow
        {"เก", "แก"},   {"ไก", "ขา"}, // ... but by its consonant first
        {"สุข", "เสือ"},  {"เสือ", "หา"},   {"มา", "ไม้"},
        {"เสา", "เสือ"}, {"ขาว", "ข้าว"},                        // tone marks only break ties
        {"กา", "ก่า"},   {"ก่า", "ก้า"},    {"ขาวผ่อง", "ข้าวสาร"}, // ... and never before the letters
        {"เกา", "เก่า"}, {"เก่า", "เกาะ"}, {"กรรม", "กรรมฐาน"},  // a prefix first
    };
    // Both directions are tested, because a comparison that always answered true would pass the
    // first check alone.
    for (const auto &[first, second] : pairs) {
        EXPECT_TRUE(ThaiLess(Tis(first), Tis(second))) << first << " < " << second;
        EXPECT_FALSE(ThaiLess(Tis(second), Tis(first))) << second << " !< " << first;
    }
    // A word is not less than itself, which sorting with this comparison requires.
    EXPECT_FALSE(ThaiLess(Tis("ธรรม"), Tis("ธรรม")));
}

TEST(DemoCommand, RefusesBadOptions) {
    test::TempDir dir;
    // In turn: no folder, an unknown scale, a negative seed, a seed with trailing letters, an
    // unacceptable level and an unknown option.
    const std::vector<std::vector<std::string>> calls = {
        {"demo"},
        {"demo", dir.str(), "--scale", "huge"},
        {"demo", dir.str(), "--seed", "-3"},
        {"demo", dir.str(), "--seed", "12x"},
        {"demo", dir.str(), "--level", "5"},
        {"demo", dir.str(), "--colour", "red"},
    };
    for (const auto &call : calls) {
        std::ostringstream out, err;
        // A usage error has its own exit code, 2, and the usage text goes to the error stream, not
        // to the output.
        EXPECT_EQ(tool::RunCommandLine(call, out, err), 2) << call.back();
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
    // Checked after all the calls, so it shows that options are refused before any file is
    // created.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing is written on a usage error";
}

} // namespace
} // namespace palora::writer::demo
