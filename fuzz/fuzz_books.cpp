// The single books and the chant books: text archive, contents, heading table and page table,
// looked up through the units the book view uses. The input replaces one file of one book.
#include "core/data/chantbooks.h"
#include "core/data/libraryfolders.h"
#include "core/data/milinproc.h"
#include "core/data/puttaproc.h"
#include "core/data/textlines.h"
#include "core/data/wisutproc.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

namespace {

using namespace palora;
using singlebook::Book;

// Caps the headings, lines and pages tried for each input, so a table that claims tens of
// thousands of entries costs no more than one with a few hundred.
constexpr int MaxProbes = 256;

// Reads each table directly from the folder and holds the unit's lookups to it. The traps sit
// after the lookup inside Guarded, so they fire only when the lookup returns: a number outside the
// table has to leave by an exception, and one inside it has to give the table's own value.
template <Book TheBook> void LookUp(const std::string &others) {
    using Unit = singlebook::SingleBookUnit<TheBook>;
    Unit::SetFolder(others);
    const auto text = Unit::LoadText();
    const auto contents = Unit::LoadContents();
    std::vector<std::uint16_t> headings;
    fuzz::Guarded([&] { headings = singlebook::ReadHeadingLines(others, TheBook); });
    // The contents can be longer than the heading table, and headings stays empty when its read
    // throws. With 3 heading lines and 5 contents lines, headings -1 to 5 are tried, and only 0, 1
    // and 2 may return.
    const int headingCount =
        static_cast<int>(std::max(headings.size(), contents ? contents->size() : 0));
    for (int heading = -1; heading <= std::min(headingCount, MaxProbes); ++heading) {
        fuzz::Guarded([&] {
            const std::uint32_t line = Unit::HeadingLine(heading);
            if (heading < 0 || static_cast<std::size_t>(heading) >= headings.size() ||
                line != headings[static_cast<std::size_t>(heading)])
                __builtin_trap();
        });
    }
    // The branch depends on the template parameter, so for Milindapanha the page lookups are not
    // even instantiated.
    if constexpr (TheBook != Book::Milindapanha) {
        std::vector<canon::PageRange> pages;
        fuzz::Guarded([&] { pages = singlebook::ReadPageRanges(others, TheBook); });
        const int lines = std::min(text ? static_cast<int>(CountTextLines(*text)) : 0, MaxProbes);
        for (int line : fuzz::ProbeLines(lines)) {
            fuzz::Guarded([&] {
                const int page = Unit::PageOfLine(line);
                // The result indexes pages from 0, so with an empty page table any normal return
                // traps.
                if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
                    __builtin_trap();
            });
        }
        // Pages are numbered from 1 here: page 1 is pages[0]. Four pages give last = 5, so -1, 0
        // and 5 are tried as pages that must not return.
        const int last = std::min(static_cast<int>(pages.size()), MaxProbes) + 1;
        for (int page = -1; page <= last; ++page) {
            fuzz::Guarded([&] {
                const canon::PageRange range = Unit::PageLines(page);
                if (page < 1 || static_cast<std::size_t>(page) > pages.size() ||
                    range != pages[static_cast<std::size_t>(page - 1)])
                    __builtin_trap();
            });
        }
    }
}

std::string BookFilePath(const std::string &others, Book book, fuzz::BookFile file) {
    switch (file) {
    case fuzz::BookFile::Archive: return JoinPath(others, singlebook::ArchiveFile(book));
    case fuzz::BookFile::Contents: return JoinPath(others, singlebook::ContentsFile(book));
    case fuzz::BookFile::Headings: return JoinPath(others, singlebook::HeadingFile(book));
    case fuzz::BookFile::Pages:
    case fuzz::BookFile::Count: break;
    }
    return JoinPath(others, singlebook::PageFile(book));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.byte() % fuzz::BookSelectors;
    const std::string_view bytes = input.rest();
    const std::string &root = fuzz::LibraryRoot();
    const std::string others = OthersFolder(root);

    if (selector >= fuzz::SingleBookSelectors) {
        // The subtraction makes the chant index start at 0. The pointer is used at once, so
        // BookSelectors has to stay in step with the chant book table.
        const chant::ChantBook *book = chant::ChantBookAt(selector - fuzz::SingleBookSelectors);
        const fuzz::ReplacedFile replaced(JoinPath(root, book->archive), bytes);
        fuzz::Guarded([&] { chant::ReadChantBook(root, *book); });
        return 0;
    }
    const auto perBook = static_cast<std::uint8_t>(fuzz::BookFile::Count);
    // Quotient and remainder split one number into book and file: with perBook at 4, selector 6
    // gives book 1 and file 2.
    const auto book = static_cast<Book>(selector / perBook);
    const auto file = static_cast<fuzz::BookFile>(selector % perBook);
    // A named object lasts until the function returns; a temporary would end on this line, before
    // the lookups run.
    const fuzz::ReplacedFile replaced(BookFilePath(others, book, file), bytes);
    switch (book) {
    case Book::Milindapanha: LookUp<Book::Milindapanha>(others); break;
    case Book::Visuddhimagga: LookUp<Book::Visuddhimagga>(others); break;
    case Book::Buddhadhamma: LookUp<Book::Buddhadhamma>(others); break;
    }
    return 0;
}
