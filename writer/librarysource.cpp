/*
 * Turns a folder of UTF-8 source files into a Library held in memory, and stops at the first fault
 * with a SourceError that names the file. ReadSourceLines splits a file into text lines and @
 * markers, SourceParser checks and encodes them to Windows-874, and ParseBook collects what canon
 * volumes, single books and chant books share. The Parse functions then pick the parts each kind
 * of book keeps. ReadLibrarySource drives it all: both canon folders must be loaded before
 * ResolveLinks runs, because every link is checked against the pages or items of the other side.
 */
#include "writer/librarysource.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/dataerror.h"
#include "core/data/parallel.h"
#include "core/data/tlinkaproc.h"
#include "core/data/utf8.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

constexpr int LastTableLine = 0xFFFF; // heading and item tables hold 16-bit lines
constexpr int LastPage = 0xFFFF;      // the search place tables hold 16-bit page numbers

// One line of a source file: a text line, or a marker with its keyword and argument.
struct SourceLine {
    // Counts from 1 and includes skipped @# lines, so a fault points at the line an editor shows.
    int number = 0;
    bool marker = false;
    std::string keyword;  // "page", "heading", ...
    std::string argument; // UTF-8, trimmed
    std::string utf8;     // the text line, for text lines
};

// Strips spaces and tabs only; a carriage return or any other control character stays, to be
// judged later by encode.
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Splits at "\n" and drops one "\r" before it, so both line-ending styles read alike. A last line
// without a line break still counts, while a break at the very end adds no empty line. The order
// of the tests on "@" matters: "@#" is skipped, "@@" is text, and any other "@" opens a marker.
std::vector<SourceLine> ReadSourceLines(std::string_view utf8) {
    // A byte order mark left in place would hide an "@" at the start of the first line, making a
    // marker read as text.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    int number = 0;
    while (start < utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? utf8.size() : end + 1;
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view text = utf8.substr(start, end - start);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        start = next;
        ++number;
        SourceLine line;
        line.number = number;
        if (text.starts_with("@#"))
            continue;
        if (text.starts_with("@") && !text.starts_with("@@")) {
            line.marker = true;
            const std::size_t space = text.find_first_of(" \t");
            // For "@page 12" the space is at 5, so the keyword is the 4 characters from position
            // 1, "page", and the argument trims to "12". Without a space the whole rest is the
            // keyword: "@page12" gives "page12", which ParseBook rejects as unknown.
            line.keyword = std::string(text.substr(
                1, space == std::string_view::npos ? std::string_view::npos : space - 1));
            if (space != std::string_view::npos)
                line.argument = Trim(text.substr(space));
        } else {
            // Only the first "@" of "@@" is removed, so a text line "@@home" is stored as "@home".
            line.utf8 = std::string(text.starts_with("@@") ? text.substr(1) : text);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Reads and checks one file's lines; every fault names the file and the line.
class SourceParser {
public:
    explicit SourceParser(std::string file) : m_file(std::move(file)) {}

    [[noreturn]] void fail(int line, const std::string &message) const {
        throw SourceError(m_file, line, message);
    }

    // Text reaches the library's books through this check, whether it comes from a marker's
    // argument or a text line. The line supplies only the number for the message; the text to
    // encode is passed separately.
    std::string encode(const SourceLine &line, std::string_view utf8) const {
        // The reader ends a line at every CR and a list (names, contents, headers, headwords) at
        // a zero byte: either inside a line would move every line and entry after it.
        if (utf8.find('\r') != std::string_view::npos)
            fail(line.number, "a carriage return inside the line would start a new line in the "
                              "reader");
        if (utf8.find('\0') != std::string_view::npos)
            fail(line.number, "the character U+0000 has no place in a line: the reader's lists "
                              "end at it");
        const cp874::Utf8Decoded decoded = cp874::FromUtf8(utf8);
        if (decoded.ok())
            return decoded.bytes;
        // U+0000 was refused above, so a failed code point of 0 can only mean broken UTF-8 here.
        if (decoded.failedCodePoint == 0)
            fail(line.number, "the line is not valid UTF-8");
        fail(line.number, "the character " + utf8::CodePointName(decoded.failedCodePoint) +
                              " has no place in the Windows-874 code page");
    }

    std::string textArgument(const SourceLine &line) const {
        if (line.argument.empty())
            fail(line.number, "@" + line.keyword + " needs a text after it");
        return encode(line, line.argument);
    }

    // Returns exactly count numbers or fails. Each break leaves unread characters in rest, and the
    // final test turns those into the fault, so "0", "-3", "12x" and a number too large for int
    // are refused in one place. Callers may therefore index the result without checking its size,
    // and rely on values of 1 or more.
    std::vector<int> numbers(const SourceLine &line, std::size_t count) const {
        std::vector<int> values;
        std::string_view rest = line.argument;
        while (!rest.empty()) {
            int value = 0;
            const auto [end, error] =
                std::from_chars(rest.data(), rest.data() + rest.size(), value);
            if (error != std::errc() || value < 1)
                break;
            values.push_back(value);
            rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
            const std::size_t next = rest.find_first_not_of(" \t");
            // Something other than a space directly follows the number, as the "x" in "12x".
            if (next == 0)
                break;
            rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
        }
        if (values.size() != count || !rest.empty())
            fail(line.number, "@" + line.keyword + " needs " +
                                  (count == 1 ? "a whole number" : "two whole numbers") +
                                  " of 1 or more");
        return values;
    }

    [[noreturn]] void notHere(const SourceLine &line, std::string_view where) const {
        fail(line.number, "@" + line.keyword + " has no meaning in " + std::string(where));
    }

private:
    std::string m_file;
};

// What a canon volume or single book is built from: text lines with headings, pages, items,
// headers and links that start on them.
struct BookRules {
    // Headings are the only marker besides @name allowed by default; each kind of book switches on
    // the others it can store.
    bool headings = true;
    bool pages = false;
    bool consecutivePages = false; // single books: pages 1, 2, 3, ... with no gaps
    bool items = false;
    bool headers = false;
    bool links = false;
    bool needsName = false;
    std::string where; // "a Tipitaka volume", ... for messages
};

// contents and headingLines run in parallel, one entry per heading, and pageHeaders always has the
// same length as pages. Line values are indexes into textLines counted from 0, not line numbers of
// the source file.
struct BookParse {
    std::string name;
    std::vector<std::string> textLines;
    std::vector<std::string> contents;
    std::vector<std::uint16_t> headingLines;
    std::vector<canon::PageRange> pages; // by page number - 1; gaps hold (0, 0)
    std::vector<std::string> pageHeaders;
    std::vector<ItemRange> items; // by item number - 1
    std::vector<SourceLink> links;
};

// Markers do not act when they are read: they wait in the pending variables until the next text
// line, whose index becomes their start. The end of a page or item is known only when the next one
// opens or the text ends, which is when closePage and closeItem write its range.
BookParse ParseBook(std::string_view utf8, const std::string &file, const BookRules &rules) {
    const SourceParser parser(file);
    BookParse book;
    std::vector<std::string> pendingHeadings;
    // A page or item marker waiting for its first line; number 0 when there is none.
    struct Pending {
        int number = 0;
        int line = 0;
        explicit operator bool() const { return number != 0; }
    };
    Pending pendingPage;
    Pending pendingItem;
    std::optional<std::string> pendingHeader;
    std::vector<SourceLink> pendingLinks;
    int pendingLine = 0; // the first marker still waiting for a text line
    // The current numbers belong to the page and item already opened by a text line, the last
    // numbers to the latest marker read. They differ between a marker and its text line.
    int currentPage = 0;
    int currentItem = 0;
    int lastPage = 0;
    int lastItem = 0;
    int pageStart = 0;
    int itemStart = 0;
    // Carried from page to page: a page without its own @header takes over the one before it.
    std::string runningHeader;
    bool nameSeen = false;

    // Writes the inclusive range of the open page, if there is one. The slot exists already, since
    // the table was grown when the page opened.
    auto closePage = [&](int lastLine) {
        if (currentPage == 0)
            return;
        // After the first record, last line 0 means "no lines".
        if (currentPage > 1 && lastLine == 0)
            parser.fail(0, "page " + std::to_string(currentPage) +
                               " would hold only the first text line, which the page table "
                               "cannot store after page 1");
        book.pages[std::size_t(currentPage - 1)] = {pageStart, lastLine};
    };
    auto closeItem = [&](int lastLine) {
        if (currentItem == 0)
            return;
        // The item table stores (0, 0) for an empty slot.
        if (lastLine == 0)
            parser.fail(0, "item " + std::to_string(currentItem) +
                               " would hold only the first text line, which the item table "
                               "cannot tell from an empty slot: put a title line before it");
        book.items[std::size_t(currentItem - 1)] = {static_cast<std::uint16_t>(itemStart),
                                                    static_cast<std::uint16_t>(lastLine)};
    };

    for (const SourceLine &line : ReadSourceLines(utf8)) {
        if (line.marker) {
            // Keeps the first waiting marker, so the fault at the end of the file points to where
            // the trouble begins. @name is left out because it needs no text line after it.
            if (pendingLine == 0 && line.keyword != "name")
                pendingLine = line.number;
            if (line.keyword == "name") {
                if (nameSeen)
                    parser.fail(line.number, "the name is given twice");
                book.name = parser.textArgument(line);
                if (book.name.find('|') != std::string::npos)
                    parser.fail(line.number, "a name cannot hold \"|\"");
                nameSeen = true;
            } else if (line.keyword == "heading") {
                if (!rules.headings)
                    parser.notHere(line, rules.where);
                pendingHeadings.push_back(parser.textArgument(line));
            } else if (line.keyword == "page") {
                if (!rules.pages)
                    parser.notHere(line, rules.where);
                const int number = parser.numbers(line, 1)[0];
                // Two @page markers with no text line between them end here; the second would
                // otherwise silently replace the first.
                if (pendingPage)
                    parser.fail(line.number,
                                "page " + std::to_string(pendingPage.number) + " has no lines");
                // Numbers must rise strictly, which also rules out a repeated page and so keeps a
                // finished slot from being overwritten. Gaps pass here and are refused only where
                // consecutivePages is set.
                if (number <= lastPage)
                    parser.fail(line.number, "page " + std::to_string(number) +
                                                 " does not come after page " +
                                                 std::to_string(lastPage));
                // Checked before the page table grows to the number: a page far out would
                // otherwise take gigabytes.
                if (number > LastPage)
                    parser.fail(line.number, "pages run from 1 to 65535");
                if (rules.consecutivePages && number != lastPage + 1)
                    parser.fail(line.number, "pages must run 1, 2, 3, ... here; expected page " +
                                                 std::to_string(lastPage + 1));
                pendingPage = {number, line.number};
                lastPage = number;
            } else if (line.keyword == "item") {
                if (!rules.items)
                    parser.notHere(line, rules.where);
                const int number = parser.numbers(line, 1)[0];
                if (pendingItem)
                    parser.fail(line.number,
                                "item " + std::to_string(pendingItem.number) + " has no lines");
                if (number <= lastItem)
                    parser.fail(line.number, "item " + std::to_string(number) +
                                                 " does not come after item " +
                                                 std::to_string(lastItem));
                // Checked while reading the marker, before the item table is resized to the
                // number.
                if (number > canon::ItemSlots)
                    parser.fail(line.number, "items run from 1 to 2600");
                pendingItem = {number, line.number};
                lastItem = number;
            } else if (line.keyword == "header") {
                if (!rules.headers)
                    parser.notHere(line, rules.where);
                // An empty argument is allowed, unlike for @name or @heading: a bare @header
                // clears the running header.
                pendingHeader = parser.encode(line, line.argument);
            } else if (line.keyword == "link") {
                if (!rules.links)
                    parser.notHere(line, rules.where);
                const std::vector<int> target = parser.numbers(line, 2);
                // The starting page or item is not settled yet, so 0 stands in until the next text
                // line. "@link 2 40" points to volume 2, number 40.
                pendingLinks.push_back({0, {target[0], target[1]}, line.number});
            } else {
                parser.fail(line.number, "unknown marker @" + line.keyword +
                                             " (a text line starting with @ is written @@)");
            }
            continue;
        }

        // The index this line will get when it is added below; everything waiting starts on it.
        const int lineIndex = static_cast<int>(book.textLines.size());
        for (std::string &heading : pendingHeadings) {
            // The limit applies to lines that headings and items refer to, not to the length of
            // the text. Several headings before one text line all receive the same index.
            if (lineIndex > LastTableLine)
                parser.fail(line.number, "a heading past text line 65535 cannot be stored");
            book.contents.push_back(std::move(heading));
            book.headingLines.push_back(static_cast<std::uint16_t>(lineIndex));
        }
        pendingHeadings.clear();
        if (pendingPage) {
            // Record 0 has no lower bound, but a later first page has one: the lines before it
            // would read as the last page.
            if (currentPage == 0 && lineIndex > 0 && pendingPage.number > 1)
                parser.fail(pendingPage.line,
                            "the first page is " + std::to_string(pendingPage.number) +
                                ", so the text before it would have no page: start the text "
                                "with @page");
            // The previous page ends on the line before this one. For the first page of a book the
            // argument may be -1, which does no harm because closePage returns at once when no
            // page is open.
            closePage(lineIndex - 1);
            currentPage = pendingPage.number;
            pageStart = lineIndex;
            // Growing to the page number leaves default slots for skipped pages. Going from page 3
            // to page 7 resizes the table from 3 to 7, and indexes 3 to 5 stay as gaps with empty
            // headers.
            book.pages.resize(std::size_t(currentPage));
            book.pageHeaders.resize(std::size_t(currentPage));
            book.pageHeaders[std::size_t(currentPage - 1)] = runningHeader;
            pendingPage = {};
        }
        // Must come after the page is opened, so that a @header next to a @page lands on the new
        // page in either order. In the middle of a page it replaces the header of that whole page,
        // not just of the lines that follow.
        if (pendingHeader) {
            runningHeader = std::move(*pendingHeader);
            if (currentPage > 0)
                book.pageHeaders[std::size_t(currentPage - 1)] = runningHeader;
            pendingHeader.reset();
        }
        if (pendingItem) {
            // Tested before closeItem, so the previous item's last line, at most 65534 here, also
            // fits in 16 bits.
            if (lineIndex > LastTableLine)
                parser.fail(pendingItem.line, "an item past text line 65535 cannot be stored");
            closeItem(lineIndex - 1);
            currentItem = pendingItem.number;
            itemStart = lineIndex;
            book.items.resize(std::size_t(currentItem));
            pendingItem = {};
        }
        // Runs after pages and items have opened, so a @link may stand before or after the marker
        // it belongs to, as long as both precede the same text line. Books with items link from
        // the item, the others from the page.
        for (SourceLink &link : pendingLinks) {
            link.from = rules.items ? currentItem : currentPage;
            if (link.from == 0)
                parser.fail(link.line, rules.items ? "@link must follow an @item"
                                                   : "@link must follow a @page");
            book.links.push_back(link);
        }
        pendingLinks.clear();
        pendingLine = 0;
        book.textLines.push_back(parser.encode(line, line.utf8));
    }

    // With this passed, every page and item marker has opened on a text line, and nothing is left
    // in the pending variables.
    if (pendingLine != 0)
        parser.fail(pendingLine, "a marker at the end has no text line after it");
    if (rules.needsName && !nameSeen)
        parser.fail(0, "the file has no @name line");
    // This is -1 for a file without text lines, but then no page or item can be open and both
    // closing calls return at once.
    const int lastLine = static_cast<int>(book.textLines.size()) - 1;
    // An item may start within the limit and still run beyond it, which the check at its start
    // cannot see.
    if (currentItem != 0 && lastLine > LastTableLine)
        parser.fail(0, "item " + std::to_string(currentItem) +
                           " runs past text line 65535, which the item table cannot hold");
    closePage(lastLine);
    closeItem(lastLine);
    return book;
}

std::string JoinText(const std::vector<std::string> &lines) { return JoinCrLf(lines); }

std::string ReadSourceFile(const fs::path &path) {
    try {
        return ReadWholeFile(path.string());
    } catch (const DataError &error) {
        // Turns a read error into the same kind of fault as a parsing error, so callers deal with
        // one type that carries the path.
        throw SourceError(path.string(), 0, error.fault());
    }
}

// Volume files "01.txt", "2.txt", ...: volumes 1 to N with none missing.
std::vector<fs::path> VolumeFiles(const fs::path &folder) {
    // The map sorts by number, not by name, so "10.txt" comes after "2.txt" whatever order the
    // folder is listed in.
    std::map<int, fs::path> byVolume;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const fs::path &path = entry.path();
        if (path.extension() != ".txt")
            continue;
        const std::string stem = path.stem().string();
        int volume = 0;
        const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), volume);
        if (error != std::errc() || end != stem.data() + stem.size() || volume < 1)
            throw SourceError(path.string(), 0, "a volume file is named by its volume number");
        // "1.txt" and "01.txt" are different names for the same volume and collide here.
        if (!byVolume.emplace(volume, path).second)
            throw SourceError(path.string(), 0,
                              "volume " + std::to_string(volume) + " is given twice");
    }
    std::vector<fs::path> files;
    for (const auto &[volume, path] : byVolume) {
        // With volumes 1, 2 and 4, two files are already collected when 4 comes up, so volume 3 is
        // reported missing. The result can thus be indexed by volume number - 1.
        if (volume != static_cast<int>(files.size()) + 1)
            throw SourceError(folder.string(), 0,
                              "volume " + std::to_string(files.size() + 1) + " is missing");
        files.push_back(path);
    }
    return files;
}

std::vector<ParsedCanonVolume> ReadCanonFolder(const fs::path &folder,
                                               canon::Collection collection) {
    // A missing folder counts as a collection without volumes, not as a fault.
    if (!fs::is_directory(folder))
        return {};
    const std::vector<fs::path> files = VolumeFiles(folder);
    // Sized beforehand so that each parallel task writes only its own slot and the volume order
    // does not depend on which task ends first.
    std::vector<ParsedCanonVolume> volumes(files.size());
    ParallelFor(files.size(), [&](std::size_t i) {
        volumes[i] = ParseCanonSource(ReadSourceFile(files[i]), files[i].string(), collection);
        // Kept for ResolveLinks, which reports bad links after the file itself has been parsed.
        volumes[i].file = files[i].string();
    });
    return volumes;
}

// Checks each link's target and fills the other direction where that side gives none.
void ResolveLinks(Library &library, const std::vector<ParsedCanonVolume> &tipitaka,
                  const std::vector<ParsedCanonVolume> &atthakatha) {
    // Volumes and pages count from 1. A number inside the table is not enough: a slot equal to the
    // default range is a gap left by a skipped page. The number needs no lower check because
    // SourceParser::numbers refuses values below 1.
    auto pageExists = [&](const LinkTarget &target) {
        if (target.volume < 1 || std::size_t(target.volume) > library.atthakatha.size())
            return false;
        const auto &pages = library.atthakatha[std::size_t(target.volume - 1)].pages;
        return std::size_t(target.number) <= pages.size() &&
               !(pages[std::size_t(target.number - 1)] == canon::PageRange{});
    };
    auto itemExists = [&](const LinkTarget &target) {
        if (target.volume < 1 || std::size_t(target.volume) > library.tipitaka.size())
            return false;
        const auto &items = library.tipitaka[std::size_t(target.volume - 1)].items;
        return std::size_t(target.number) <= items.size() &&
               !items[std::size_t(target.number - 1)].empty();
    };

    for (std::size_t v = 0; v < tipitaka.size(); ++v) {
        for (const SourceLink &link : tipitaka[v].links) {
            if (!pageExists(link.target))
                throw SourceError(tipitaka[v].file, link.line,
                                  "Atthakatha volume " + std::to_string(link.target.volume) +
                                      " has no page " + std::to_string(link.target.number));
            // A plain assignment, so when one item has several links the last one in the file
            // stays.
            library.tipitakaLinks[{int(v + 1), link.from}] = link.target;
        }
    }
    for (std::size_t v = 0; v < atthakatha.size(); ++v) {
        for (const SourceLink &link : atthakatha[v].links) {
            if (!itemExists(link.target))
                throw SourceError(atthakatha[v].file, link.line,
                                  "Tipitaka volume " + std::to_string(link.target.volume) +
                                      " has no item " + std::to_string(link.target.number));
            if (link.from > tlinkaproc::AtthakathaLinkSlots)
                throw SourceError(atthakatha[v].file, link.line,
                                  "links can start only on pages 1 to 1300");
            library.atthakathaLinks[{int(v + 1), link.from}] = link.target;
        }
    }
    // Copies of the links given in the sources, taken before either map is filled up with reverse
    // links.
    const LinkMap explicitTipitaka = library.tipitakaLinks;
    const LinkMap explicitAtthakatha = library.atthakathaLinks;
    for (const auto &[from, to] : explicitTipitaka) {
        // A target page beyond the link slots gets no reverse link, while the link from the item
        // stays. Otherwise item 5 of volume 1 with "@link 2 40" also gives page 40 of volume 2 a
        // link back to volume 1, item 5. try_emplace lets a link written in the source win, and
        // the first one found where several items point to the same page.
        if (to.number <= tlinkaproc::AtthakathaLinkSlots)
            library.atthakathaLinks.try_emplace({to.volume, to.number},
                                                LinkTarget{from.first, from.second});
    }
    for (const auto &[from, to] : explicitAtthakatha)
        library.tipitakaLinks.try_emplace({to.volume, to.number},
                                          LinkTarget{from.first, from.second});
}

} // namespace

// The two collections differ in what they can hold: Tipitaka volumes have items and link from
// them, Atthakatha volumes have page headers and link from pages.
ParsedCanonVolume ParseCanonSource(std::string_view utf8, const std::string &file,
                                   canon::Collection collection) {
    const bool tipitaka = collection == canon::Collection::Tipitaka;
    BookRules rules;
    rules.pages = true;
    rules.items = tipitaka;
    rules.headers = !tipitaka;
    rules.links = true;
    rules.needsName = true;
    rules.where = tipitaka ? "a Tipitaka volume" : "an Atthakatha volume";
    BookParse book = ParseBook(utf8, file, rules);
    ParsedCanonVolume parsed;
    parsed.volume.name = std::move(book.name);
    parsed.volume.text = JoinText(book.textLines);
    parsed.volume.contents = std::move(book.contents);
    parsed.volume.headingLines = std::move(book.headingLines);
    parsed.volume.pages = std::move(book.pages);
    // ParseBook grows pageHeaders along with pages even when headers are not allowed, so a
    // Tipitaka volume would otherwise carry a list of empty strings.
    if (!tipitaka)
        parsed.volume.pageHeaders = std::move(book.pageHeaders);
    parsed.volume.items = std::move(book.items);
    parsed.links = std::move(book.links);
    return parsed;
}

SingleBook ParseSingleBookSource(std::string_view utf8, const std::string &file,
                                 singlebook::Book book) {
    BookRules rules;
    // Where the book has no page table, a @page marker is refused with the text in where as the
    // reason.
    rules.pages = singlebook::HasPageTable(book);
    rules.consecutivePages = true;
    rules.where = book == singlebook::Book::Milindapanha
                      ? "Milindapanha, whose pages are blocks of 25 lines"
                      : "a single book";
    BookParse parsed = ParseBook(utf8, file, rules);
    SingleBook single;
    single.text = JoinText(parsed.textLines);
    single.contents = std::move(parsed.contents);
    single.headingLines = std::move(parsed.headingLines);
    single.pages = std::move(parsed.pages);
    return single;
}

// With headings off and the other rules at their defaults, only @name and text lines are accepted.
ChantBook ParseChantSource(std::string_view utf8, const std::string &file) {
    BookRules rules;
    rules.headings = false;
    rules.needsName = true;
    rules.where = "a chant book";
    BookParse parsed = ParseBook(utf8, file, rules);
    return {std::move(parsed.name), JoinText(parsed.textLines)};
}

std::vector<EncyclopediaEntry> ParseEncyclopediaSource(std::string_view utf8,
                                                       const std::string &file) {
    const SourceParser parser(file);
    std::vector<EncyclopediaEntry> entries;
    std::vector<std::string> lines;
    // Closes the article collected so far; it runs before each new entry and once at the end.
    // Empty lines at the end of an article are dropped, so blank space between entries in the
    // source does not become text, while those inside an article stay.
    auto finish = [&] {
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        if (!entries.empty())
            entries.back().article = JoinText(lines);
        lines.clear();
    };
    for (const SourceLine &line : ReadSourceLines(utf8)) {
        if (line.marker) {
            if (line.keyword != "entry")
                parser.notHere(line, "the encyclopedia");
            finish();
            entries.push_back({parser.textArgument(line), {}});
            continue;
        }
        if (entries.empty()) {
            // Blank lines may stand above the first @entry; other text there would belong to no
            // article.
            if (!Trim(line.utf8).empty())
                parser.fail(line.number, "text before the first @entry");
            continue;
        }
        lines.push_back(parser.encode(line, line.utf8));
    }
    finish();
    return entries;
}

std::string ParseIntroSource(std::string_view utf8, const std::string &file) {
    const SourceParser parser(file);
    std::string text;
    for (const SourceLine &line : ReadSourceLines(utf8)) {
        if (line.marker)
            parser.notHere(line, "the introduction");
        // Every line gets its line break, the last one included.
        text += parser.encode(line, line.utf8) + "\r\n";
    }
    return text;
}

Library ReadLibrarySource(const fs::path &folder) {
    if (!fs::is_directory(folder))
        throw SourceError(folder.string(), 0, "the library source folder does not exist");
    static const std::set<std::string> known = {"milindapanha.txt", "visuddhimagga.txt",
                                                "buddhadhamma.txt", "encyclopedia.txt",
                                                IntroSourceFile};
    // A misspelled file name would otherwise just be skipped and its book left out unnoticed. Only
    // .txt files directly in this folder are checked; folders and other file types pass.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && !known.contains(name))
            throw SourceError(entry.path().string(), 0,
                              "not a file of the library source (see the README)");
    }

    Library library;
    const auto tipitaka = ReadCanonFolder(folder / "tipitaka", canon::Collection::Tipitaka);
    const auto atthakatha = ReadCanonFolder(folder / "atthakatha", canon::Collection::Atthakatha);
    // Copied and not moved, and done before ResolveLinks, which needs the parsed links and file
    // names as well as the finished volumes in the library.
    for (const ParsedCanonVolume &parsed : tipitaka)
        library.tipitaka.push_back(parsed.volume);
    for (const ParsedCanonVolume &parsed : atthakatha)
        library.atthakatha.push_back(parsed.volume);
    ResolveLinks(library, tipitaka, atthakatha);

    // A book whose file is absent stays empty in the library; the single books are all optional.
    auto single = [&](const char *name, singlebook::Book book) -> std::optional<SingleBook> {
        const fs::path path = folder / name;
        if (!fs::exists(path))
            return std::nullopt;
        return ParseSingleBookSource(ReadSourceFile(path), path.string(), book);
    };
    library.milindapanha = single("milindapanha.txt", singlebook::Book::Milindapanha);
    library.visuddhimagga = single("visuddhimagga.txt", singlebook::Book::Visuddhimagga);
    library.buddhadhamma = single("buddhadhamma.txt", singlebook::Book::Buddhadhamma);

    const fs::path chants = folder / "chant";
    if (fs::is_directory(chants)) {
        const std::vector<fs::path> files = VolumeFiles(chants);
        // VolumeFiles allows no gaps, so at most four files also means that no chant book is
        // numbered above 4.
        if (files.size() > 4)
            throw SourceError(chants.string(), 0, "there are at most four chant books");
        for (const fs::path &path : files)
            library.chants.push_back(ParseChantSource(ReadSourceFile(path), path.string()));
    }
    const fs::path encyclopedia = folder / "encyclopedia.txt";
    if (fs::exists(encyclopedia))
        library.encyclopedia =
            ParseEncyclopediaSource(ReadSourceFile(encyclopedia), encyclopedia.string());
    const fs::path intro = folder / IntroSourceFile;
    if (fs::exists(intro))
        library.otherFiles[IntroSourceFile] =
            ParseIntroSource(ReadSourceFile(intro), intro.string());
    return library;
}

} // namespace palora::writer
