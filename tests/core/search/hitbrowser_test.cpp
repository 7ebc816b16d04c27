// Browsing a search's hits: tallies per volume and place, the first hit of a place, stepping
// and the spans marked in a volume text, over the hit table and the same-place table.
#include "core/search/hitbrowser.h"
#include "tests/core/search/reference_search.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <gtest/gtest.h>

namespace palora::searchproc {
namespace {

using test::Tis;

// A Tipitaka volume: line 0 is a title on no item, line i (from 1) is item i.
writer::CanonVolume ItemVolume(const std::vector<std::string> &utf8Lines) {
    writer::CanonVolume volume;
    volume.name = Tis("เล่ม");
    std::vector<std::string> lines;
    for (const std::string &line : utf8Lines)
        lines.push_back(Tis(line));
    volume.text = writer::JoinCrLf(lines);
    volume.contents = {Tis("หัวข้อ")};
    volume.headingLines = {0};
    volume.pages = {{0, static_cast<std::int32_t>(lines.size()) - 1}};
    for (std::size_t i = 1; i < lines.size(); ++i)
        volume.items.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i)});
    return volume;
}

class Fixture {
public:
    explicit Fixture(std::vector<writer::CanonVolume> volumes) {
        m_library.tipitaka = std::move(volumes);
        writer::WriteLibrary(m_root / "lib", m_library, {writer::CompressionLevel::Fast});
    }
    std::string bible() const { return (m_root / "lib" / "bible").string(); }
    const std::string &text(int volume) const {
        return m_library.tipitaka.at(static_cast<std::size_t>(volume - 1)).text;
    }
    std::int32_t at(int volume, std::string_view utf8, int nth = 0) const {
        const std::string &t = text(volume);
        std::size_t found = t.find(Tis(utf8));
        for (int i = 0; i < nth; ++i)
            found = t.find(Tis(utf8), found + 1);
        EXPECT_NE(found, std::string::npos) << utf8;
        return static_cast<std::int32_t>(found);
    }
    // A search that must find something, and its browser.
    HitBrowser browse(std::string_view utf8Query, bool together = false) {
        SearchRequest r;
        r.query = Tis(utf8Query);
        r.searchTogether = together;
        r.searchFolder = bible();
        r.tablesFolder = m_tables.str();
        const SearchOutcome outcome = RunSearchRequest(r);
        EXPECT_EQ(outcome.kind, SearchOutcome::Kind::Found) << utf8Query;
        return HitBrowser(outcome, bible(), Collection::Tipitaka);
    }
    // Replaces volume 1's place table.
    void writePlaces(const std::vector<PlaceRecord> &places) {
        std::string table;
        for (const PlaceRecord &p : places) {
            writer::AppendU16(table, p.number);
            writer::AppendI32(table, p.start);
            writer::AppendI32(table, p.end);
        }
        test::WriteBytes(m_root / "lib" / "bible" / PlaceArchiveFile(Collection::Tipitaka),
                         writer::PackArchive({{PlaceMemberName(Collection::Tipitaka, 1), table}},
                                             writer::CompressionLevel::Fast));
    }

private:
    writer::Library m_library;
    test::TempDir m_root;
    test::TempDir m_tables;
};

// A step of the results panel and what it must give.
struct Step {
    enum Op { Next, Previous } op;
    std::int32_t offset;
    std::int64_t record;
};

void Walk(HitBrowser &browser, const std::vector<Step> &steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const std::int32_t offset =
            steps[i].op == Step::Next ? browser.NextHit() : browser.PreviousHit();
        EXPECT_EQ(offset, steps[i].offset);
        EXPECT_EQ(browser.CurrentRecord(), steps[i].record);
    }
}

std::vector<writer::CanonVolume> PlainVolumes(int count) {
    return std::vector<writer::CanonVolume>(static_cast<std::size_t>(count),
                                            ItemVolume({"ชื่อ", "ศีล", "ปัญญา"}));
}

TEST(HitBrowser, HitsInVolumesThreeAndTwelveAreTalliedAndSteppedWithinTheirVolume) {
    std::vector<writer::CanonVolume> volumes = PlainVolumes(12);
    volumes[2] = ItemVolume({"ชื่อ", "ธรรม ศีล ธรรม", "ธรรม"});
    volumes[11] = ItemVolume({"ชื่อ", "ศีล", "ปัญญา", "กาย", "วาจา", "ธรรม"});
    Fixture f(volumes);
    HitBrowser b = f.browse("ธรรม");
    const std::int32_t a = f.at(3, "ธรรม"), c = f.at(3, "ธรรม", 1), d = f.at(3, "ธรรม", 2);
    const std::int32_t e = f.at(12, "ธรรม");

    EXPECT_EQ(b.TallyVolumes(0), (std::vector<VolumeTally>{{3, "3", 3}, {12, "12", 1}}));
    EXPECT_EQ(b.TallyPlaces(7), std::vector<PlaceTally>{});
    EXPECT_EQ(b.TallyPlaces(3), (std::vector<PlaceTally>{{1, 2}, {2, 1}}));
    EXPECT_EQ(b.CurrentVolume(), 3);

    b.SetCurrentPlace(2);
    EXPECT_EQ(b.FirstHitInPlace(), d);
    EXPECT_EQ(b.CurrentRecord(), 2);
    // Record 3 is volume 12: no step there. Record 0 steps back onto itself.
    Walk(b, {{Step::Next, -1, 2},
             {Step::Previous, c, 1},
             {Step::Previous, a, 0},
             {Step::Previous, a, 0},
             {Step::Next, c, 1}});

    EXPECT_EQ(b.TallyPlaces(12), (std::vector<PlaceTally>{{5, 1}}));
    b.SetCurrentPlace(5);
    EXPECT_EQ(b.FirstHitInPlace(), e);
    EXPECT_EQ(b.CurrentRecord(), 3);
    // The table's last record steps forward onto itself.
    Walk(b, {{Step::Next, e, 3}, {Step::Next, e, 3}, {Step::Previous, -1, 3}});

    b.SetCurrentPlace(1);
    EXPECT_EQ(b.FirstHitInPlace(), std::nullopt);
}

TEST(HitBrowser, TallyShowsTheSplitVolumesByTheirLabels) {
    std::vector<writer::CanonVolume> volumes = PlainVolumes(39);
    volumes[37] = ItemVolume({"ชื่อ", "ธรรม"});
    volumes[38] = ItemVolume({"ชื่อ", "ธรรม ธรรม"});
    Fixture f(volumes);
    HitBrowser b = f.browse("ธรรม");
    EXPECT_EQ(b.TallyVolumes(0), (std::vector<VolumeTally>{{38, "36.1", 1}, {39, "36.2", 2}}));
    EXPECT_EQ(b.CurrentWord(), 0);
}

TEST(HitBrowser, SamePlaceTalliesCountPlacesNotOccurrences) {
    Fixture f(
        {ItemVolume({"ชื่อ", "ธรรม ศีล ธรรม ศีล", "ศีล ธรรม", "ธรรม"}), ItemVolume({"ชื่อ", "ศีล ธรรม"})});
    HitBrowser b = f.browse("ธรรม ศีล", true);
    EXPECT_EQ(b.TallyVolumes(0), (std::vector<VolumeTally>{{1, "1", 2}, {2, "2", 1}}));
    EXPECT_EQ(b.TallyPlaces(1), (std::vector<PlaceTally>{{1, 1}, {2, 1}}));

    b.SetCurrentPlace(2);
    EXPECT_EQ(b.FirstHitInPlace(), f.at(1, "ธรรม", 2)); // phrase 0's first offset
    EXPECT_EQ(b.CurrentRecord(), 1);
    Walk(b, {{Step::Next, -1, 1},
             {Step::Previous, f.at(1, "ธรรม"), 0},
             {Step::Previous, f.at(1, "ธรรม"), 0}});
    // Each record marks every phrase.
    EXPECT_EQ(b.MarkHits(), (std::vector<MarkSpan>{{f.at(1, "ธรรม"), 4},
                                                   {f.at(1, "ศีล"), 3},
                                                   {f.at(1, "ธรรม", 2), 4},
                                                   {f.at(1, "ศีล", 2), 3}}));
    b.SetCurrentPlace(3); // ธรรม alone: no record
    EXPECT_EQ(b.FirstHitInPlace(), std::nullopt);

    EXPECT_EQ(b.TallyPlaces(2), (std::vector<PlaceTally>{{1, 1}}));
    b.SetCurrentPlace(1);
    EXPECT_EQ(b.FirstHitInPlace(), f.at(2, "ธรรม"));
    Walk(b, {{Step::Next, f.at(2, "ธรรม"), 2}, {Step::Previous, -1, 2}});
}

// A hit selects its row's text; a same-place hit, whose row joins its phrases ("ธรรม ศีล"), only
// its first phrase's occurrence, never a piece of text cut from the joined length.
TEST(HitBrowser, AHitSelectsItsWordOrItsFirstPhrase) {
    Fixture f({ItemVolume({"ชื่อ", "ก ธรรม ศีล ธรรมะ", "ก ศีล ธรรม"})});
    const struct {
        const char *query;
        bool together;
        std::int64_t length;
    } cases[] = {
        {"ธรรม", false, 4},    {"ธรรม*", false, 4}, // the row in front is "ธรรม", the word found
        {"ธรรม ศีล", false, 8}, {"ธรรม ศีล", true, 4}, {"ศีล ธรรม", true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        HitBrowser b = f.browse(c.query, c.together);
        b.TallyVolumes(0);
        EXPECT_EQ(b.SelectionLength(), c.length);
    }
}

TEST(HitBrowser, FirstHitInPlaceLooksOnlyAtTheCurrentRow) {
    Fixture f({ItemVolume({"ชื่อ", "ธรรม", "ธรรมะ"})});
    HitBrowser b = f.browse("ธรรม*");
    ASSERT_EQ(b.outcome().rows.size(), 2u);
    struct Case {
        int row;
        int place;
        std::optional<std::int32_t> offset;
        std::int64_t record;
    };
    const Case cases[] = {
        {0, 1, f.at(1, "ธรรม"), 0},
        {0, 2, std::nullopt, 0}, // ธรรมะ's hit follows in the table, but in the next row
        {1, 2, f.at(1, "ธรรมะ"), 1},
        {1, 1, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.place));
        b.TallyVolumes(c.row);
        b.TallyPlaces(1);
        b.SetCurrentPlace(c.place);
        const std::optional<std::int32_t> offset = b.FirstHitInPlace();
        EXPECT_EQ(offset, c.offset);
        if (offset) {
            EXPECT_EQ(b.CurrentRecord(), c.record);
        }
    }
}

TEST(HitBrowser, HitsOnNoPlaceOrPastPlace2600AreNotTallied) {
    Fixture f({ItemVolume({"ชื่อ ธรรม", "ธรรม", "ธรรม", "ธรรม"})});
    const std::int32_t line1 = f.at(1, "ธรรม", 1), line2 = f.at(1, "ธรรม", 2),
                       line3 = f.at(1, "ธรรม", 3);
    const auto last = static_cast<std::int32_t>(f.text(1).size()) - 1;
    f.writePlaces({{2600, line1, line2 - 1}, {2601, line2, line3 - 1}, {3000, line3, last}});
    for (bool together : {false, true}) {
        SCOPED_TRACE(together);
        HitBrowser b = f.browse(together ? "ธรรม ธรรม" : "ธรรม", together);
        // The volume tally counts every record; the title's hit lies on no place.
        EXPECT_EQ(b.TallyVolumes(0), (std::vector<VolumeTally>{{1, "1", together ? 3 : 4}}));
        EXPECT_EQ(b.TallyPlaces(1), (std::vector<PlaceTally>{{2600, 1}}));
        b.SetCurrentPlace(0); // a hit on no place is not on place 0
        EXPECT_EQ(b.FirstHitInPlace(), std::nullopt);
        b.SetCurrentPlace(2600);
        EXPECT_EQ(b.FirstHitInPlace(), line1);
        EXPECT_EQ(b.CurrentRecord(), together ? 0 : 1);
    }
}

TEST(HitBrowser, MarksAreLengthenedOverTheLineBreaksTheyHold) {
    // รรม is no index word: the scan finds it across the line break too.
    Fixture f({ItemVolume({"ชื่อ", "x พระธรร", "มคุณ x ธรรม x"})});
    HitBrowser b = f.browse("รรม");
    b.TallyVolumes(0);
    b.TallyPlaces(1);
    const std::int32_t split = f.at(1, "รร"), whole = f.at(1, "รรม");
    const std::vector<MarkSpan> marks = b.MarkHits();
    EXPECT_EQ(marks, (std::vector<MarkSpan>{{split, 3}, {whole, 3}}));
    EXPECT_EQ(SpanOverLineBreaks(f.text(1), {split, 3}), (MarkSpan{split, 5}));
    EXPECT_EQ(SpanOverLineBreaks(f.text(1), {whole, 3}), (MarkSpan{whole, 3}));

    // An adjacent row's mark is as long as its text, which leaves the line break out.
    Fixture g({ItemVolume({"ชื่อ", "x ธรร", "ม จักร x"})});
    HitBrowser adjacent = g.browse("ธรรม จักร");
    adjacent.TallyVolumes(0);
    adjacent.TallyPlaces(1);
    const std::int32_t start = g.at(1, "ธรร");
    EXPECT_EQ(adjacent.MarkHits(), (std::vector<MarkSpan>{{start, 9}}));
    EXPECT_EQ(SpanOverLineBreaks(g.text(1), {start, 9}), (MarkSpan{start, 11}));
}

TEST(HitBrowser, SpanOverLineBreaksCountsTheCrsOfTheSelectionAndStaysInTheText) {
    const std::string text = Tis("กข\r\nค\r\n\r\nง"); // CR at 2, 5 and 7; 10 bytes
    struct Case {
        MarkSpan span;
        MarkSpan lengthened;
    };
    const Case cases[] = {
        {{0, 2}, {0, 2}}, {{0, 3}, {0, 5}}, {{1, 4}, {1, 6}},
        {{3, 2}, {3, 2}}, {{4, 2}, {4, 4}}, {{4, 4}, {4, 6}}, // two CRs, cut at the text's end
        {{9, 1}, {9, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.span.start) + "," + std::to_string(c.span.length));
        EXPECT_EQ(SpanOverLineBreaks(text, c.span), c.lengthened);
        EXPECT_EQ(reference::OverLineBreaks(text, c.span), c.lengthened);
    }
}

} // namespace
} // namespace palora::searchproc
