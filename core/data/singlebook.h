// The three single books (Milindapanha, Visuddhimagga, Buddhadhamma): an archive with the text,
// a contents file, a heading table and, for two of them, a page table. The units milinproc,
// wisutproc and puttaproc are instances of SingleBookUnit below.
#pragma once

#include "core/data/canonvolume.h"
#include "core/data/dataerror.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::singlebook {

enum class Book { Milindapanha, Visuddhimagga, Buddhadhamma };

// "MILIN", "WISUT", "PUTTA": the prefix of every file of the book.
const char *FilePrefix(Book book);
bool HasPageTable(Book book);
// Milindapanha has no page table; where a page is needed it counts blocks of 25 lines.
inline constexpr int MilindapanhaLinesPerPage = 25;

std::string ArchiveFile(Book book);  // "WISUT.PAK"
std::string TextMember(Book book);   // "WISUT.DAT"
std::string ContentsFile(Book book); // "WISUT.TOC"
std::string HeadingFile(Book book);  // "WISUT.TDB"
std::string PageFile(Book book);     // "WISUT.PDB"

// Whole files; an archive or file that cannot be read throws DataError. A missing text member
// gives an empty text.
std::string ReadText(std::string_view folder, Book book);
std::vector<std::string> ReadContents(std::string_view folder, Book book);
std::vector<std::uint16_t> ReadHeadingLines(std::string_view folder, Book book);
std::vector<canon::PageRange> ReadPageRanges(std::string_view folder, Book book);

// Lookups. An index past its table throws DataError rather than making a value up; a line past
// the last page is on the last page.
std::uint32_t HeadingLine(std::string_view folder, Book book, int heading);
int PageOfLine(std::string_view folder, Book book, int line);
canon::PageRange PageLines(std::string_view folder, Book book, int page);

// One unit: the book's folder, kept between calls, and its operations.
template <Book TheBook> class SingleBookUnit {
public:
    static void SetFolder(std::string_view folder) { Folder() = folder; }
    static const std::string &GetFolder() { return Folder(); }

    static std::optional<std::string> LoadText() {
        return LoadOrNothing([] { return ReadText(Folder(), TheBook); });
    }
    static std::optional<std::vector<std::string>> LoadContents() {
        return LoadOrNothing([] { return ReadContents(Folder(), TheBook); });
    }
    static std::uint32_t HeadingLine(int heading) {
        return singlebook::HeadingLine(Folder(), TheBook, heading);
    }
    static int PageOfLine(int line) requires(TheBook != Book::Milindapanha) {
        return singlebook::PageOfLine(Folder(), TheBook, line);
    }
    static canon::PageRange PageLines(int page) requires(TheBook != Book::Milindapanha) {
        return singlebook::PageLines(Folder(), TheBook, page);
    }

private:
    static std::string &Folder() {
        static std::string folder;
        return folder;
    }
};

} // namespace palora::singlebook
