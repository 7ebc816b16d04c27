/*
 * Reads the single books, whose file names are a prefix per book plus an extension per kind. Text
 * and contents are read anew on each call, while the heading and page tables come through
 * lookupcache. Both tables are flat arrays of little-endian numbers, 2 bytes a heading and 8 bytes
 * a page. The Read functions return whole tables; HeadingLine, PageOfLine and PageLines look up
 * one answer and check the table's size first.
 */
#include "core/data/singlebook.h"

#include "core/data/bytefile.h"
#include "core/data/littleendian.h"
#include "core/data/lookupcache.h"
#include "core/data/textlines.h"
#include "core/data/uunpak.h"

namespace palora::singlebook {

namespace {

constexpr std::size_t PageRecordBytes = 8;

// Record 2 starts at byte 16, with its numbers at 16 and 20. The caller keeps index below the
// record count, as nothing is checked here.
canon::PageRange PageRecord(std::string_view table, std::size_t index) {
    const std::size_t at = index * PageRecordBytes;
    return {ReadI32(table, at), ReadI32(table, at + 4)};
}

// Sets path before anything can throw, so callers can name the file in their own errors.
std::shared_ptr<const Bytes> PageTable(std::string_view folder, Book book, std::string &path) {
    path = JoinPath(folder, PageFile(book));
    if (!HasPageTable(book))
        throw DataError(path, "this book has no page table");
    return lookupcache::FileBytes(path);
}

} // namespace

const char *FilePrefix(Book book) {
    switch (book) {
    case Book::Milindapanha: return "MILIN";
    case Book::Visuddhimagga: return "WISUT";
    case Book::Buddhadhamma: return "PUTTA";
    }
    return "";
}

bool HasPageTable(Book book) { return book != Book::Milindapanha; }

std::string ArchiveFile(Book book) { return std::string(FilePrefix(book)) + ".PAK"; }
std::string TextMember(Book book) { return std::string(FilePrefix(book)) + ".DAT"; }
std::string ContentsFile(Book book) { return std::string(FilePrefix(book)) + ".TOC"; }
std::string HeadingFile(Book book) { return std::string(FilePrefix(book)) + ".TDB"; }
std::string PageFile(Book book) { return std::string(FilePrefix(book)) + ".PDB"; }

std::string ReadText(std::string_view folder, Book book) {
    std::string text;
    uunpak::UnpakMember(JoinPath(folder, ArchiveFile(book)), TextMember(book), text);
    return text;
}

std::vector<std::string> ReadContents(std::string_view folder, Book book) {
    return SplitListLines(ReadWholeFile(JoinPath(folder, ContentsFile(book))));
}

std::vector<std::uint16_t> ReadHeadingLines(std::string_view folder, Book book) {
    const auto table = lookupcache::FileBytes(JoinPath(folder, HeadingFile(book)));
    // An odd last byte is ignored: 5 bytes give 2 headings.
    std::vector<std::uint16_t> lines(table->size() / 2);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = ReadU16(*table, 2 * i);
    return lines;
}

std::vector<canon::PageRange> ReadPageRanges(std::string_view folder, Book book) {
    std::string path;
    const auto table = PageTable(folder, book, path);
    std::vector<canon::PageRange> pages(table->size() / PageRecordBytes);
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = PageRecord(*table, i);
    return pages;
}

std::uint32_t HeadingLine(std::string_view folder, Book book, int heading) {
    const std::string path = JoinPath(folder, HeadingFile(book));
    const auto table = lookupcache::FileBytes(path);
    const std::size_t count = table->size() / 2;
    // Headings count from 0. The negative test comes first, before the cast to an unsigned type.
    if (heading < 0 || static_cast<std::size_t>(heading) >= count)
        throw DataError(path, "there is no heading " + std::to_string(heading) +
                                  "; the table holds " + std::to_string(count));
    return ReadU16(*table, 2 * static_cast<std::size_t>(heading));
}

int PageOfLine(std::string_view folder, Book book, int line) {
    std::string path;
    const auto table = PageTable(folder, book, path);
    const std::size_t count = table->size() / PageRecordBytes;
    // Without this an empty table would answer page 0, which has no record.
    if (count == 0)
        throw DataError(path, "the page table holds no pages");
    std::size_t page = 0;
    while (page + 1 < count && line > PageRecord(*table, page).last)
        ++page;
    return static_cast<int>(page);
}

canon::PageRange PageLines(std::string_view folder, Book book, int page) {
    std::string path;
    const auto table = PageTable(folder, book, path);
    const std::size_t count = table->size() / PageRecordBytes;
    // Page 1 is record 0, so page 0 is refused and a page equal to count is the last one allowed.
    if (page < 1 || static_cast<std::size_t>(page) > count)
        throw DataError(path, "there is no page " + std::to_string(page) + "; the table holds " +
                                  std::to_string(count));
    return PageRecord(*table, static_cast<std::size_t>(page - 1));
}

} // namespace palora::singlebook
