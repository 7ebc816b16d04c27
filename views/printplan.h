// What a print puts on each sheet: the text lines (cut for a selection), 25 rows to a sheet, and
// the label at the foot of every sheet. Plain C++ over line numbers, so that every rule can be
// checked without a printer; drawing the sheets is printsheets' job.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace palora::views::printplan {

inline constexpr int LinesPerSheet = 25;

// A row of a sheet: the characters of a line of the view's text from column `from` up to `to`.
// A line too wide for the paper takes several rows, each a cut of it.
struct SheetLine {
    int line = 0;
    int from = 0;
    int to = INT_MAX;
    bool operator==(const SheetLine &) const = default;
};

struct Sheet {
    std::vector<SheetLine> lines;
    std::string label; // Windows-874 (Thai digits)
    bool operator==(const Sheet &) const = default;
};

// How a canon or single-book view numbers its text: book pages from a page table, or blocks of
// 25 lines (Milindapanha and search results). Pages count from 1.
struct BookPages {
    std::function<int(int line)> pageOfLine;
    std::function<int(int page)> firstLineOfPage;
    // One past the last line of `page` (a page that is not the last).
    std::function<int(int page)> endOfPage;
    int firstPage = 1;
    int lastPage = 1;
};

struct Numbering {
    enum class Kind { BookPages, Blocks, SheetNumbers };
    Kind kind = Kind::SheetNumbers;
    BookPages pages;     // BookPages
    int firstNumber = 1; // SheetNumbers: the first sheet's number
};

// The rows a line (or the cut of it that a selection prints) takes on paper, in order; a line
// that fits is one row, itself. Without it every line is one row. Each row counts toward the
// sheet's 25.
using RowsOf = std::function<std::vector<SheetLine>(const SheetLine &line)>;

Numbering BlockNumbering(int lineCount);
Numbering SheetNumbering(int firstNumber);

// The pages a print dialog offers: for blocks, 1 to lineCount div 25.
struct PageBounds {
    int first = 1;
    int last = 1;
};
PageBounds OfferedPages(const Numbering &numbering, int lineCount);

enum class Range { All, Pages, CurrentPage };

// The lines [first, end) a range prints; the current page is the one holding `topLine`, the
// first line the view shows. Never past the text's last line.
struct Lines {
    int first = 0;
    int end = 0;
    bool operator==(const Lines &) const = default;
};
Lines CanonLines(const Numbering &numbering, int lineCount, Range range, int from, int to,
                 int topLine);
// The plain view's ranges, in blocks of 25 lines; sets `firstNumber` of the sheets.
Lines PlainLines(int lineCount, Range range, int from, int to, int topLine, int &firstNumber);

// Whole lines [first, end), 25 rows to a sheet, with their labels.
std::vector<Sheet> PlanLines(const Numbering &numbering, Lines lines, const RowsOf &rowsOf = {});

// The selection from character position `start` to `end` of a text whose lines have the given
// lengths (a line break counts one position): the lines it touches, cut at the selection. Plain
// and encyclopedia sheets are numbered from the block of the first line.
std::vector<Sheet> PlanSelection(const Numbering &numbering, const std::vector<int> &lineLengths,
                                 int start, int end, const RowsOf &rowsOf = {});

} // namespace palora::views::printplan
