/*
 * Turns line ranges or a selection of a text into sheets of at most 25 rows, each with its label.
 * A range takes two steps: CanonLines or PlainLines first narrows the user's choice to lines
 * within the text, then PlanLines lays those lines out. A selection goes straight to
 * PlanSelection, which works out its lines from character positions. Both planners feed rows
 * through Add, which lets the caller's row function split a line, and run Label only when the last
 * row is placed. The Numbering passed along decides how labels and pages are counted; nothing is
 * kept between calls.
 */
#include "views/printplan.h"

#include "core/data/thaidigits.h"

#include <algorithm>

namespace palora::views::printplan {

namespace {

// A canon sheet's label names the pages from its second row to its last (the last sheet: from
// its first row), so that a sheet opening with the last line of a page is labelled by the
// page it mostly holds.
std::string CanonLabel(const Numbering &numbering, const Sheet &sheet, bool last) {
    if (sheet.lines.empty())
        return {};
    const int lastLine = sheet.lines.back().line;
    if (numbering.kind == Numbering::Kind::Blocks)
        return ThaiDigits(lastLine / LinesPerSheet + 1);
    // This is the second row, not the second line, so a first line that wraps still supplies it.
    // With rows on pages 1, 2, ..., 3 the label is 2-3, but 1-3 on the last sheet.
    const int firstLine =
        !last && sheet.lines.size() > 1 ? sheet.lines[1].line : sheet.lines.front().line;
    // Book page numbering must have its page functions set, as calling an empty std::function
    // throws.
    const int a = numbering.pages.pageOfLine(firstLine);
    const int z = numbering.pages.pageOfLine(lastLine);
    return a == z ? ThaiDigits(a) : ThaiDigits(a) + "-" + ThaiDigits(z);
}

// Labels the sheets once all are known: a canon label depends on whether a sheet is the last.
void Label(const Numbering &numbering, std::vector<Sheet> &sheets, int firstNumber) {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const bool last = i + 1 == sheets.size();
        sheets[i].label = numbering.kind == Numbering::Kind::SheetNumbers
                              ? ThaiDigits(firstNumber + static_cast<long long>(i))
                              : CanonLabel(numbering, sheets[i], last);
    }
}

// A sheet is opened only when a row needs it, so exactly 25 rows make one sheet with no blank one
// after it.
void AddRow(std::vector<Sheet> &sheets, const SheetLine &row) {
    if (sheets.empty() || sheets.back().lines.size() == LinesPerSheet)
        sheets.emplace_back();
    sheets.back().lines.push_back(row);
}

// A line continued on further rows may run on to the next sheet, as a paragraph would.
void Add(std::vector<Sheet> &sheets, const SheetLine &line, const RowsOf &rowsOf) {
    const std::vector<SheetLine> rows = rowsOf ? rowsOf(line) : std::vector<SheetLine>{};
    // A row function that is missing or returns nothing still leaves the line one row, so no line
    // drops out of the print.
    if (rows.empty()) {
        AddRow(sheets, line);
        return;
    }
    for (const SheetLine &row : rows)
        AddRow(sheets, row);
}

} // namespace

Numbering BlockNumbering(int lineCount) {
    Numbering numbering;
    numbering.kind = Numbering::Kind::Blocks;
    numbering.pages.pageOfLine = [](int line) { return line / LinesPerSheet + 1; };
    numbering.pages.firstLineOfPage = [](int page) { return (page - 1) * LinesPerSheet; };
    numbering.pages.endOfPage = [](int page) { return page * LinesPerSheet; };
    numbering.pages.firstPage = 1;
    numbering.pages.lastPage = lineCount / LinesPerSheet;
    return numbering;
}

Numbering SheetNumbering(int firstNumber) {
    Numbering numbering;
    numbering.kind = Numbering::Kind::SheetNumbers;
    numbering.firstNumber = firstNumber;
    return numbering;
}

PageBounds OfferedPages(const Numbering &numbering, int lineCount) {
    if (numbering.kind == Numbering::Kind::SheetNumbers)
        return {1, lineCount / LinesPerSheet};
    return {numbering.pages.firstPage, numbering.pages.lastPage};
}

Lines CanonLines(const Numbering &numbering, int lineCount, Range range, int from, int to,
                 int topLine) {
    const BookPages &pages = numbering.pages;
    const bool blocks = numbering.kind == Numbering::Kind::Blocks;
    Lines lines;
    switch (range) {
    case Range::All: lines = {0, lineCount}; break;
    case Range::CurrentPage:
        if (blocks) {
            lines.first = topLine / LinesPerSheet * LinesPerSheet;
            lines.end = lines.first + LinesPerSheet;
        } else {
            const int page = pages.pageOfLine(topLine);
            lines.first = pages.firstLineOfPage(page);
            // endOfPage holds only for pages before the last, so the last page runs to the end of
            // the text.
            lines.end = page >= pages.lastPage ? lineCount : pages.endOfPage(page);
        }
        break;
    case Range::Pages:
        if (blocks) {
            lines = {(from - 1) * LinesPerSheet, to * LinesPerSheet};
        } else {
            lines.first = pages.firstLineOfPage(from);
            lines.end = to >= pages.lastPage ? lineCount : pages.endOfPage(to);
        }
        break;
    }
    // The order matters: end is clamped against the already clamped first, so a reversed or
    // out-of-range choice becomes an empty range instead of a negative one.
    lines.first = std::clamp(lines.first, 0, lineCount);
    lines.end = std::clamp(lines.end, lines.first, lineCount);
    return lines;
}

Lines PlainLines(int lineCount, Range range, int from, int to, int topLine, int &firstNumber) {
    Lines lines;
    switch (range) {
    case Range::All:
        lines = {0, lineCount};
        firstNumber = 1;
        break;
    case Range::CurrentPage:
        // The 25 lines from the top line, not aligned to blocks.
        lines = {topLine, topLine + LinesPerSheet};
        firstNumber = topLine / LinesPerSheet + 1;
        break;
    case Range::Pages:
        lines = {(from - 1) * LinesPerSheet, to * LinesPerSheet};
        firstNumber = from;
        break;
    }
    lines.first = std::clamp(lines.first, 0, lineCount);
    lines.end = std::clamp(lines.end, lines.first, lineCount);
    return lines;
}

std::vector<Sheet> PlanLines(const Numbering &numbering, Lines lines, const RowsOf &rowsOf) {
    std::vector<Sheet> sheets;
    for (int line = lines.first; line < lines.end; ++line)
        Add(sheets, {line}, rowsOf);
    if (sheets.empty())
        sheets.emplace_back(); // an empty range still prints its heading
    Label(numbering, sheets, numbering.firstNumber);
    return sheets;
}

std::vector<Sheet> PlanSelection(const Numbering &numbering, const std::vector<int> &lineLengths,
                                 int start, int end, const RowsOf &rowsOf) {
    std::vector<Sheet> sheets;
    // An empty selection gives no sheets at all, unlike an empty range in PlanLines, which gives
    // one.
    if (start >= end || lineLengths.empty())
        return sheets;
    // The line holding a position, and where that line starts.
    auto locate = [&](int position, int &lineStart) {
        int line = 0;
        lineStart = 0;
        while (line + 1 < static_cast<int>(lineLengths.size()) &&
               position > lineStart + lineLengths[static_cast<std::size_t>(line)]) {
            lineStart += lineLengths[static_cast<std::size_t>(line)] + 1;
            ++line;
        }
        return line;
    };
    int sF = 0;
    int sT = 0;
    const int first = locate(start, sF);
    const int last = locate(end, sT);
    for (int line = first; line <= last; ++line) {
        SheetLine cut{line};
        // Both cuts apply when the selection lies within one line; lines in between keep the full
        // default width.
        if (line == first)
            cut.from = start - sF;
        if (line == last)
            cut.to = end - sT;
        Add(sheets, cut, rowsOf);
    }
    const int firstNumber = numbering.kind == Numbering::Kind::SheetNumbers
                                ? first / LinesPerSheet + 1
                                : numbering.firstNumber;
    Label(numbering, sheets, firstNumber);
    return sheets;
}

} // namespace palora::views::printplan
