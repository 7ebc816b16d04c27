/*
 * Gives the views one set of functions per book for its contents, the line of a heading, the page
 * of a line and the pages for printing. The templates fix the collection or book at compile time,
 * so at run time the functions need only the library folder and, for canon volumes, the volume
 * number from the shown book. Page lookups for the views use the underlying page index, while the
 * print functions number pages from one higher.
 */
#include "views/booktables.h"

#include "core/data/canonvolume.h"
#include "core/data/libraryfolders.h"
#include "core/data/singlebook.h"
#include "views/requestcode.h"

namespace palora::views {

namespace {

template <canon::Collection C>
printplan::BookPages CanonPrintPages(const ShownBook &book, int lineCount) {
    const std::string bible = BibleFolder(book.libraryFolder);
    // The closures below capture copies of the folder and this number, so they stay usable after
    // the shown book is gone.
    const int v = book.volume;
    // A page past the table has no first line: the text's end stands for it.
    auto orEnd = [lineCount](int line) { return line < 0 ? lineCount : line; };
    printplan::BookPages pages;
    pages.pageOfLine = [=](int line) { return canon::LineToPage(bible, C, v, line) + 1; };
    pages.firstLineOfPage = [=](int page) { return orEnd(canon::PageToLine(bible, C, v, page)); };
    pages.endOfPage = [=](int page) { return orEnd(canon::PageToLine(bible, C, v, page + 1)); };
    // Tipitaka volumes start on their first page; a commentary volume may start further on.
    if constexpr (C == canon::Collection::Atthakatha)
        pages.firstPage = canon::LineToPage(bible, C, v, 1) + 1;
    pages.lastPage = canon::LineToPage(bible, C, v, lineCount) + 1;
    return pages;
}

template <singlebook::Book B>
printplan::BookPages SingleBookPrintPages(const ShownBook &book, int lineCount) {
    const std::string others = OthersFolder(book.libraryFolder);
    printplan::BookPages pages;
    pages.pageOfLine = [=](int line) { return singlebook::PageOfLine(others, B, line) + 1; };
    pages.firstLineOfPage = [=](int page) {
        return static_cast<int>(singlebook::PageLines(others, B, page).first);
    };
    // The page table stores the last line itself, so one is added for an exclusive end: a last
    // line of 119 gives 120.
    pages.endOfPage = [=](int page) {
        return static_cast<int>(singlebook::PageLines(others, B, page).last) + 1;
    };
    // Lines count from 0, which makes lineCount - 1 the last one.
    pages.lastPage = singlebook::PageOfLine(others, B, lineCount - 1) + 1;
    return pages;
}

// The entries are matched by position, so their order must follow the members of BookTables.
template <canon::Collection C>
constexpr BookTables CanonTables{
    [](const ShownBook &book) {
        return canon::ReadContents(BibleFolder(book.libraryFolder), C, book.volume);
    },
    [](const ShownBook &book, int heading) {
        return canon::HeadingLine(BibleFolder(book.libraryFolder), C, book.volume, heading);
    },
    [](const ShownBook &book, int line) {
        return canon::LineToPage(BibleFolder(book.libraryFolder), C, book.volume, line);
    },
    &CanonPrintPages<C>,
};

template <singlebook::Book B> int SingleBookPage(const ShownBook &book, int line) {
    if constexpr (B == singlebook::Book::Milindapanha)
        return line / singlebook::MilindapanhaLinesPerPage; // it has no page table
    else
        return singlebook::PageOfLine(OthersFolder(book.libraryFolder), B, line);
}

// The print entry is null for Milindapanha, so a caller has to test it before calling.
template <singlebook::Book B>
constexpr BookTables SingleBookTables{
    [](const ShownBook &book) {
        return singlebook::ReadContents(OthersFolder(book.libraryFolder), B);
    },
    [](const ShownBook &book, int heading) {
        return static_cast<int>(
            singlebook::HeadingLine(OthersFolder(book.libraryFolder), B, heading));
    },
    &SingleBookPage<B>,
    B == singlebook::Book::Milindapanha ? nullptr : &SingleBookPrintPages<B>,
};

} // namespace

// The returned reference is to a constant with static lifetime and may be kept. A number without a
// case of its own gets the Buddhadhamma tables.
const BookTables &TablesOf(int collection) {
    switch (collection) {
    case TipitakaCollection: return CanonTables<canon::Collection::Tipitaka>;
    case AtthakathaCollection: return CanonTables<canon::Collection::Atthakatha>;
    case MilindapanhaCollection: return SingleBookTables<singlebook::Book::Milindapanha>;
    case VisuddhimaggaCollection: return SingleBookTables<singlebook::Book::Visuddhimagga>;
    default: return SingleBookTables<singlebook::Book::Buddhadhamma>;
    }
}

} // namespace palora::views
