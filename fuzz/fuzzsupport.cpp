/*
 * Builds a small library out of prose drawn from fixed random streams, writes it once under a
 * temporary folder, and lets a caller swap one of its files for the length of a scope.
 * LibraryRoot() calls on FuzzLibrary() and ScratchFolder(), and each keeps its result in a
 * function-local static, so the first call sets everything up and no order of calls is asked of
 * the targets. Input cuts an input up by shrinking a view from the front, and AppendPart() writes
 * the length-prefixed form that Input::part() reads. A folder or file that cannot be made ends the
 * process with abort().
 */
#include "fuzz/fuzzsupport.h"

#include "writer/archivewriter.h"
#include "writer/demo/prose.h"
#include "writer/demo/vocabulary.h"
#include "writer/librarywriter.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace palora::fuzz {

namespace {

using writer::demo::Document;
using writer::demo::Genre;
using writer::demo::Prose;
using writer::demo::Random;

constexpr int LinesPerPage = 8;
constexpr int LinesPerItem = 5;

// A few headed sections of prose: about 40 lines, 3 KB.
Document Sections(Random &random, Genre genre, int sections) {
    Prose prose(random);
    Document document;
    for (int s = 1; s <= sections; ++s) {
        document.heading(prose.minorHeading(genre, s));
        document.wrap(prose.paragraph(genre, 700), random);
    }
    return document;
}

// Ranges are zero-based and include both ends, with the last one clipped to the text: 20 lines
// give {0, 7}, {8, 15} and {16, 19}. No lines give no pages.
std::vector<canon::PageRange> Pages(int lines) {
    std::vector<canon::PageRange> pages;
    for (int first = 0; first < lines; first += LinesPerPage)
        pages.push_back({first, std::min(lines, first + LinesPerPage) - 1});
    return pages;
}

writer::CanonVolume Volume(bool tipitaka, int number) {
    // The second argument differs for each text: 101 and 102 here for the Tipitaka, 201 and 202
    // for the Atthakatha, 301 to 303 for the books, 401 to 404 for the chants and 500 for the
    // encyclopedia. Changing one changes that text and the seeds taken from it.
    Random random(7, (tipitaka ? 100 : 200) + static_cast<std::uint64_t>(number));
    Document document = Sections(random, tipitaka ? Genre::Sutta : Genre::Commentary, 4);
    writer::CanonVolume volume;
    volume.name =
        writer::demo::Tis(tipitaka ? "พระสุตตันตปิฎก เล่ม " : "อรรถกถา เล่ม ") + std::to_string(number);
    volume.text = document.text();
    volume.contents = document.contents();
    volume.headingLines = document.headingLines();
    volume.pages = Pages(document.lines());
    // One header for each page, in the same order, so the pages must be filled in first.
    for (std::size_t page = 1; page <= volume.pages.size() && !tipitaka; ++page)
        volume.pageHeaders.push_back(writer::demo::Tis("หน้า ") + std::to_string(page));
    // Item 1 starts after a title line: an item (0, 0) would read as an empty slot.
    for (int first = 1; tipitaka && first < document.lines(); first += LinesPerItem) {
        // Both ends are included, as in Pages(): a text of 13 lines gives {1, 5}, {6, 10} and {11,
        // 12}.
        const int last = std::min(document.lines(), first + LinesPerItem) - 1;
        volume.items.push_back(
            {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
    }
    return volume;
}

writer::SingleBook Book(int number, bool pages) {
    Random random(7, 300 + static_cast<std::uint64_t>(number));
    Document document = Sections(random, Genre::Treatise, 3);
    writer::SingleBook book;
    book.text = document.text();
    book.contents = document.contents();
    book.headingLines = document.headingLines();
    if (pages)
        book.pages = Pages(document.lines());
    return book;
}

writer::Library MakeLibrary() {
    writer::Library library;
    library.tipitaka = {Volume(true, 1), Volume(true, 2)};
    library.atthakatha = {Volume(false, 1), Volume(false, 2)};
    // The two lists mirror each other: {1, 3} to {2, 2} in one is {2, 2} to {1, 3} in the other.
    // Change them together.
    library.tipitakaLinks = {{{1, 1}, {1, 1}}, {{1, 3}, {2, 2}}, {{2, 2}, {1, 3}}};
    library.atthakathaLinks = {{{1, 1}, {1, 1}}, {{2, 2}, {1, 3}}, {{1, 3}, {2, 2}}};
    library.milindapanha = Book(1, false);
    library.visuddhimagga = Book(2, true);
    library.buddhadhamma = Book(3, true);
    for (int k = 1; k <= 4; ++k) {
        Random random(7, 400 + static_cast<std::uint64_t>(k));
        Prose prose(random);
        Document document;
        for (int verse = 0; verse < 6; ++verse)
            document.line(prose.verse(Genre::Chant));
        library.chants.push_back(
            {writer::demo::Tis("บทสวด ") + std::to_string(k), document.text()});
    }
    Random random(7, 500);
    Prose prose(random);
    std::vector<writer::EncyclopediaEntry> entries;
    const auto &terms = writer::demo::Words(writer::demo::Group::Dhamma);
    for (std::size_t i = 0; i < 6 && i < terms.size(); ++i)
        entries.push_back({terms[i], prose.definition(terms[i]) + "\r\n" +
                                         prose.paragraph(Genre::Modern, 200) + "\r\n"});
    library.encyclopedia = std::move(entries);
    return library;
}

// An absent file and an empty one both give an empty string; `existed` tells them apart, which
// ReplacedFile needs to choose between restoring and removing.
std::string ReadFileOrEmpty(const std::string &path, bool &existed) {
    existed = false;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    existed = true;
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

} // namespace

const std::string &ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "palora-fuzz-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so it needs the string's
        // own writable buffer.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    // Registered once the folder's name exists, so that the name outlives the removal. A run
    // that crashes leaves its folder for the input to be looked at.
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   // The error_code overload reports a file system error instead of throwing it;
                   // an exception leaving an exit handler would end in std::terminate.
                   std::filesystem::remove_all(ScratchFolder(), ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return folder;
}

void WriteFile(const std::string &path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    // An empty view may hold a null pointer, so fwrite is skipped for it; opening with "wb" has
    // already left an empty file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

std::string WriteScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    WriteFile(path, std::string_view(reinterpret_cast<const char *>(data), size));
    return path;
}

const writer::Library &FuzzLibrary() {
    static const writer::Library library = MakeLibrary();
    return library;
}

const std::string &LibraryRoot() {
    static const std::string root = [] {
        const std::string folder = ScratchFolder() + "/library";
        // LZO1X-1 keeps the start-up short; the reader reads both levels alike.
        writer::WriteLibrary(folder, FuzzLibrary(), {writer::CompressionLevel::Fast});
        return folder;
    }();
    return root;
}

std::string LibraryFile(std::string_view relativePath) {
    return LibraryRoot() + "/" + std::string(relativePath);
}

ReplacedFile::ReplacedFile(std::string path, std::string_view bytes) : m_path(std::move(path)) {
    // The original must be read before the write below truncates the file. Two replacements of the
    // same file have to be undone in reverse order, as nested scopes do.
    m_original = ReadFileOrEmpty(m_path, m_existed);
    WriteFile(m_path, bytes);
}

// A file that was absent before is removed, so the next input does not find it.
ReplacedFile::~ReplacedFile() {
    if (m_existed)
        WriteFile(m_path, m_original);
    else
        std::remove(m_path.c_str());
}

std::string OneMemberArchive(std::string_view memberName, std::string_view bytes) {
    return writer::PackArchive({{std::string(memberName), std::string(bytes)}},
                               writer::CompressionLevel::Fast);
}

// Reading past the end gives 0 and moves nothing, so u16() on the single byte 0x34 gives 0x0034.
std::uint8_t Input::byte() {
    if (m_rest.empty())
        return 0;
    const auto value = static_cast<std::uint8_t>(m_rest.front());
    m_rest.remove_prefix(1);
    return value;
}

std::uint16_t Input::u16() {
    // The low byte is read in its own statement because C++ does not fix which operand of | is
    // evaluated first. The bytes 34 12 give 0x1234.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t Input::u32() {
    const std::uint32_t low = u16();
    // Widened before the shift: a u16 promotes to int, where a high half such as 0xFFFF would not
    // fit after the shift.
    return low | (std::uint32_t{u16()} << 16);
}

std::string_view Input::bytes(std::size_t count) {
    // substr clips the count, so asking for 10 bytes with 3 left takes those 3. The view points
    // into the caller's buffer and lives no longer than it.
    const std::string_view taken = m_rest.substr(0, count);
    m_rest.remove_prefix(taken.size());
    return taken;
}

std::string_view Input::part() { return bytes(u16()); }

std::string_view Input::rest() { return bytes(m_rest.size()); }

void AppendPart(std::string &out, std::string_view bytes) {
    // Cut first, so that the length written always matches the bytes that follow. A length of 300
    // is written as 2C 01.
    bytes = bytes.substr(0, 0xFFFF);
    out += static_cast<char>(bytes.size() & 0xFF);
    out += static_cast<char>(bytes.size() >> 8);
    out += bytes;
}

std::vector<int> ProbeLines(int lineCount) {
    std::vector<int> lines = {INT_MIN, -1, INT_MAX, 0xFFFF, 0x10000};
    for (int line = 0; line <= lineCount; ++line)
        lines.push_back(line);
    return lines;
}

} // namespace palora::fuzz
