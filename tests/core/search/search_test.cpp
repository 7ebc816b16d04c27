// The search request on tiny hand-made libraries: refusals, the word index and its fall-back
// scan, the rarest byte and line breaks, progress, the adjacent-phrase and same-place searches
// and the tables they write.
#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"
#include "tests/core/search/reference_search.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace palora::searchproc {
namespace {

using test::Tis;
using Kind = SearchOutcome::Kind;

// A Tipitaka volume: line 0 is a title on no item, line i (from 1) is item i.
writer::CanonVolume ItemVolume(const std::vector<std::string> &utf8Lines, bool finalBreak = true) {
    writer::CanonVolume volume;
    volume.name = Tis("เล่ม");
    std::vector<std::string> lines;
    for (const std::string &line : utf8Lines)
        lines.push_back(Tis(line));
    // JoinCrLf ends each line with CR LF, the last one too. Cutting two bytes off afterwards
    // leaves a text whose last byte is a letter, which the tests need to put a word or a place's
    // End on the very end of the text.
    volume.text = writer::JoinCrLf(lines);
    if (!finalBreak)
        volume.text.resize(volume.text.size() - 2);
    volume.contents = {Tis("หัวข้อ")};
    volume.headingLines = {0};
    // First and last line are both inclusive, hence the minus one: five lines give the single page
    // {0, 4}. An empty list of lines would give a last line of -1, so callers pass at least one.
    volume.pages = {{0, static_cast<std::int32_t>(lines.size()) - 1}};
    for (std::size_t i = 1; i < lines.size(); ++i)
        volume.items.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i)});
    return volume;
}

// An Atthakatha volume: line i is page i + 1.
writer::CanonVolume PageVolume(const std::vector<std::string> &utf8Lines) {
    writer::CanonVolume volume;
    volume.name = Tis("เล่ม");
    std::vector<std::string> lines;
    for (const std::string &line : utf8Lines)
        lines.push_back(Tis(line));
    volume.text = writer::JoinCrLf(lines);
    volume.contents = {Tis("หัวข้อ")};
    volume.headingLines = {0};
    // Each line becomes a page of its own, with one header pushed beside it so that pages and
    // pageHeaders keep the same length. There is no title line outside the places here, unlike in
    // ItemVolume: the first line is already page 1.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        volume.pages.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(i)});
        volume.pageHeaders.push_back(Tis("หัว"));
    }
    return volume;
}

// Both table files hold this text before a search. A test can then tell a table that was left
// alone (still this text) from one that was written without records (empty), which a missing file
// would not show.
const std::string OldTable = "left by an earlier search";

// Writes a small library to one temporary folder and keeps the tables in another, then runs
// searches against them. The library also stays in memory, so the expected offsets are computed
// from the same texts that were written out and need not be counted by hand.
class Fixture {
public:
    // The parameter has been moved from by the time the body runs, so WriteLibrary must be given
    // m_library. The two folders are members as well and exist before the body starts.
    explicit Fixture(writer::Library library) : m_library(std::move(library)) {
        writer::WriteLibrary(m_root / "lib", m_library, {writer::CompressionLevel::Fast});
        test::WriteBytes(m_tables / HitTableFile, OldTable);
        test::WriteBytes(m_tables / SamePlaceTableFile, OldTable);
    }
    // Leaves the Atthakatha empty. The Fixture is built directly in the caller's variable, without
    // a move, so a library passed in here ends up at its final address before request() hands out
    // callbacks that point to it.
    static Fixture Tipitaka(std::vector<writer::CanonVolume> volumes) {
        writer::Library library;
        library.tipitaka = std::move(volumes);
        return Fixture(std::move(library));
    }

    std::string bible() const { return (m_root / "lib" / "bible").string(); }
    const std::string &text(int volume, Collection collection = Collection::Tipitaka) const {
        const auto &volumes =
            collection == Collection::Tipitaka ? m_library.tipitaka : m_library.atthakatha;
        // Volumes are numbered from 1 and the vector from 0. With at(), asking for a volume the
        // test did not supply throws instead of reading past the end.
        return volumes.at(static_cast<std::size_t>(volume - 1)).text;
    }
    // Offset of the n-th (from 0) occurrence of a UTF-8 string in a volume text.
    std::int32_t at(int volume, std::string_view utf8, int nth = 0) const {
        // The search runs over the TIS bytes, where a Thai letter or mark takes one byte, so the
        // result is a byte offset as the tables store it. Occurrences inside longer words count
        // too: in "ธรรม พระธรรม" the one with nth 1 is at offset 8.
        const std::string &t = text(volume);
        std::size_t found = t.find(Tis(utf8));
        for (int i = 0; i < nth; ++i)
            found = t.find(Tis(utf8), found + 1);
        // A string that is not in the text is reported here, but the test goes on with a
        // meaningless offset. Later mismatches in the same test are then only a consequence of
        // this one.
        EXPECT_NE(found, std::string::npos) << utf8;
        return static_cast<std::int32_t>(found);
    }

    SearchRequest request(std::string_view utf8Query, int volume = AllVolumes,
                          bool together = false, bool viewOpen = false,
                          Collection collection = Collection::Tipitaka) {
        SearchRequest r;
        r.query = Tis(utf8Query);
        r.collection = collection;
        r.volumeChoice = volume;
        r.searchTogether = together;
        r.resultsViewOpen = viewOpen;
        r.searchFolder = bible();
        r.tablesFolder = m_tables.str();
        // The callback holds a pointer to this Fixture, so a request must not be run after the
        // Fixture is gone. The values are appended, and run() is what empties the list between
        // searches.
        r.progress = [this](int value) { progress.push_back(value); };
        return r;
    }
    SearchOutcome run(const SearchRequest &r) {
        // Without this the values of an earlier search would stay in front of the new ones. It
        // also makes an empty list after a run mean that this very search reported no scan
        // progress.
        progress.clear();
        return RunSearchRequest(r);
    }
    SearchOutcome search(std::string_view utf8Query, int volume = AllVolumes, bool together = false,
                         bool viewOpen = false) {
        return run(request(utf8Query, volume, together, viewOpen));
    }

    std::string hitTable() const { return test::ReadBytes(m_tables / HitTableFile); }
    std::string samePlaceTable() const { return test::ReadBytes(m_tables / SamePlaceTableFile); }

    // Character counts chosen by the test, to say which byte a scan looks for first.
    void setCounts(const std::function<std::int32_t(unsigned char)> &count,
                   Collection collection = Collection::Tipitaka) {
        // The file is 256 counts of 32 bits, the position being the byte value. It replaces the
        // counts the library writer made, so a test can steer the scan without changing the text.
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            writer::AppendI32(bytes, count(static_cast<unsigned char>(b)));
        test::WriteBytes(m_root / "lib" / "bible" / CharacterCountsFile(collection), bytes);
    }
    // The string is converted first and only its first TIS byte is used, so one Thai letter, three
    // bytes in UTF-8, names one byte here. The others tie at 1000; the setting therefore matters
    // only to phrases that contain the chosen byte.
    void makeRarest(std::string_view utf8Byte) {
        const unsigned char rare = static_cast<unsigned char>(Tis(utf8Byte).at(0));
        setCounts([rare](unsigned char b) { return b == rare ? 1 : 1000; });
    }

    // Needed where one Fixture serves several searches that write tables. Otherwise an empty table
    // from the previous case could pass for the result of the next.
    void resetTables() {
        test::WriteBytes(m_tables / HitTableFile, OldTable);
        test::WriteBytes(m_tables / SamePlaceTableFile, OldTable);
    }

    std::vector<int> progress;

private:
    writer::Library m_library;
    test::TempDir m_root;
    test::TempDir m_tables;
};

// Builds the expected hit table: a 16-bit volume and a 32-bit offset, six bytes a hit, in the
// order given. The start of a row counts these bytes, so a row that follows two hits starts at 12.
std::string Hits(const std::vector<std::pair<int, std::int32_t>> &hits) {
    std::string bytes;
    for (const auto &[volume, offset] : hits) {
        writer::AppendU16(bytes, static_cast<std::uint16_t>(volume));
        writer::AppendI32(bytes, offset);
    }
    return bytes;
}

// One expected record of the same-place table: a volume, the number of the item or page, and one
// offset per phrase in the order of the query. With two phrases it takes 2 + 2 + 4 + 4 = 12 bytes.
struct SameRecord {
    int volume;
    int number;
    std::vector<std::int32_t> offsets;
};

std::string SameRecords(const std::vector<SameRecord> &records) {
    std::string bytes;
    for (const SameRecord &r : records) {
        writer::AppendU16(bytes, static_cast<std::uint16_t>(r.volume));
        writer::AppendU16(bytes, static_cast<std::uint16_t>(r.number));
        for (std::int32_t offset : r.offsets)
            writer::AppendI32(bytes, offset);
    }
    return bytes;
}

// Converts only the texts. Count is a number of hits or records, while start is a byte position in
// the table, so the two grow at different rates.
std::vector<FoundRow>
Rows(const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> &rows) {
    std::vector<FoundRow> out;
    for (const auto &[text, count, start] : rows)
        out.push_back({Tis(text), count, start});
    return out;
}

// ---- place lookup and file names ------------------------------------------------------------

TEST(SearchPlaces, AnOffsetBelongsToThePlaceWhoseStartToEndHoldsIt) {
    writer::CanonVolume volume = ItemVolume({"ชื่อ", "ธรรม ศีล", "ปัญญา", "นอกข้อ", "กาย"});
    volume.items[2] = {}; // line 3 lies on no item
    const Fixture f = Fixture::Tipitaka({volume});
    // With one byte per letter or mark, the title takes bytes 0 to 5, item 1 runs from 6 to 15,
    // item 2 from 16 to 22, the gap from 23 to 30 and item 4 from 31 to 35. Each place includes
    // its own CR LF, so End is the LF and the next line's Start follows at once.
    const std::int32_t item1 = f.at(1, "ธรรม");
    const std::int32_t item2 = f.at(1, "ปัญญา");
    const std::int32_t gap = f.at(1, "นอกข้อ");
    const std::int32_t item4 = f.at(1, "กาย");
    const auto last = static_cast<std::int32_t>(f.text(1).size()) - 1;
    struct Case {
        const char *what;
        std::int32_t offset;
        std::optional<int> item;
    };
    const Case cases[] = {
        {"title, before the first place", 0, std::nullopt},
        {"first byte of item 1", item1, 1},
        {"End of item 1 (its LF)", item2 - 1, 1},
        {"byte before End of item 1 (its CR)", item2 - 2, 1},
        {"Start of item 2", item2, 2},
        {"End of item 2", gap - 1, 2},
        {"between places", gap, std::nullopt},
        {"last byte of the gap", item4 - 1, std::nullopt},
        {"Start of item 4", item4, 4},
        {"last byte of the text", last, 4},
        {"past the text", last + 1, std::nullopt},
    };
    // The reference lookup searches a table it is handed, while the engine's two functions are
    // given the folder and volume. Reading the table once here lets the three answers be compared
    // for each offset.
    const std::vector<PlaceRecord> places = ReadPlaceTable(f.bible(), Collection::Tipitaka, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::uint16_t> number =
            PlaceNumberOf(f.bible(), Collection::Tipitaka, 1, c.offset);
        // The engine gives a 16-bit number and the table of cases an int, so the value is widened
        // inside the optional. An offset on no place must give an empty optional, not the number
        // 0.
        EXPECT_EQ(number ? std::optional<int>(*number) : std::nullopt, c.item);
        const std::optional<PlaceRecord> place =
            LookUpPlace(f.bible(), Collection::Tipitaka, 1, c.offset);
        EXPECT_EQ(place.has_value(), c.item.has_value());
        if (place) {
            EXPECT_LE(place->start, c.offset);
            EXPECT_GE(place->end, c.offset);
        }
        const std::optional<PlaceRecord> ref = reference::LookUpPlace(places, c.offset);
        EXPECT_EQ(ref ? std::optional<int>(ref->number) : std::nullopt, c.item) << "reference";
    }
}

TEST(SearchPlaces, VolumeLabelsFollowTheTipitakaNumbering) {
    struct Case {
        Collection collection;
        int volume;
        const char *label;
    };
    // Four printed volumes are split: 33 into three parts, 36 into two, 44 into four and 45 into
    // three. The other 41 are whole, which gives 41 + 12 = 53 files. The cases stand at the edges
    // of the splits, where a wrong shift shows: file 40 is volume 37, three lower, because two
    // splits have added three files.
    const Case cases[] = {
        {Collection::Tipitaka, 1, "1"},     {Collection::Tipitaka, 32, "32"},
        {Collection::Tipitaka, 33, "33.1"}, {Collection::Tipitaka, 35, "33.3"},
        {Collection::Tipitaka, 36, "34"},   {Collection::Tipitaka, 37, "35"},
        {Collection::Tipitaka, 38, "36.1"}, {Collection::Tipitaka, 39, "36.2"},
        {Collection::Tipitaka, 40, "37"},   {Collection::Tipitaka, 46, "43"},
        {Collection::Tipitaka, 47, "44.1"}, {Collection::Tipitaka, 50, "44.4"},
        {Collection::Tipitaka, 51, "45.1"}, {Collection::Tipitaka, 53, "45.3"},
        {Collection::Atthakatha, 1, "1"},   {Collection::Atthakatha, 88, "88"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(VolumeLabel(c.collection, c.volume), c.label);
        EXPECT_EQ(reference::VolumeLabel(c.collection, c.volume), c.label);
    }
    // Position i in the list belongs to volume i + 1. The size is asserted first, so a list of the
    // wrong length stops the test before its entries are compared.
    for (Collection collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        const std::vector<std::string> &labels = VolumeLabels(collection);
        ASSERT_EQ(labels.size(), collection == Collection::Tipitaka ? 53u : 88u);
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i], reference::VolumeLabel(collection, static_cast<int>(i + 1)));
    }
}

TEST(SearchPlaces, EachVolumeReadsItsOwnPlaceTableAndText) {
    // Item numbers differ per volume, so a hit looked up in the wrong member shows.
    std::vector<writer::CanonVolume> tipitaka;
    // Volume v has a title, v lines of ศีล and one last line, so that last line is item v + 1. In
    // volume 5 the searched word is therefore on item 6, a number that no other volume of this
    // library has.
    for (int v = 1; v <= 5; ++v) {
        std::vector<std::string> lines = {"ชื่อ"};
        for (int i = 0; i < v; ++i)
            lines.push_back("ศีล");
        lines.push_back(v == 5 ? "ธรรม" : "ปัญญา");
        tipitaka.push_back(ItemVolume(lines));
    }
    std::vector<writer::CanonVolume> atthakatha;
    // All 88 volumes are filled, and only the last one has four pages. The word is on its fourth,
    // so a lookup in another volume's place table could not give page 4.
    for (int v = 1; v <= 88; ++v)
        atthakatha.push_back(PageVolume(v == 88 ? std::vector<std::string>{"ก", "ข", "ค", "ธรรม"}
                                                : std::vector<std::string>{"ปัญญา"}));
    writer::Library library;
    library.tipitaka = tipitaka;
    library.atthakatha = atthakatha;
    Fixture f(library);
    EXPECT_EQ(PlaceMemberName(Collection::Tipitaka, 5), "TPNUM05.SDB");
    EXPECT_EQ(PlaceMemberName(Collection::Atthakatha, 88), "ADAT88.SPD");

    const SearchOutcome inTipitaka = f.search("ธรรม");
    ASSERT_EQ(inTipitaka.kind, Kind::Found);
    HitBrowser tipitakaHits(inTipitaka, f.bible(), Collection::Tipitaka);
    EXPECT_EQ(tipitakaHits.TallyVolumes(0), (std::vector<VolumeTally>{{5, "5", 1}}));
    EXPECT_EQ(tipitakaHits.TallyPlaces(5), (std::vector<PlaceTally>{{6, 1}}));

    const SearchOutcome inAtthakatha =
        f.run(f.request("ธรรม", AllVolumes, false, false, Collection::Atthakatha));
    ASSERT_EQ(inAtthakatha.kind, Kind::Found);
    HitBrowser atthakathaHits(inAtthakatha, f.bible(), Collection::Atthakatha);
    EXPECT_EQ(atthakathaHits.TallyVolumes(0), (std::vector<VolumeTally>{{88, "88", 1}}));
    EXPECT_EQ(atthakathaHits.TallyPlaces(88), (std::vector<PlaceTally>{{4, 1}}));

    // The full scan reads ADAT88.DAT too: ธรร is no word of the index.
    const SearchOutcome scanned = f.run(f.request("ธรร", 88, false, false, Collection::Atthakatha));
    ASSERT_EQ(scanned.kind, Kind::Found);
    EXPECT_EQ(f.hitTable(),
              Hits({{88, static_cast<std::int32_t>(
                             f.text(88, Collection::Atthakatha).find(Tis("ธรรม")))}}));
}

TEST(SearchPlaces, FilesChangedBetweenSearchesAreReadAfresh) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"x ศีล ม", "ม", "\tจ x"}, false)});
    // With these lines and this query the result depends only on which byte counts as the rarest:
    // found with ม, not found with the tab. A search that kept the first counts would therefore
    // give the same answer twice and fail the second check.
    f.makeRarest("ม");
    EXPECT_EQ(f.search("ศีล มม\tจ").kind, Kind::Found);
    f.makeRarest("\t"); // same size, rewritten in place
    EXPECT_EQ(f.search("ศีล มม\tจ").kind, Kind::NothingFound);

    // A whole library written again over the same folder.
    test::TempDir root;
    writer::Library first;
    first.tipitaka = {ItemVolume({"ชื่อ", "ธรรม", "กาย"})};
    writer::WriteLibrary(root / "lib", first, {writer::CompressionLevel::Fast});
    SearchRequest r = f.request("ธรรม");
    r.searchFolder = (root / "lib" / "bible").string();
    r.volumeChoice = 1;
    const SearchOutcome before = RunSearchRequest(r);
    ASSERT_EQ(before.kind, Kind::Found);
    EXPECT_EQ(HitBrowser(before, r.searchFolder, Collection::Tipitaka).TallyPlaces(1),
              (std::vector<PlaceTally>{{1, 1}}));

    // The word moves from item 1, where it stood alone, to item 3, inside a longer word. The
    // second search gets this right only if the word index, the text and the place table are all
    // taken from the new files; a stale index would still claim an answer.
    writer::Library second;
    second.tipitaka = {ItemVolume({"ชื่อ", "กาย", "วาจา", "พระธรรมคุณ"})};
    writer::WriteLibrary(root / "lib", second, {writer::CompressionLevel::Fast});
    const SearchOutcome after = RunSearchRequest(r); // now only the scan finds it, in item 3
    ASSERT_EQ(after.kind, Kind::Found);
    EXPECT_EQ(test::ReadBytes(after.tablePath),
              Hits({{1, static_cast<std::int32_t>(second.tipitaka[0].text.find(Tis("ธรรม")))}}));
    HitBrowser browser(after, r.searchFolder, Collection::Tipitaka);
    browser.TallyVolumes(0);
    EXPECT_EQ(browser.TallyPlaces(1), (std::vector<PlaceTally>{{3, 1}}));
}

// ---- refusals and messages ------------------------------------------------------------------

TEST(SearchRequestRules, RefusedQueriesRunNothingAndWriteNoTable) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ศีล"})});
    struct Case {
        const char *query;
        bool together;
        bool viewOpen;
    };
    // The cases cover one character while no results view is open, a star in the middle of a
    // phrase, a doubled star, stars with no phrase beside them, and queries with nothing left once
    // spaces and edge punctuation are gone. The same-place search further refuses a single phrase
    // and a lone star, although "* ธรรม" is a valid adjacent search.
    const Case cases[] = {
        {"*", false, false},    {"*", false, true},           {"ก*", false, false},
        {"ธร*รม", false, true}, {"ธรรม", true, false},        {"* ศีล", true, false},
        {"* *", false, false},  {"ธรรม ** ศีล", false, false}, {"", false, false},
        {"  \t ", false, true}, {"“ , …”", false, false},     {"\" (", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const SearchOutcome outcome = f.search(c.query, AllVolumes, c.together, c.viewOpen);
        EXPECT_EQ(outcome.kind, Kind::Refused);
        EXPECT_EQ(outcome.message, reference::RefusedMessage());
        EXPECT_EQ(outcome.message, RefusedMessage());
        EXPECT_FALSE(outcome.mode.has_value());
        EXPECT_TRUE(outcome.rowsAdded.empty());
        EXPECT_TRUE(f.progress.empty());
        // The tables are not reset between the cases. None of these queries may touch them, so a
        // single write would show in its own case and in those after it.
        EXPECT_EQ(f.hitTable(), OldTable);
        EXPECT_EQ(f.samePlaceTable(), OldTable);
    }
    // One character is searched once a results view is open.
    const SearchOutcome oneByte = f.search("ศ*", AllVolumes, false, true);
    EXPECT_EQ(oneByte.kind, Kind::Found);
    EXPECT_EQ(oneByte.rowsAdded, Rows({{"ศีล", 1, 0}}));
}

TEST(SearchRequestRules, QueriesPastTheBuffersAreRefusedWithTheirOwnMessage) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ศีล"})});
    struct Case {
        std::string query;
        bool refused;
    };
    // The limit of 255 bytes applies after the outer spaces and tabs are removed: the second query
    // is 259 bytes long but keeps 255. Nine phrases pass and ten do not. Ten lone stars also get
    // the limit message, so the count is tested before the rule that refuses "* *" in the usual
    // words.
    const Case cases[] = {
        {std::string(256, 'a'), true}, {" \t" + std::string(255, 'a') + "  ", false},
        {"a b c d e f g h i j", true}, {"a b c d e f g h i", false},
        {"* * * * * * * * * *", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        f.resetTables();
        SearchRequest r = f.request("");
        // The bytes are set directly because the query is plain ASCII and its length is the point
        // of the test. The request is made with an empty query only to fill in the folders and the
        // other settings.
        r.query = c.query;
        const SearchOutcome outcome = f.run(r);
        if (c.refused) {
            EXPECT_EQ(outcome.kind, Kind::Refused);
            EXPECT_FALSE(outcome.message.empty());
            EXPECT_NE(outcome.message, RefusedMessage());
            EXPECT_EQ(f.hitTable(), OldTable);
        } else {
            EXPECT_NE(outcome.kind, Kind::Refused);
        }
    }
}

TEST(SearchRequestRules, NothingFoundNamesTheQueryAsTypedAndEmptiesTheHitTable) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ศีล"})});
    const SearchOutcome outcome = f.search("  ไม่มี  ", 1);
    EXPECT_EQ(outcome.kind, Kind::NothingFound);
    EXPECT_EQ(outcome.mode, SearchMode::Single);
    // The message repeats the query with its outer spaces, although the search itself runs on the
    // trimmed phrase.
    EXPECT_EQ(outcome.message, Tis("ไม่พบคำ \"  ไม่มี  \""));
    EXPECT_EQ(outcome.message, NotFoundMessage(Tis("  ไม่มี  ")));
    EXPECT_EQ(f.hitTable(), "");
    EXPECT_EQ(f.samePlaceTable(), OldTable);
    // One chosen volume gives three values: 0 at the start, 80 for the volume and 100 at the end.
    // Their presence also shows that the index gave no rows and the text was scanned before the
    // search gave up.
    EXPECT_EQ(f.progress, (std::vector<int>{0, 80, 100}));
}

// ---- the single-phrase search ---------------------------------------------------------------

TEST(SearchSingle, WordIndexHitsOnlyInOtherVolumesFallBackToTheScanOfTheChosenOne) {
    Fixture f =
        Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม กาย"}), ItemVolume({"ชื่อ", "พระธรรมคุณ"})});
    // This occurrence lies inside พระธรรมคุณ, at 6 + 3 = 9, where no index word starts for it. The
    // one in volume 1 is a word of its own at offset 6.
    const std::int32_t inWord = f.at(2, "ธรรม");
    const std::int32_t alone = f.at(1, "ธรรม");
    struct Case {
        int volume;
        std::string table;
        std::vector<int> progress;
    };
    const Case cases[] = {
        {2, Hits({{2, inWord}}), {0, 80, 100}}, // the index names volume 1 only
        {1, Hits({{1, alone}}), {}},            // the index answers; nothing scanned
        {AllVolumes, Hits({{1, alone}}), {}},   // volume 2's ธรรม is inside a word
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume);
        const SearchOutcome outcome = f.search("ธรรม", c.volume);
        EXPECT_EQ(outcome.kind, Kind::Found);
        EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม", 1, 0}}));
        EXPECT_EQ(f.hitTable(), c.table);
        EXPECT_EQ(f.progress, c.progress);
    }
}

// The word index's own progress moves, up to 100, only when the index answers: a scan that
// follows a lookup without rows starts on a bar that has not moved.
TEST(SearchSingle, TheIndexProgressMovesOnlyWhenTheIndexAnswers) {
    Fixture f = Fixture::Tipitaka(
        {ItemVolume({"ชื่อ", "ธรรม ธรรมะ กาย"}), ItemVolume({"ชื่อ", "ธรรมะ พระธรรมคุณ"})});
    // กาย is an index word, but its one hit is in volume 1, so choosing volume 2 leaves no rows.
    // รรมะ stands only inside longer words and is not in the index. Both must lead to a scan, for
    // different reasons.
    const struct {
        const char *query;
        int volume;
        bool indexAnswers;
    } cases[] = {
        {"ธรรม*", AllVolumes, true},
        {"ธรรม*", 2, true}, // ธรรม has no hit in volume 2
        {"กาย", 2, false},
        {"รรมะ", AllVolumes, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + std::to_string(c.volume));
        SearchRequest r = f.request(c.query, c.volume);
        std::vector<int> told;
        // The callback fills a list that lives for this one pass of the loop, as does the request
        // that holds it. The values of two queries therefore cannot mix.
        r.indexProgress = [&](int value) { told.push_back(value); };
        f.run(r);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        if (c.indexAnswers) {
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back(), 100);
            EXPECT_TRUE(f.progress.empty());
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(f.progress.front(), 0);
        }
    }
}

TEST(SearchSingle, IndexWordWithoutHitsInTheCollectionGivesNoRow) {
    // The word list is shared: ศีล has an entry in the Tipitaka index, with no hits.
    writer::Library library;
    library.tipitaka = {ItemVolume({"ชื่อ", "ธรรม กาย"})};
    library.atthakatha = {PageVolume({"ศีล ธรรม"})};
    Fixture f(library);
    for (int volume : {AllVolumes, 1}) {
        SCOPED_TRACE(volume);
        // An index entry with no hits is treated like a missing entry: no row with a count of 0 is
        // added, and the scan runs. As the text does not hold the word either, the hit table is
        // written empty.
        const SearchOutcome outcome = f.search("ศีล", volume);
        EXPECT_EQ(outcome.kind, Kind::NothingFound);
        EXPECT_TRUE(outcome.rowsAdded.empty());
        EXPECT_EQ(f.hitTable(), "");
        EXPECT_EQ(f.progress, volume == 1 ? reference::ExpectedProgress(1, 1)
                                          : reference::ExpectedProgress(1, 53));
    }
    const SearchOutcome other =
        f.run(f.request("ศีล", AllVolumes, false, false, Collection::Atthakatha));
    EXPECT_EQ(other.rowsAdded, Rows({{"ศีล", 1, 0}}));
}

TEST(SearchSingle, BeginsFormGivesOneRowPerIndexWordAndNoScan) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ธรรมะ พระธรรม", "ธรรม"})});
    const SearchOutcome outcome = f.search("ธรรม*");
    ASSERT_EQ(outcome.kind, Kind::Found);
    // Word-list order; พระธรรม holds the phrase but does not begin with it.
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม", 2, 0}, {"ธรรมะ", 1, 12}}));
    // The table is grouped by word, not sorted by offset: both hits of ธรรม come first, at 6 and
    // 26, then ธรรมะ at 11. Two hits of six bytes put the second row at 12, which is the start
    // given above.
    EXPECT_EQ(f.hitTable(),
              Hits({{1, f.at(1, "ธรรม ")}, {1, f.at(1, "ธรรม", 3)}, {1, f.at(1, "ธรรมะ")}}));
    EXPECT_TRUE(f.progress.empty());
}

TEST(SearchSingle, EndsAndContainsFormsTestEveryLongEnoughWord) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม พระธรรม ธรรมะ รม"})});
    struct Case {
        const char *query;
        std::vector<FoundRow> rows;
    };
    // ธรรมะ contains the phrase but does not end with it, so only the form with two stars adds it,
    // and พระธรรม then starts at 12 instead of 6. The word รม is shorter than every phrase tried
    // here and must be passed over without a comparison that begins before its first byte.
    const Case cases[] = {
        {"*ธรรม", Rows({{"ธรรม", 1, 0}, {"พระธรรม", 1, 6}})},
        {"*ธรรม*", Rows({{"ธรรม", 1, 0}, {"ธรรมะ", 1, 6}, {"พระธรรม", 1, 12}})},
        {"*รรม", Rows({{"ธรรม", 1, 0}, {"พระธรรม", 1, 6}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(f.search(c.query).rowsAdded, c.rows);
    }
}

TEST(SearchSingle, CallersOrderSortsRowsWhileRowsAddedKeepTheirOrder) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ธรรมะ ธรรมจักร"})});
    SearchRequest r = f.request("ธรรม*");
    r.order = [](std::string_view a, std::string_view b) { return b < a; };
    const SearchOutcome outcome = f.run(r);
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม", 1, 0}, {"ธรรมจักร", 1, 6}, {"ธรรมะ", 1, 12}}));
    // Only the list is reordered, not the table on disk. Each row keeps its start, so the starts
    // now run 12, 6, 0 and still lead to the right hits.
    EXPECT_EQ(outcome.rows, Rows({{"ธรรมะ", 1, 12}, {"ธรรมจักร", 1, 6}, {"ธรรม", 1, 0}}));
    const SearchOutcome byBytes = f.search("ธรรม*");
    // Without an order from the caller the rows are sorted by bytes. For these words that is the
    // same as the order in which the index added them, so both lists agree.
    EXPECT_EQ(byBytes.rows, byBytes.rowsAdded);
}

TEST(SearchSingle, FullScanPassesOneLineBreakWhereTheRarestByteAllowsIt) {
    // None of the queries is an index word (the index splits words at line breaks), so the
    // volume is scanned; the counts say which byte is looked for first.
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        const char *query;
        const char *rarest;
        std::vector<std::int32_t> hitsAt;
    };
    // In the second case ม is found at 6, and three bytes back is 3, which fails; going back two
    // more for a line break gives 1, the hit. Only one break is allowed for on the way back, while
    // going forward from the rarest byte can pass several, one at a time. In "ซกาดาดาซ" the ด at 5
    // leads back to 1 as well, which the ด at 3 has already given, so the hit must not be written
    // twice.
    const Case cases[] = {
        {"break after the rarest byte", {"xธรร", "มx"}, "ธรรม", "ธ", {1}},
        {"break before the rarest byte", {"xธรร", "มx"}, "ธรรม", "ม", {1}},
        {"two breaks before the rarest byte", {"ธ", "ร", "รม"}, "ธรรม", "ม", {}},
        {"two breaks after the rarest byte", {"ธ", "ร", "รม"}, "ธรรม", "ธ", {0}},
        {"an empty line inside", {"xธรร", "", "มx"}, "ธรรม", "ธ", {}},
        {"partial match overlapping the hit", {"xกกกขx"}, "กกข", "ข", {2}},
        {"second try lands on the same hit", {"ซกาดาดาซ"}, "กาดาด", "ด", {1}},
        {"candidate before the text", {"ดาดาซ"}, "กาดาด", "ด", {}},
        {"occurrences inside longer words", {"aรรมb รรมc"}, "รรม", "ร", {1, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = Fixture::Tipitaka({ItemVolume(c.lines)});
        // The counts must be written before the search, as they decide from which byte of the
        // phrase the match is tried. The same lines and query can give a hit or none depending on
        // this alone.
        f.makeRarest(c.rarest);
        std::vector<std::pair<int, std::int32_t>> hits;
        for (std::int32_t at : c.hitsAt)
            hits.push_back({1, at});
        const SearchOutcome outcome = f.search(c.query, 1);
        EXPECT_EQ(outcome.kind, hits.empty() ? Kind::NothingFound : Kind::Found);
        EXPECT_EQ(f.hitTable(), Hits(hits));
        if (!hits.empty()) {
            EXPECT_EQ(outcome.rowsAdded,
                      Rows({{c.query, static_cast<std::int64_t>(hits.size()), 0}}));
        }
        EXPECT_EQ(f.progress, (std::vector<int>{0, 80, 100}));
    }
}

// ---- progress and the rarest byte -----------------------------------------------------------

TEST(SearchProgress, OneValuePerVolumeRoundedHalfToEven) {
    writer::Library library;
    library.tipitaka = {ItemVolume({"ชื่อ", "พระธรรม"})};
    library.atthakatha = {PageVolume({"พระธรรม"})};
    Fixture f(library);
    struct Case {
        Collection collection;
        int volume;
        std::map<std::size_t, int> values; // index in the sequence -> value
        std::size_t size;
    };
    // Volume n of N gives 80 * n / N, rounded, and 100 follows at the end. For the Tipitaka, 80 /
    // 53 = 1.51 gives 2, 160 / 53 = 3.02 gives 3, and volume 27 gives 40.75, so 41. With the first
    // 0 and the last 100 that makes 55 values; an empty volume still has its own.
    const Case cases[] = {
        {Collection::Tipitaka, 1, {{0, 0}, {1, 80}, {2, 100}}, 3},
        {Collection::Tipitaka, 30, {{0, 0}, {1, 80}, {2, 100}}, 3}, // an empty volume
        {Collection::Tipitaka,
         AllVolumes,
         {{0, 0}, {1, 2}, {2, 3}, {27, 41}, {53, 80}, {54, 100}},
         55},
        {Collection::Atthakatha, AllVolumes, {{0, 0}, {1, 1}, {11, 10}, {88, 80}, {89, 100}}, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume);
        for (int mode = 0; mode < 3; ++mode) { // full scan, adjacent, same place
            SCOPED_TRACE(mode);
            // The three kinds of scan must report the same values. รรม occurs only inside a word,
            // so the index cannot answer it and the single search is forced to scan as well.
            const char *query = mode == 0 ? "รรม" : "พระธรรม ศีล";
            SearchOutcome outcome =
                f.run(f.request(query, c.volume, mode == 2, false, c.collection));
            EXPECT_NE(outcome.kind, Kind::Refused);
            // This must stop the test on a wrong length, since the loop below reads the list by
            // position. The values written out by hand then check the formula itself, apart from
            // the reference that is compared last.
            ASSERT_EQ(f.progress.size(), c.size);
            for (const auto &[index, value] : c.values)
                EXPECT_EQ(f.progress[index], value) << "at " << index;
            const int first = c.volume == AllVolumes ? 1 : c.volume;
            const int last = c.volume == AllVolumes
                                 ? (c.collection == Collection::Tipitaka ? 53 : 88)
                                 : c.volume;
            EXPECT_EQ(f.progress, reference::ExpectedProgress(first, last));
        }
    }
}

TEST(SearchProgress, NoByteBelowTenMillionFindsNothingButStillRunsAndWrites) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "พระธรรม ศีล"})});
    // The limit is exclusive: a byte can be the rarest only with a count below 10,000,000, so a
    // table where each count is exactly that leaves no byte to look for. The scan then matches
    // nothing, yet it goes through its volumes and writes an empty table.
    f.setCounts([](unsigned char) { return 10'000'000; });
    std::vector<int> allVolumes = reference::ExpectedProgress(1, 53);
    struct Case {
        const char *query;
        bool together;
        bool samePlace;
    };
    const Case cases[] = {
        {"รรม", false, false},        // not an index word: the scan runs
        {"พระธรรม ศีล", false, false}, // adjacent
        {"พระธรรม ศีล", true, true},   // same place
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        f.resetTables();
        const SearchOutcome outcome = f.search(c.query, AllVolumes, c.together);
        EXPECT_EQ(outcome.kind, Kind::NothingFound);
        EXPECT_EQ(f.progress, allVolumes);
        EXPECT_EQ(c.samePlace ? f.samePlaceTable() : f.hitTable(), "");
        EXPECT_EQ(c.samePlace ? f.hitTable() : f.samePlaceTable(), OldTable);
    }
    // The word index does not use the counts.
    EXPECT_EQ(f.search("พระธรรม").kind, Kind::Found);
}

// ---- the adjacent-phrase search -------------------------------------------------------------

TEST(SearchAdjacent, TextsDifferingOnlyInLineBreaksAndTabsShareOneRow) {
    // A line's first and last words run into the next and previous lines (CR and LF belong to
    // words), so the phrases stand inside the lines.
    Fixture f =
        Fixture::Tipitaka({ItemVolume({"ชื่อ", "x ธรรม จักร x", "x ธรรม\tจักร x ธรร", "ม จักร x"})});
    const SearchOutcome outcome = f.search("ธรรม จักร");
    ASSERT_EQ(outcome.kind, Kind::Found);
    EXPECT_EQ(outcome.mode, SearchMode::Adjacent);
    // The row's text is the matched text with the tab turned into a space and the line break
    // dropped. That makes the three places spell the same text, so they are counted in one row and
    // their hits follow each other in the table.
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม จักร", 3, 0}}));
    EXPECT_EQ(f.hitTable(),
              Hits({{1, f.at(1, "ธรรม")}, {1, f.at(1, "ธรรม", 1)}, {1, f.at(1, "ธรร", 2)}}));
    EXPECT_EQ(f.samePlaceTable(), OldTable);
}

TEST(SearchAdjacent, LoneStarTakesWhateverWordStandsThere) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ธรรม พระ ธรรม ศีล\tธรรม ธรรม"}, false)});
    const SearchOutcome outcome = f.search("* ธรรม");
    ASSERT_EQ(outcome.kind, Kind::Found);
    // The text's first word has no word before it.
    EXPECT_EQ(outcome.rowsAdded,
              Rows({{"พระ ธรรม", 1, 0}, {"ศีล ธรรม", 1, 6}, {"ธรรม ธรรม", 1, 12}}));
    // A lone star is part of the hit, so the offset is that of the word it took: 5, 14 and 18, not
    // those of the ธรรม after it. The ธรรม at 18 is the second word of one hit and the first word
    // of the next, so a word may serve in two hits.
    EXPECT_EQ(f.hitTable(),
              Hits({{1, f.at(1, "พระ")}, {1, f.at(1, "ศีล")}, {1, f.at(1, "ธรรม", 2)}}));

    const SearchOutcome after = f.search("ธรรม *");
    // The text's last word has no word after it.
    EXPECT_EQ(after.rowsAdded, Rows({{"ธรรม พระ", 1, 0}, {"ธรรม ศีล", 1, 6}, {"ธรรม ธรรม", 1, 12}}));
    EXPECT_EQ(f.hitTable(), Hits({{1, 0}, {1, f.at(1, "ธรรม", 1)}, {1, f.at(1, "ธรรม", 2)}}));
}

TEST(SearchAdjacent, WordChecksFollowTheStarForm) {
    struct Case {
        const char *line;
        const char *query;
        const char *row; // nullptr: nothing found
    };
    // Without a star the phrase must fill the whole word; a star frees only the side it stands on.
    // For *ธรรม in "ธรรมธรรม" the first occurrence ends in the middle of the word, so the check
    // must go on to the second, which ends where the word does.
    const Case cases[] = {
        {"ธรรมะ จักร", "ธรรม จักร", nullptr}, // one byte longer than the whole word
        {"ธรรม จักร", "ธรรม จักร", "ธรรม จักร"},
        {"ธรรมะ จักร", "ธรรม* จักร", "ธรรมะ จักร"},
        {"พระธรรม จักร", "ธรรม* จักร", nullptr},
        {"พระธรรม จักร", "*ธรรม จักร", "พระธรรม จักร"},
        {"ธรรมะ จักร", "*ธรรม จักร", nullptr},
        {"ธรรมธรรม จักร", "*ธรรม จักร", "ธรรมธรรม จักร"}, // the second start ends on the word's end
        {"พระธรรมะ จักร", "*ธรรม* จักร", "พระธรรมะ จักร"},
        {"ธรรม จักรวาล", "ธรรม จักร", nullptr},
        {"ธรรม จักร", "ธรรม *จักร*", "ธรรม จักร"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.query);
        // The x on each side keeps the tested words away from the ends of the text. The line then
        // begins at offset 2 in each case.
        Fixture f = Fixture::Tipitaka({ItemVolume({std::string("x ") + c.line + " x"}, false)});
        const SearchOutcome outcome = f.search(c.query);
        if (c.row == nullptr) {
            EXPECT_EQ(outcome.kind, Kind::NothingFound);
            EXPECT_EQ(f.hitTable(), "");
        } else {
            EXPECT_EQ(outcome.rowsAdded, Rows({{c.row, 1, 0}}));
            // The hit is the start of the word, not of the phrase inside it. For พระธรรม it is 2,
            // although ธรรม itself begins at 5.
            EXPECT_EQ(f.hitTable(), Hits({{1, 2}}));
        }
    }
}

TEST(SearchAdjacent, LineBreaksAtAWordsEdgesAreNotPartOfIt) {
    // Lines are given with their spaces: a line that ends in a space ends its last word there.
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        const char *query;
        const char *row;   // nullptr: nothing found
        const char *hitAt; // the hit is at this text's first occurrence
    };
    // Words are split at spaces and tabs, so in "x ศีล ", "ธรรม จักร x" the second word starts
    // with CR LF, which must be taken off before it is compared. A piece made of line breaks alone
    // is no word but the gaps around it stay, hence the two spaces in "ศีล  ธรรม". A break inside
    // letters does not split: ธรร and ม form one word, and neither half matches alone.
    const Case cases[] = {
        {"whole word starting a line", {"x ศีล ", "ธรรม จักร x"}, "ธรรม จักร", "ธรรม จักร", "ธรรม"},
        {"whole word ending a line", {"x ธรรม", "\tจักร x"}, "ธรรม จักร", "ธรรม จักร", "ธรรม"},
        {"ends-with starting a line", {"x ศีล ", "ธรรม จักร x"}, "*รรม จักร", "ธรรม จักร", "ธรรม"},
        {"ends-with ending a line", {"x ธรรม", "\tจักร x"}, "*รรม จักร", "ธรรม จักร", "ธรรม"},
        {"begins-with starting a line", {"x ศีล ", "ธรรมะ x"}, "ศีล ธรรม*", "ศีล ธรรมะ", "ศีล"},
        {"last word of a line, first of the next", {"x ศีล ", "ธรรม x"}, "ศีล ธรรม", "ศีล ธรรม", "ศีล"},
        {"an empty line between", {"x ศีล ", "", "ธรรม x"}, "ศีล ธรรม", "ศีล ธรรม", "ศีล"},
        {"line breaks alone between gaps", {"x ศีล ", "\tธรรม x"}, "ศีล ธรรม", "ศีล  ธรรม", "ศีล"},
        {"lone star before a line's first word", {"x ศีล ", "ธรรม x"}, "* ธรรม", "ศีล ธรรม", "ศีล"},
        {"lone star after the last line", {"x ศีล ธรรม ", ""}, "ธรรม *", nullptr, nullptr},
        {"break inside a word joins it", {"x ธรร", "ม จักร x"}, "ธรรม จักร", "ธรรม จักร", "ธรร"},
        {"break inside a word: its second half alone",
         {"x ธรร", "ม จักร x"},
         "ม จักร",
         nullptr,
         nullptr},
        {"break inside a word: its first half alone",
         {"x ธรร", "ม จักร x"},
         "x ธรร",
         nullptr,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = Fixture::Tipitaka({ItemVolume(c.lines)});
        const SearchOutcome outcome = f.search(c.query);
        EXPECT_EQ(outcome.mode, SearchMode::Adjacent);
        if (c.row == nullptr) {
            EXPECT_EQ(outcome.kind, Kind::NothingFound);
            EXPECT_EQ(f.hitTable(), "");
            continue;
        }
        EXPECT_EQ(outcome.rowsAdded, Rows({{c.row, 1, 0}}));
        // At the word's first letter, never at the line break before it.
        EXPECT_EQ(f.hitTable(), Hits({{1, f.at(1, c.hitAt)}}));
    }
}

TEST(SearchPunctuation, PunctuationAtAWordsEdgesIsNoPartOfIt) {
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        const char *query;
        SearchMode mode;
        const char *row;   // nullptr: nothing found
        const char *hitAt; // the hit is at this text's first occurrence
    };
    using enum SearchMode;
    // Punctuation is taken off the edges of words in the query and in the text, so พ.ศ. finds พ.ศ
    // in both. The row runs from the first word's first letter to the last word's last letter and
    // keeps the signs between them. A comma or dash between spaces is no word, so a lone star
    // passes over it; a comma with no space beside it does not split the word.
    const Case cases[] = {
        {"comma after", {"x ภิกฺขเว, ปเร x"}, "ภิกฺขเว", Single, "ภิกฺขเว", "ภิกฺขเว"},
        {"quotes before and after", {"x “ภิกฺขเว” x"}, "ภิกฺขเว", Single, "ภิกฺขเว", "ภิกฺขเว"},
        {"brackets and a stop", {"x (ภิกฺขเว). x"}, "ภิกฺขเว", Single, "ภิกฺขเว", "ภิกฺขเว"},
        {"a stop inside stays", {"x พ.ศ. ๒๕๐๐ x"}, "พ.ศ.", Single, "พ.ศ", "พ.ศ"},
        {"an ellipsis inside stays", {"x ภิกฺขเว…เป x"}, "ภิกฺขเว*", Single, "ภิกฺขเว…เป", "ภิกฺขเว"},
        {"star kept inside quotes", {"x “ภิกฺขเว” x"}, "“ภิกฺข*”", Single, "ภิกฺขเว", "ภิกฺขเว"},
        {"comma alone between", {"x ภิกฺขเว , สิกฺขํ x"}, "ภิกฺขเว สิกฺขํ", Adjacent, "ภิกฺขเว , สิกฺขํ", "ภิกฺขเว"},
        {"quote and comma", {"x ภิกฺขเว” , สิกฺขํ x"}, "ภิกฺขเว สิกฺขํ", Adjacent, "ภิกฺขเว” , สิกฺขํ", "ภิกฺขเว"},
        {"a pasted sentence",
         {"x ภิกฺขเว, สิกฺขํ. x"},
         "“ภิกฺขเว, สิกฺขํ.”",
         Adjacent,
         "ภิกฺขเว, สิกฺขํ",
         "ภิกฺขเว"},
        {"quote opening the next line",
         {"x ภิกฺขเว, ", "“สิกฺขํ x"},
         "ภิกฺขเว สิกฺขํ",
         Adjacent,
         "ภิกฺขเว, “สิกฺขํ",
         "ภิกฺขเว"},
        {"lone star over a dash", {"x ภิกฺขเว — สิกฺขํ x"}, "* สิกฺขํ", Adjacent, "ภิกฺขเว — สิกฺขํ", "ภิกฺขเว"},
        {"punctuation run together is one word",
         {"x ภิกฺขเว,สิกฺขํ x"},
         "ภิกฺขเว สิกฺขํ",
         Adjacent,
         nullptr,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = Fixture::Tipitaka({ItemVolume(c.lines)});
        const SearchRequest request = f.request(c.query);
        const SearchOutcome outcome = f.run(request);
        EXPECT_EQ(outcome.mode, c.mode);
        // The same request goes to the reference, which writes no files, so the hit table read
        // below is still the one from the engine. Only the number of rows is compared here; their
        // text and count are checked against the case.
        EXPECT_EQ(reference::Search(request).rowsAdded.size(), outcome.rowsAdded.size());
        if (c.row == nullptr) {
            EXPECT_EQ(outcome.kind, Kind::NothingFound);
            continue;
        }
        EXPECT_EQ(outcome.rowsAdded, Rows({{c.row, 1, 0}}));
        EXPECT_EQ(f.hitTable(), Hits({{1, f.at(1, c.hitAt)}}));
    }
}

TEST(SearchAdjacent, LineEdgesChangeNeitherTheFullScanNorTheSamePlaceSearch) {
    // One item over three lines, with words at the lines' edges and one split by a break.
    writer::CanonVolume volume = ItemVolume({"ชื่อ", "x ศีล ", "ธรรม x ธรร", "ม"});
    volume.items = {{1, 3}};
    Fixture f = Fixture::Tipitaka({volume});
    // Not an index word: the volume is scanned.
    EXPECT_EQ(f.search("รรม").rowsAdded, Rows({{"รรม", 2, 0}}));
    // The first hit is at 15, inside ธรรม. The second starts at 22 and runs over the CR LF at 24
    // and 25 to the ม at 26, so the scan reads through the break without moving the hit.
    EXPECT_EQ(f.hitTable(), Hits({{1, f.at(1, "รรม")}, {1, f.at(1, "รร", 1)}}));

    EXPECT_EQ(f.search("ศีล *รรม", AllVolumes, true).rowsAdded, Rows({{"ศีล รรม", 1, 0}}));
    // The offsets are those of the phrases: รรม is recorded at 15, not at 14 where its word
    // begins. The adjacent search would give the start of the word. Of the two places where รรม
    // occurs in the item, the first is taken.
    EXPECT_EQ(f.samePlaceTable(), SameRecords({{1, 1, {f.at(1, "ศีล"), f.at(1, "รรม")}}}));
}

TEST(SearchAdjacent, ByteAtOrBelowThirteenIsPassedWithTheByteAfterIt) {
    // The word ม CR LF า ends before the tab; comparing มาจ passes the CR LF, then the tab with
    // the x after it, and so runs on past the word's end.
    Fixture f = Fixture::Tipitaka({ItemVolume({"x ศีล ม", "า\txจ x"}, false)});
    const SearchOutcome outcome = f.search("ศีล มาจ");
    ASSERT_EQ(outcome.kind, Kind::Found);
    // The comparison goes ม at 6, over 7 and 8, า at 9, over the tab and the x at 10 and 11, and
    // finds จ at 12. The row still holds only the word that ends before the tab, so จ is not in
    // it.
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ศีล มา", 1, 0}}));
}

TEST(SearchAdjacent, RarestByteOnATabMatchesNothing) {
    // The word ม CR LF ม matches มม<tab>จ: the CR LF after it is passed and the tab after the
    // word compared.
    struct Case {
        const char *rarest;
        bool found;
    };
    const Case cases[] = {{"ม", true}, {"\t", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rarest);
        // ม is at 6 and 9, the tab at 12 and จ at 13. The file and the query stay the same in both
        // cases, so the different results come from the counts written on the next line.
        Fixture f = Fixture::Tipitaka({ItemVolume({"x ศีล ม", "ม", "\tจ x"}, false)});
        f.makeRarest(c.rarest);
        const SearchOutcome outcome = f.search("ศีล มม\tจ");
        EXPECT_EQ(outcome.mode, SearchMode::Adjacent);
        if (c.found) {
            EXPECT_EQ(outcome.rowsAdded, Rows({{"ศีล มม", 1, 0}}));
        } else {
            EXPECT_EQ(outcome.kind, Kind::NothingFound);
        }
        EXPECT_EQ(f.progress, reference::ExpectedProgress(1, 53));
    }
}

TEST(SearchAdjacent, MatchedTextIsKeptTo255Bytes) {
    const std::string longWord(300, 'a');
    writer::CanonVolume volume =
        ItemVolume({"x ศีล " + longWord + " x", "x ศีล " + longWord + "b x"});
    Fixture f = Fixture::Tipitaka({volume});
    const SearchOutcome outcome = f.search("ศีล a*");
    ASSERT_EQ(outcome.kind, Kind::Found);
    // Both texts agree in their first 255 bytes: one row.
    const std::string kept = (Tis("ศีล ") + longWord).substr(0, 255);
    ASSERT_EQ(outcome.rowsAdded.size(), 1u);
    EXPECT_EQ(outcome.rowsAdded[0].text, kept);
    EXPECT_EQ(outcome.rowsAdded[0].count, 2);
    // Two texts became one row: the outcome must say that something was cut.
    EXPECT_TRUE(outcome.cut);
    EXPECT_FALSE(outcome.message.empty());
}

// ---- the same-place search ------------------------------------------------------------------

TEST(SearchSamePlace, FoundInThreeItemsGivesOneRowOfThreeRecords) {
    Fixture f = Fixture::Tipitaka(
        {ItemVolume({"ชื่อ", "ธรรม ศีล", "ศีล พระธรรม ศีล", "ธรรม", "กาย ศีลา ธรรมะ"})});
    const SearchOutcome outcome = f.search("*ธรรม  ศีล*", AllVolumes, true);
    ASSERT_EQ(outcome.kind, Kind::Found);
    EXPECT_EQ(outcome.mode, SearchMode::SamePlace);
    // The row is built from the phrases, not from the text: the stars are gone and the two spaces
    // of the query have become one.
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม ศีล", 3, 0}}));
    EXPECT_EQ(outcome.rows, outcome.rowsAdded);
    // The stars do not limit a same-place match: item 4 counts for *ธรรม although its word is
    // ธรรมะ. Each record takes the first occurrence of each phrase in the item, stored in query
    // order, so in items 2 and 4 the second offset is smaller than the first. Item 3 has no ศีล
    // and gives no record.
    EXPECT_EQ(f.samePlaceTable(), SameRecords({{1, 1, {f.at(1, "ธรรม"), f.at(1, "ศีล")}},
                                               {1, 2, {f.at(1, "ธรรม", 1), f.at(1, "ศีล", 1)}},
                                               {1, 4, {f.at(1, "ธรรม", 3), f.at(1, "ศีล", 3)}}}));
    EXPECT_EQ(f.hitTable(), OldTable);
}

TEST(SearchSamePlace, NoByteAtOrPastThePlacesEndIsTaken) {
    struct Case {
        const char *line;
        bool finalBreak;
        bool found;
    };
    // In the first case ศีล covers 11 to 13 and End is 13, so its last byte is not available and
    // the item fails. One more letter moves End to 14, and a final CR LF moves it to 15; in both
    // the same three bytes are then taken.
    const Case cases[] = {
        {"ธรรม ศีล", false, false}, // ศีล ends on End, the text's last byte
        {"ธรรม ศีลา", false, true}, // ends on the byte before End
        {"ธรรม ศีล", true, true},   // End is the line's LF
        {"ศีล ธรรม", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", c.line}, c.finalBreak)});
        const SearchOutcome outcome = f.search("ธรรม ศีล", AllVolumes, true);
        EXPECT_EQ(outcome.kind, c.found ? Kind::Found : Kind::NothingFound);
        if (c.found) {
            EXPECT_EQ(f.samePlaceTable(), SameRecords({{1, 1, {f.at(1, "ธรรม"), f.at(1, "ศีล")}}}));
        } else {
            EXPECT_EQ(f.samePlaceTable(), "");
        }
    }
}

TEST(SearchSamePlace, PhraseAfterAnOverlappingPartialMatchIsFound) {
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ศีล กกกข"})});
    const SearchOutcome outcome = f.search("กกข ศีล", AllVolumes, true);
    ASSERT_EQ(outcome.kind, Kind::Found);
    // ก stands at 10, 11 and 12 and ข at 13. The try at 10 fails on its third byte, and the search
    // must go on from 11, not from 12, to find กกข.
    EXPECT_EQ(f.samePlaceTable(), SameRecords({{1, 1, {f.at(1, "กกข"), f.at(1, "ศีล")}}}));
}

TEST(SearchSamePlace, PlaceSeenAgainAfterItsEndGetsOneRecord) {
    // The scan goes on at End, where the last ม starts the place's own ธรรม over again.
    Fixture f = Fixture::Tipitaka({ItemVolume({"ชื่อ", "ธรรม ศีล ธรรม"}, false)});
    f.makeRarest("ม");
    const SearchOutcome outcome = f.search("ธรรม ศีล", AllVolumes, true);
    ASSERT_EQ(outcome.kind, Kind::Found);
    // The item runs from 6 to 18. The ม at 9 gives the record with ธรรม at 6, and the ม at 18
    // leads back to the ธรรม at 15 in the same item. A second record for it would make the count
    // 2.
    EXPECT_EQ(outcome.rowsAdded, Rows({{"ธรรม ศีล", 1, 0}}));
    EXPECT_EQ(f.samePlaceTable(), SameRecords({{1, 1, {f.at(1, "ธรรม"), f.at(1, "ศีล")}}}));
}

TEST(SearchSamePlace, OccurrencesOnNoPlaceAreSkipped) {
    // The title line is on no item; item 2 holds both phrases after a line break inside one.
    Fixture f = Fixture::Tipitaka({ItemVolume({"ธรรม ศีล", "ศีล", "ศีล ธร", "รม"})});
    // The title holds both phrases but belongs to no item. ธรรม starts in item 2 and ends on the
    // next line, which is item 3, so it runs past End of item 2, and the table comes out empty.
    const SearchOutcome outcome = f.search("ธรรม ศีล", AllVolumes, true);
    EXPECT_EQ(outcome.kind, Kind::NothingFound);
    EXPECT_EQ(f.samePlaceTable(), "");

    Fixture g = Fixture::Tipitaka({ItemVolume({"ธรรม ศีล", "ศีล", "ศีล ธรรม"})});
    EXPECT_EQ(g.search("ธรรม ศีล", AllVolumes, true).rowsAdded, Rows({{"ธรรม ศีล", 1, 0}}));
    // With ธรรม whole on its line, item 2 gives the record. The title's pair is still passed over,
    // which is why the expected offsets skip the first ธรรม and the first two ศีล, the second of
    // these being item 1, where ธรรม is lacking.
    EXPECT_EQ(g.samePlaceTable(), SameRecords({{1, 2, {g.at(1, "ธรรม", 1), g.at(1, "ศีล", 2)}}}));
}

} // namespace
} // namespace palora::searchproc
