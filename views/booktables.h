// The lookups the canon view makes of the book it shows, one row per collection, over the
// core's calls that take their folder: no process-wide current folder.
#pragma once

#include "views/printplan.h"

#include <string>
#include <vector>

namespace palora::views {

// Where a book's files are: the library's data root and the volume (1-based; 0 for a single book).
struct ShownBook {
    std::string libraryFolder;
    int volume = 0;
};

struct BookTables {
    // The contents lines, Windows-874; throws DataError.
    std::vector<std::string> (*contents)(const ShownBook &book);
    // The first line of a heading; throws DataError.
    int (*headingLine)(const ShownBook &book, int heading);
    // The page (0-based) a line stands on; throws DataError.
    int (*pageOfLine)(const ShownBook &book, int line);
    // The book's own page numbers for a print of `lineCount` lines; nullptr where the book has
    // no page table and the print counts blocks of lines. Throws DataError.
    printplan::BookPages (*printPages)(const ShownBook &book, int lineCount);
};

// The row of a collection code (the encyclopedia and chants are not shown by the canon view:
// they get Buddhadhamma's row, as the view's catch-all always did).
const BookTables &TablesOf(int collection);

} // namespace palora::views
