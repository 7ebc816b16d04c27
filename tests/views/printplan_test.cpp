// The sheets of a print: which lines each holds, cut for a selection, and the label at its foot,
// for the canon views' book pages and 25-line blocks and the other views' sheet numbers.
#include "views/printplan.h"

#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

namespace palora::views::printplan {
namespace {

using test::Tis;

// Book pages of `perPage` lines each, as a page table gives them.
Numbering EvenPages(int perPage, int lineCount) {
    Numbering numbering;
    numbering.kind = Numbering::Kind::BookPages;
    numbering.pages.pageOfLine = [=](int line) { return line / perPage + 1; };
    numbering.pages.firstLineOfPage = [=](int page) { return (page - 1) * perPage; };
    numbering.pages.endOfPage = [=](int page) { return page * perPage; };
    numbering.pages.lastPage = (lineCount - 1) / perPage + 1;
    return numbering;
}

struct Shape {
    int first; // first line of the sheet
    int count; // lines on it
    const char *label;
};

void ExpectSheets(const std::vector<Sheet> &sheets, const std::vector<Shape> &shapes) {
    ASSERT_EQ(sheets.size(), shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(static_cast<int>(sheets[i].lines.size()), shapes[i].count);
        if (shapes[i].count > 0) {
            EXPECT_EQ(sheets[i].lines.front().line, shapes[i].first);
            EXPECT_EQ(sheets[i].lines.back().line, shapes[i].first + shapes[i].count - 1);
        }
        EXPECT_EQ(sheets[i].label, Tis(shapes[i].label));
    }
}

TEST(PrintPlan, PlainViewRangesAreBlocksOf25NumberedFromTheirBlock) {
    // A chant text of 130 lines offers pages 1 to 5.
    const PageBounds offered = OfferedPages(SheetNumbering(1), 130);
    EXPECT_EQ(offered.first, 1);
    EXPECT_EQ(offered.last, 5);
    const struct {
        const char *what;
        Range range;
        int from, to, top;
        std::vector<Shape> sheets;
    } cases[] = {
        {"all",
         Range::All,
         0,
         0,
         0,
         {{0, 25, "๑"},
          {25, 25, "๒"},
          {50, 25, "๓"},
          {75, 25, "๔"},
          {100, 25, "๕"},
          {125, 5, "๖"}}},
        {"pages 2 to 3", Range::Pages, 2, 3, 0, {{25, 25, "๒"}, {50, 25, "๓"}}},
        {"current page: 25 lines from the top line", Range::CurrentPage, 0, 0, 40, {{40, 25, "๒"}}},
        {"current page near the end stops at the last line",
         Range::CurrentPage,
         0,
         0,
         120,
         {{120, 10, "๕"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int firstNumber = 0;
        const Lines lines = PlainLines(130, c.range, c.from, c.to, c.top, firstNumber);
        ExpectSheets(PlanLines(SheetNumbering(firstNumber), lines), c.sheets);
    }
}

TEST(PrintPlan, BlockViewsPrintAlignedBlocksLabelledByTheLastLine) {
    const Numbering blocks = BlockNumbering(130);
    EXPECT_EQ(OfferedPages(blocks, 130).last, 5);
    // Milindapanha with line 40 at the top: the block of lines 25 to 49.
    EXPECT_EQ(CanonLines(blocks, 130, Range::CurrentPage, 0, 0, 40), (Lines{25, 50}));
    ExpectSheets(PlanLines(blocks, {25, 50}), {{25, 25, "๒"}});
    ExpectSheets(PlanLines(blocks, CanonLines(blocks, 130, Range::Pages, 4, 5, 0)),
                 {{75, 25, "๔"}, {100, 25, "๕"}});
    // All: each label is the block of its sheet's last line.
    ExpectSheets(
        PlanLines(blocks, CanonLines(blocks, 130, Range::All, 0, 0, 0)),
        {{0, 25, "๑"}, {25, 25, "๒"}, {50, 25, "๓"}, {75, 25, "๔"}, {100, 25, "๕"}, {125, 5, "๖"}});
}

TEST(PrintPlan, CanonLabelsNameThePagesFromTheSecondLineOrTheLastSheetsFirst) {
    const Numbering pages = EvenPages(20, 400); // page p: lines 20(p-1) to 20p - 1
    ExpectSheets(PlanLines(pages, {194, 230}),
                 {{194, 25, "๑๐-๑๑"},   // its second line, 195, is on page 10
                  {219, 11, "๑๑-๑๒"}}); // the last sheet starts at its first line, 219
    ExpectSheets(PlanLines(pages, {220, 245}), {{220, 25, "๑๒-๑๓"}});
    ExpectSheets(PlanLines(EvenPages(50, 700), {550, 575}), {{550, 25, "๑๒"}});
    // A Buddhadhamma print whose last sheet runs from page 40 into page 41.
    ExpectSheets(PlanLines(EvenPages(10, 500), {370, 405}),
                 {{370, 25, "๓๘-๔๐"}, {395, 10, "๔๐-๔๑"}});
    ExpectSheets(PlanLines(EvenPages(10, 500), {395, 405}), {{395, 10, "๔๐-๔๑"}});
}

TEST(PrintPlan, CanonRangesFollowThePageTableAndStopAtTheText) {
    const Numbering pages = EvenPages(20, 130); // the last page, 7, holds lines 120 to 129
    const struct {
        const char *what;
        Range range;
        int from, to, top;
        Lines lines;
    } cases[] = {
        {"all", Range::All, 0, 0, 0, {0, 130}},
        {"pages 2 to 3", Range::Pages, 2, 3, 0, {20, 60}},
        {"to the last page: the rest of the text", Range::Pages, 6, 7, 0, {100, 130}},
        {"the page of the top line", Range::CurrentPage, 0, 0, 45, {40, 60}},
        {"the last page", Range::CurrentPage, 0, 0, 125, {120, 130}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanonLines(pages, 130, c.range, c.from, c.to, c.top), c.lines);
    }
    // An empty text prints its heading on one sheet without a label.
    ExpectSheets(PlanLines(pages, CanonLines(pages, 0, Range::All, 0, 0, 0)), {{0, 0, ""}});
}

TEST(PrintPlan, ASelectionPrintsTheLinesItTouchesCutWhereItStartsAndEnds) {
    // 70 lines of 10 characters: line i starts at position 11 i.
    const std::vector<int> lengths(70, 10);
    auto at = [](int line, int column) { return line * 11 + column; };

    // The middle word of a line.
    const auto word = PlanSelection(SheetNumbering(1), lengths, at(3, 4), at(3, 7));
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].lines, (std::vector<SheetLine>{{3, 4, 7}}));

    // From the middle of line 10 to the middle of line 60: 25, 25 and 1 lines.
    const auto long_ = PlanSelection(SheetNumbering(1), lengths, at(10, 5), at(60, 5));
    ExpectSheets(long_, {{10, 25, "๑"}, {35, 25, "๒"}, {60, 1, "๓"}});
    EXPECT_EQ(long_[0].lines.front(), (SheetLine{10, 5, INT_MAX}));
    EXPECT_EQ(long_[0].lines[1], (SheetLine{11, 0, INT_MAX}));
    EXPECT_EQ(long_[2].lines.back(), (SheetLine{60, 0, 5}));

    // Ending exactly where a line starts: that line is printed empty.
    const auto atStart = PlanSelection(SheetNumbering(1), lengths, at(2, 3), at(4, 0));
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].lines.back(), (SheetLine{4, 0, 0}));

    // Sheet numbers start at the block of the first line; canon labels use its pages.
    ExpectSheets(PlanSelection(SheetNumbering(1), lengths, at(30, 0), at(31, 2)), {{30, 2, "๒"}});
    ExpectSheets(PlanSelection(EvenPages(20, 70), lengths, at(19, 0), at(21, 2)), {{19, 3, "๑-๒"}});
    EXPECT_TRUE(PlanSelection(SheetNumbering(1), lengths, at(5, 2), at(5, 2)).empty());
}

TEST(PrintPlan, ALineContinuedOnRowsTakesARowOfTheSheetForEachAndMayRunOnToTheNext) {
    // Lines 1 and 22 are three rows each: line 22's first row is the first sheet's 25th.
    const RowsOf rowsOf = [](const SheetLine &line) {
        if (line.line != 1 && line.line != 22)
            return std::vector<SheetLine>{line};
        return std::vector<SheetLine>{{line.line, 0, 5}, {line.line, 6, 10}, {line.line, 11, 15}};
    };
    const auto sheets = PlanLines(SheetNumbering(1), {0, 30}, rowsOf);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].lines.size(), 25u);
    EXPECT_EQ(sheets[1].lines.size(), 9u);
    EXPECT_EQ(sheets[1].label, Tis("๒"));
    EXPECT_EQ(sheets[0].lines[1], (SheetLine{1, 0, 5}));
    EXPECT_EQ(sheets[0].lines[4], (SheetLine{2}));
    EXPECT_EQ(sheets[0].lines.back(), (SheetLine{22, 0, 5}));
    EXPECT_EQ(sheets[1].lines[1], (SheetLine{22, 11, 15}));
    // A selection's cut lines are continued the same way.
    const std::vector<int> lengths(30, 15);
    const auto selection = PlanSelection(SheetNumbering(1), lengths, 16, 16 * 3, rowsOf);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].lines.size(), 5u); // line 1 in three rows, lines 2 and 3
}

} // namespace
} // namespace palora::views::printplan
