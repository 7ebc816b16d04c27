#include "writer/cstimport.h"

#include "reader/data/canonvolume.h"
#include "reader/data/cp874.h"
#include "reader/data/parallel.h"
#include "reader/data/thaidigits.h"
#include "reader/data/tlinkaproc.h"
#include "reader/data/utf8.h"
#include "writer/cstlayout.h"
#include "writer/cstxml.h"
#include "writer/demo/volumenames.h"
#include "writer/filewriter.h"
#include "writer/library.h"
#include "writer/libraryimport.h"
#include "writer/librarysource.h"
#include "writer/linebreaking.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <set>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

using cst::Block;
using cst::BlockKind;
using cst::Placement;

std::string Utf8(std::string_view windows874) { return cp874::ToUtf8(windows874); }
std::string Thai(const char *utf8) { return utf8; } // UTF-8 literals, for the reader's eye

// ---- the books in the folder -----------------------------------------------------------------

struct Book {
    std::string key; // "s0101m"
    std::vector<fs::path> parts;
    std::vector<cst::ParsedFile> files;
    std::string title; // Thai script
};

std::string BookKey(const std::string &fileName) { return fileName.substr(0, fileName.find('.')); }

bool HoldsXml(const fs::path &folder) {
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml")
            return true;
    }
    return false;
}

// Books listed by their ".toc.xml", and single-file books ("s0101m.mul.xml") no list names.
std::map<std::string, Book> FindBooks(const fs::path &folder, std::vector<std::string> &problems) {
    std::vector<fs::path> tocs;
    std::vector<fs::path> texts;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with(".xml"))
            continue;
        (name.ends_with(".toc.xml") ? tocs : texts).push_back(entry.path());
    }
    std::sort(tocs.begin(), tocs.end());
    std::sort(texts.begin(), texts.end());
    std::map<std::string, Book> books;
    std::set<std::string> listed;
    for (const fs::path &toc : tocs) {
        const std::string key = BookKey(toc.filename().string());
        std::vector<std::string> parts;
        try {
            parts = cst::ReadTocFile(toc.string());
        } catch (const cst::XmlError &error) {
            problems.push_back(error.what());
            continue;
        }
        Book &book = books[key];
        book.key = key;
        for (const std::string &part : parts) {
            const fs::path path = folder / part;
            if (!fs::is_regular_file(path)) {
                problems.push_back(toc.string() + ": lists " + part + ", which is not in " +
                                   folder.string());
                continue;
            }
            if (listed.insert(part).second)
                book.parts.push_back(path);
        }
    }
    for (const fs::path &text : texts) {
        const std::string name = text.filename().string();
        if (listed.contains(name) || std::count(name.begin(), name.end(), '.') != 2)
            continue;
        Book &book = books[BookKey(name)];
        book.key = BookKey(name);
        if (book.parts.empty())
            book.parts.push_back(text);
    }
    return books;
}

// ---- the pieces of text each volume is made of ----------------------------------------------

// A block, or the part of one that falls in a volume when a volume begins inside it.
struct Piece {
    const Block *block = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool continues = false; // the block began in the volume before: its number stays there
    std::vector<std::pair<std::size_t, int>> pages; // (offset into the block's text, page)
    int first = 0;                                  // the paragraph number, or 0
    int last = 0;                                   // the end of a numbered range
    int item = 0;                                   // Tipitaka item, 0 when none starts here
    int firstLine = -1;                             // filled when the lines are made
};

struct VolumeBuild {
    std::vector<Piece> pieces;
    std::vector<int> books; // indexes into the book list, in the order their text comes
    int lastPage = 0;
    int lastNumber = 0;
    int lastItem = 0;
    int itemOffset = 0;
    bool full = false; // an item past the last slot came: no more items in this volume
};

// Where a numbered paragraph stands, for the links.
struct NumberedPlace {
    int first = 0;
    int last = 0;
    int volume = 0;
    std::size_t piece = 0;
};

struct Counts {
    std::size_t pageErrors = 0;
    std::size_t strays = 0;
    std::size_t unplaced = 0;
    std::size_t numberErrors = 0;
    std::size_t pastSlots = 0;
    std::size_t malformed = 0;
};

// "12" → 12..12; "2-3" → 2..3; "75-6" → 75..76 and "504-407" → 504..507 (counted as malformed):
// the end takes the start's leading digits until it no longer lies before the start.
bool ParseNumber(std::string_view text, int &first, int &last, std::size_t &malformed) {
    const std::size_t dash = text.find('-');
    const std::string_view head = text.substr(0, dash);
    const auto parsed = std::from_chars(head.data(), head.data() + head.size(), first);
    if (parsed.ec != std::errc() || parsed.ptr != head.data() + head.size() || first < 1)
        return false;
    last = first;
    if (dash == std::string_view::npos)
        return true;
    const std::string_view tail = text.substr(dash + 1);
    int end = 0;
    const auto parsedEnd = std::from_chars(tail.data(), tail.data() + tail.size(), end);
    if (parsedEnd.ec != std::errc() || parsedEnd.ptr != tail.data() + tail.size()) {
        ++malformed;
        return true;
    }
    if (end >= first) {
        last = end;
        return true;
    }
    ++malformed;
    for (std::size_t kept = tail.size(); kept >= 1; --kept) {
        if (kept > head.size())
            continue;
        const std::string joined = std::string(head.substr(0, head.size() - kept)) +
                                   std::string(tail.substr(tail.size() - kept));
        const int value = std::stoi(joined);
        if (value >= first) {
            last = value;
            break;
        }
    }
    return true;
}

void AddPiece(VolumeBuild &volume, Piece piece, bool items, Counts &counts) {
    if (!piece.continues && !piece.block->number.empty() &&
        ParseNumber(piece.block->number, piece.first, piece.last, counts.malformed) && items) {
        // Items keep rising through a volume: where the numbers start again at 1 (a new book
        // in the volume, or a book numbered by its chapters) they go on from the last item.
        int item = 0;
        if (volume.full) {
            item = canon::ItemSlots + 1;
        } else if (piece.first > volume.lastNumber) {
            item = volume.itemOffset + piece.first;
        } else if (piece.first == 1) {
            volume.itemOffset = volume.lastItem;
            item = volume.itemOffset + 1;
        } else {
            ++counts.numberErrors;
        }
        if (item > canon::ItemSlots) {
            ++counts.pastSlots;
            volume.full = true;
        } else if (item > 0) {
            piece.item = item;
            volume.lastItem = item;
            volume.lastNumber = piece.first;
        }
    }
    volume.pieces.push_back(std::move(piece));
}

// The start of the word that holds `offset`, so that a volume never begins inside a word.
std::size_t WordStart(const std::string &text, std::size_t begin, std::size_t offset) {
    const std::size_t space = text.rfind(' ', offset == 0 ? 0 : offset - 1);
    if (space == std::string::npos || space < begin)
        return begin;
    return space + 1;
}

// The longest run of strictly rising page numbers above `floor`, by index into `pages`: a page
// number outside it repeats, goes back or leaps ahead by a slip ("313" between 212 and 214).
std::vector<bool> RisingPages(const std::vector<int> &pages, int floor) {
    std::vector<std::size_t> tails;                   // tails[k]: last index of a run of k + 1
    std::vector<std::size_t> before(pages.size(), 0); // the index before each in its run
    std::vector<bool> inRun(pages.size(), false);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] <= floor)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), pages[i],
                                         [&](std::size_t t, int page) { return pages[t] < page; });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    if (tails.empty())
        return inRun;
    std::size_t i = tails.back();
    for (std::size_t k = tails.size(); k > 0; --k) {
        inRun[i] = true;
        i = before[i];
    }
    return inRun;
}

// A page break of the book's edition and where it takes the text.
struct Candidate {
    const Block *block = nullptr;
    std::size_t offset = 0;
    int editionVolume = 0;
    int volume = 0;
    int page = 0;
    bool taken = false;
};

// Walks one book's blocks and page breaks of `edition`, handing each piece to its volume. A new
// edition volume starts at its page 1; a break whose volume number leaves its run elsewhere is
// a slip of that number. Page numbers that repeat, go back or leap ahead by a slip are kept in
// text order on the page before, and counted.
void PlaceBook(int bookIndex, const Book &book, char edition,
               const std::vector<Placement> &placements, std::map<int, VolumeBuild> &volumes,
               bool items, bool consecutivePages, Counts &counts,
               std::map<int, std::vector<NumberedPlace>> &numbered) {
    std::vector<Candidate> candidates;
    int editionVolume = 0;
    bool started = false;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            for (const cst::PageBreak &pageBreak : block.breaks) {
                if (pageBreak.edition != edition)
                    continue;
                const Placement *place = nullptr;
                if (!started || pageBreak.volume == editionVolume) {
                    place =
                        cst::FindPlacement(placements, book.key, pageBreak.volume, pageBreak.page);
                } else if (pageBreak.page == 1 &&
                           (place = cst::FindPlacement(placements, book.key, pageBreak.volume,
                                                       pageBreak.page))) {
                } else {
                    ++counts.strays;
                    place = cst::FindPlacement(placements, book.key, editionVolume, pageBreak.page);
                }
                if (!place) {
                    ++counts.unplaced;
                    continue;
                }
                if (!started || (pageBreak.volume != editionVolume && pageBreak.page == 1)) {
                    started = true;
                    editionVolume = pageBreak.volume;
                }
                candidates.push_back(
                    {&block, pageBreak.offset, editionVolume, place->volume, pageBreak.page});
            }
        }
    }
    // Which breaks start pages: per run of one volume (and, for consecutive pages, one edition
    // volume), the longest rising run above the pages the volume already has.
    for (std::size_t start = 0; start < candidates.size();) {
        std::size_t end = start;
        std::vector<int> pages;
        while (
            end < candidates.size() && candidates[end].volume == candidates[start].volume &&
            (!consecutivePages || candidates[end].editionVolume == candidates[start].editionVolume))
            pages.push_back(candidates[end++].page);
        VolumeBuild &build = volumes[candidates[start].volume];
        const std::vector<bool> taken = RisingPages(pages, consecutivePages ? 0 : build.lastPage);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            candidates[start + i].taken = taken[i];
            if (!taken[i])
                ++counts.pageErrors;
            else if (consecutivePages)
                candidates[start + i].page = ++build.lastPage;
            else
                build.lastPage = pages[i];
        }
        start = end;
    }

    int volume = 0;
    std::vector<Piece> waiting; // before the book's first break
    auto deliver = [&](Piece piece) {
        if (volume == 0) {
            waiting.push_back(std::move(piece));
            return;
        }
        VolumeBuild &build = volumes[volume];
        if (build.books.empty() || build.books.back() != bookIndex)
            build.books.push_back(bookIndex);
        AddPiece(build, std::move(piece), items, counts);
        if (build.pieces.back().first > 0)
            numbered[bookIndex].push_back({build.pieces.back().first, build.pieces.back().last,
                                           volume, build.pieces.size() - 1});
    };
    std::size_t next = 0;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            Piece piece;
            piece.block = &block;
            piece.end = block.text.size();
            for (; next < candidates.size() && candidates[next].block == &block; ++next) {
                const Candidate &candidate = candidates[next];
                if (candidate.volume != volume && volume == 0) {
                    volume = candidate.volume;
                    for (Piece &early : waiting)
                        deliver(std::move(early));
                    waiting.clear();
                } else if (candidate.volume != volume) {
                    const std::size_t split = WordStart(block.text, piece.begin, candidate.offset);
                    if (split > piece.begin) {
                        Piece before = piece;
                        before.end = split;
                        std::erase_if(before.pages,
                                      [&](const auto &start) { return start.first >= split; });
                        deliver(std::move(before));
                        piece.begin = split;
                        piece.continues = true;
                        std::erase_if(piece.pages,
                                      [&](const auto &start) { return start.first < split; });
                    }
                    volume = candidate.volume;
                }
                if (candidate.taken)
                    piece.pages.emplace_back(std::max(candidate.offset, piece.begin),
                                             candidate.page);
            }
            deliver(std::move(piece));
        }
    }
    if (!waiting.empty()) {
        // A book without a single break of its edition: the first place the table gives it.
        for (const Placement &placement : placements) {
            if (placement.book == book.key) {
                volume = placement.volume;
                break;
            }
        }
        for (Piece &early : waiting)
            deliver(std::move(early));
    }
}

// ---- lines -----------------------------------------------------------------------------------

// A stretch of a block's text (or of a title) that the source file will hold.
struct TextRef {
    const std::string *text = nullptr;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::string_view view() const { return std::string_view(*text).substr(begin, end - begin); }
};

struct Line {
    TextRef text;
    bool verse = false;            // written after a tab
    std::uint32_t headingsEnd = 0; // the headings before it: from the line before's end to this
    int page = 0;
    int item = 0;
};

struct VolumeLines {
    std::vector<Line> lines;
    std::vector<TextRef> headings;
    std::size_t bytes = 0; // of text, to size the source file
};

// Characters Windows-874 cannot hold are written as "{U+0903}" and counted: nothing is lost.
void AppendStorable(std::string &out, std::string_view utf8,
                    std::map<char32_t, std::size_t> &escaped) {
    // The characters of the Thai block (U+0E00 to U+0E7F) Windows-874 holds: nearly all the text.
    static const std::array<bool, 0x80> thai = [] {
        std::array<bool, 0x80> storable{};
        for (char32_t i = 0; i < 0x80; ++i)
            storable[i] = cp874::FromUnicode(0x0E00 + i).has_value();
        return storable;
    }();
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        if (byte == 0xE0 && at + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[at + 1]);
            const auto third = static_cast<unsigned char>(utf8[at + 2]);
            if ((second == 0xB8 || second == 0xB9) && (third & 0xC0) == 0x80 &&
                thai[std::size_t((second & 1) << 6 | (third & 0x3F))]) {
                at += 3;
                continue;
            }
        }
        char32_t cp = 0;
        std::size_t length = utf8::Decode(utf8, at, cp);
        if (length == 0) {
            length = 1;
            cp = 0xFFFD;
        } else if (cp874::FromUnicode(cp)) {
            at += length;
            continue;
        }
        out.append(utf8.substr(run, at - run));
        char name[16];
        std::snprintf(name, sizeof name, "{U+%04X}", static_cast<unsigned>(cp));
        out += name;
        ++escaped[cp];
        at += length;
        run = at;
    }
    out.append(utf8.substr(run));
}

struct LineRules {
    bool items = false;
    bool pages = true;
    const std::string *title = nullptr; // a first line before an item on the first line
};

VolumeLines MakeLines(VolumeBuild &build, const LineRules &rules) {
    VolumeLines out;
    std::deque<std::pair<std::size_t, int>> pendingPages; // (wanted line, page)
    int pendingItem = 0;
    Piece *pendingItemPiece = nullptr;
    std::size_t nextPageLine = 0; // two pages cannot start on one line
    auto emit = [&](TextRef text, bool verse) {
        Line line;
        line.text = text;
        line.verse = verse;
        line.headingsEnd = static_cast<std::uint32_t>(out.headings.size());
        const std::size_t index = out.lines.size();
        if (!pendingPages.empty() && pendingPages.front().first <= index && index >= nextPageLine) {
            line.page = pendingPages.front().second;
            pendingPages.pop_front();
            // A page after the first record must hold more than the first line.
            nextPageLine = index == 0 && line.page > 1 ? 2 : index + 1;
        }
        line.item = pendingItem;
        pendingItem = 0;
        pendingItemPiece = nullptr;
        out.bytes += text.end - text.begin + 1;
        out.lines.push_back(line);
    };
    for (Piece &piece : build.pieces) {
        const Block &block = *piece.block;
        const bool heading = block.kind == BlockKind::Heading && !piece.continues;
        if (heading && piece.begin < piece.end)
            out.headings.push_back(
                {&block.text, std::uint32_t(piece.begin), std::uint32_t(piece.end)});
        if (rules.items && piece.item > 0) {
            // An item on the first line alone could not be told from an empty slot.
            if (out.lines.empty())
                emit({rules.title, 0, std::uint32_t(rules.title->size())}, false);
            if (pendingItemPiece != nullptr)
                pendingItemPiece->item = 0; // it had no line of its own
            pendingItem = piece.item;
            pendingItemPiece = &piece;
        }
        const std::vector<std::size_t> starts = piece.begin < piece.end
                                                    ? BreakLines(block.text, piece.begin, piece.end)
                                                    : std::vector<std::size_t>();
        const std::size_t firstLine = out.lines.size();
        for (const auto &[offset, page] : piece.pages) {
            if (!rules.pages)
                break;
            const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
            std::size_t line = firstLine + std::size_t(after - starts.begin());
            if (after != starts.begin() && offset < piece.end)
                --line;
            pendingPages.emplace_back(line, page);
        }
        piece.firstLine = static_cast<int>(firstLine);
        const bool verse = block.kind == BlockKind::Verse;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : piece.end;
            emit({&block.text, std::uint32_t(starts[i]), std::uint32_t(end)}, verse);
        }
    }
    if (pendingItemPiece != nullptr)
        pendingItemPiece->item = 0;
    // The volume's first page starts on its first line, whatever stands before its break.
    for (Line &line : out.lines) {
        if (line.page > 0) {
            std::swap(line.page, out.lines.front().page);
            break;
        }
    }
    return out;
}

void AppendNumber(std::string &out, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// The source file of one volume: markers before the line they apply to.
std::string SourceText(const std::string &name, const std::optional<std::string> &header,
                       const VolumeLines &volume, const std::map<int, LinkTarget> &links,
                       bool itemLinks, std::map<char32_t, std::size_t> &escaped) {
    std::string text;
    text.reserve(volume.bytes + volume.lines.size() * 4 + 4096);
    if (!name.empty()) {
        text += "@name ";
        AppendStorable(text, name, escaped);
        text += '\n';
    }
    std::uint32_t heading = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        const Line &line = volume.lines[i];
        for (; heading < line.headingsEnd; ++heading) {
            text += "@heading ";
            AppendStorable(text, volume.headings[heading].view(), escaped);
            text += '\n';
        }
        if (i == 0 && header) {
            text += "@header ";
            AppendStorable(text, *header, escaped);
            text += '\n';
        }
        if (line.page > 0) {
            text += "@page ";
            AppendNumber(text, line.page);
            text += '\n';
        }
        if (line.item > 0) {
            text += "@item ";
            AppendNumber(text, line.item);
            text += '\n';
        }
        const int from = itemLinks ? line.item : line.page;
        if (from > 0) {
            if (const auto found = links.find(from); found != links.end()) {
                text += "@link ";
                AppendNumber(text, found->second.volume);
                text += ' ';
                AppendNumber(text, found->second.number);
                text += '\n';
            }
        }
        const std::string_view body = line.text.view();
        if (line.verse)
            text += '\t';
        else if (body.starts_with("@"))
            text += '@';
        AppendStorable(text, body, escaped);
        text += '\n';
    }
    return text;
}

// The page each line lies on.
std::vector<int> LinePages(const VolumeLines &volume) {
    std::vector<int> pages(volume.lines.size());
    int page = 0;
    for (std::size_t i = 0; i < volume.lines.size(); ++i) {
        if (volume.lines[i].page > 0)
            page = volume.lines[i].page;
        pages[i] = page;
    }
    return pages;
}

// The titles of the books a volume holds; a book kept in several CST files (the Jātaka, the
// Apadāna) is named once.
std::string Joined(const std::vector<int> &bookIndexes, const std::vector<Book *> &books) {
    std::string text;
    const std::string *last = nullptr;
    for (int index : bookIndexes) {
        const std::string &title = books[std::size_t(index)]->title;
        if (last != nullptr && *last == title)
            continue;
        if (!text.empty())
            text += " - ";
        text += title;
        last = &title;
    }
    return text;
}

// The numbered paragraphs of a commentary's opening, before its first chapter: they number the
// opening's own verses (the Dhammapada commentary's 1 to 10), not the root text's.
std::set<const Block *> OpeningNumbers(const Book &book) {
    std::set<const Block *> opening;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            if (block.kind == BlockKind::Heading && block.rend == "chapter")
                return opening;
            if (!block.number.empty())
                opening.insert(&block);
        }
    }
    return {}; // a book without chapters has no opening apart
}

std::string BookTitle(const Book &book) {
    const Block *firstHeading = nullptr;
    for (const cst::ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            if (block.kind != BlockKind::Heading || block.text.empty())
                continue;
            if (block.rend == "book")
                return block.text;
            if (!firstHeading)
                firstHeading = &block;
        }
    }
    return firstHeading ? firstHeading->text : book.key;
}

void Merge(std::map<char32_t, std::size_t> &into, const std::map<char32_t, std::size_t> &from) {
    for (const auto &[cp, count] : from)
        into[cp] += count;
}

std::string IntroText() {
    return Thai("พระไตรปิฎกและอรรถกถาภาษาบาลี อักษรไทย\n"
                "จากต้นฉบับฉัฏฐสังคายนา (CST) ของสถาบันวิปัสสนา (Vipassana Research Institute)\n"
                "Pali texts: Chattha Sangayana Tipitaka (CST), Vipassana Research Institute, "
                "tipitaka.org\n"
                "made freely available by VRI for non-commercial use\n"
                "เลขหน้าพระไตรปิฎกตามฉบับสยามรัฐ (T) อรรถกถาตามฉบับพม่า (M)\n"
                "เลขข้อตามเลขย่อหน้าของฉบับฉัฏฐสังคายนา\n");
}

bool HasPlace(std::string_view key) {
    return cst::Placed(cst::RootPlacements(), key) ||
           cst::Placed(cst::CommentaryPlacements(), key) || key == cst::MilindapanhaBook ||
           std::find(std::begin(cst::VisuddhimaggaBooks), std::end(cst::VisuddhimaggaBooks), key) !=
               std::end(cst::VisuddhimaggaBooks);
}

fs::path TextFolderOf(const fs::path &input) {
    if (!fs::is_directory(input))
        throw ImportError({input.string() + ": not a folder of CST XML files"});
    // The archive unpacks to "cscd/".
    if (!HoldsXml(input) && fs::is_directory(input / "cscd"))
        return input / "cscd";
    return input;
}

} // namespace

std::vector<fs::path> CstTextFiles(const fs::path &input) {
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    for (const auto &[key, book] : FindBooks(TextFolderOf(input), problems)) {
        if (HasPlace(key))
            files.insert(files.end(), book.parts.begin(), book.parts.end());
    }
    return files;
}

CstImportSummary ImportCst(const CstImportOptions &options) {
    const fs::path folder = TextFolderOf(options.input);
    for (const char *part : {"tipitaka", "atthakatha"}) {
        const fs::path existing = options.output / part;
        if (!fs::is_directory(existing))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(existing)) {
            if (entry.path().extension() == ".txt")
                throw ImportError(
                    {existing.string() + ": already holds volume files; import into a new folder"});
        }
    }

    CstImportSummary summary;
    std::vector<std::string> problems;
    std::map<std::string, Book> foundBooks = FindBooks(folder, problems);
    const auto &roots = cst::RootPlacements();
    const auto &commentaries = cst::CommentaryPlacements();
    std::vector<Book *> books;
    std::string leftOut;
    for (auto &[key, book] : foundBooks) {
        if (HasPlace(key))
            books.push_back(&book);
        else
            leftOut += (leftOut.empty() ? "" : ", ") + key;
    }
    if (!leftOut.empty())
        summary.notesText.push_back("left out, having no place in the library: " + leftOut);
    if (books.empty() && problems.empty())
        problems.push_back(folder.string() + ": holds no CST book that has a place in the library");

    // Every file of every book, parsed on every core.
    struct Job {
        Book *book;
        std::size_t part;
    };
    std::vector<Job> jobs;
    for (Book *book : books) {
        book->files.resize(book->parts.size());
        for (std::size_t i = 0; i < book->parts.size(); ++i)
            jobs.push_back({book, i});
    }
    std::vector<std::string> jobErrors(jobs.size());
    const cst::ReadOptions readOptions{options.keepNotes};
    ParallelFor(jobs.size(), [&](std::size_t i) {
        try {
            jobs[i].book->files[jobs[i].part] =
                cst::ReadTextFile(jobs[i].book->parts[jobs[i].part].string(), readOptions);
        } catch (const cst::XmlError &error) {
            jobErrors[i] = error.what();
        }
    });
    for (const std::string &error : jobErrors) {
        if (!error.empty())
            problems.push_back(error);
    }
    if (!problems.empty())
        throw ImportError(std::move(problems));
    summary.files = jobs.size();
    summary.books = books.size();
    for (Book *book : books) {
        book->title = BookTitle(*book);
        for (const cst::ParsedFile &file : book->files) {
            summary.notes += file.notes;
            for (const auto &[rend, count] : file.unknownRends)
                summary.unknownRends[rend] += count;
        }
    }

    // Which book goes where, in the tables' order.
    std::map<std::string_view, int> bookIndex;
    for (std::size_t i = 0; i < books.size(); ++i)
        bookIndex[books[i]->key] = static_cast<int>(i);
    std::map<int, VolumeBuild> tipitaka;
    std::map<int, VolumeBuild> atthakatha;
    std::map<int, std::vector<NumberedPlace>> numbered;
    std::set<std::string_view> placedBooks;
    std::vector<std::string> mEditionBooks;
    auto placeBooks = [&](const std::vector<Placement> &placements,
                          std::map<int, VolumeBuild> &into, bool root) {
        for (const Placement &placement : placements) {
            const auto index = bookIndex.find(placement.book);
            if (index == bookIndex.end() || !placedBooks.insert(placement.book).second)
                continue;
            const Book &book = *books[std::size_t(index->second)];
            char edition = 'M';
            if (root) {
                bool thai = false;
                for (const auto &file : book.files) {
                    for (const Block &block : file.blocks) {
                        for (const auto &pageBreak : block.breaks)
                            thai = thai || pageBreak.edition == 'T';
                    }
                }
                edition = thai ? 'T' : 'M';
                if (!thai)
                    mEditionBooks.push_back(book.key);
            }
            Counts counts;
            PlaceBook(index->second, book, edition, placements, into, root, false, counts,
                      numbered);
            if (counts.pageErrors > 0)
                summary.notesText.push_back(
                    book.key + ": " + std::to_string(counts.pageErrors) + " page break(s) (" +
                    edition + ") repeat or go back; their text stays in order on the page before");
            if (counts.strays > 0)
                summary.notesText.push_back(book.key + ": " + std::to_string(counts.strays) +
                                            " page break(s) (" + edition +
                                            ") carry a volume number out of their run; read "
                                            "as slips of the volume number");
            if (counts.numberErrors > 0)
                summary.notesText.push_back(book.key + ": " + std::to_string(counts.numberErrors) +
                                            " paragraph number(s) repeat or go back; those "
                                            "paragraphs stay in the item before");
            if (counts.pastSlots > 0)
                summary.notesText.push_back(book.key + ": " + std::to_string(counts.pastSlots) +
                                            " numbered paragraph(s) past item 2600 stay in the "
                                            "item before");
            summary.pageErrors += counts.pageErrors;
            summary.strayVolumeNumbers += counts.strays + counts.unplaced;
            summary.numberErrors += counts.numberErrors;
            summary.itemsPastSlots += counts.pastSlots;
            summary.malformedRanges += counts.malformed;
        }
    };
    placeBooks(roots, tipitaka, true);
    placeBooks(commentaries, atthakatha, false);
    if (!mEditionBooks.empty()) {
        std::string list;
        for (const std::string &key : mEditionBooks)
            list += (list.empty() ? "" : ", ") + key;
        summary.notesText.push_back("paged by the Myanmar edition, having no Thai page numbers: " +
                                    list);
    }
    // Commentary volumes are numbered on over the ones present.
    std::map<int, int> commentaryNumber;
    for (const auto &[volume, build] : atthakatha)
        commentaryNumber[volume] = static_cast<int>(commentaryNumber.size()) + 1;

    // Single books.
    std::optional<VolumeBuild> visuddhimagga;
    std::optional<VolumeBuild> milindapanha;
    {
        std::map<int, VolumeBuild> holder;
        std::vector<Placement> placements;
        for (std::string_view key : cst::VisuddhimaggaBooks)
            placements.push_back({key, cst::AnyVolume, 1, 1});
        placements.push_back({cst::MilindapanhaBook, cst::AnyVolume, 1, 2});
        Counts counts;
        std::map<int, std::vector<NumberedPlace>> unused;
        for (const Placement &placement : placements) {
            const auto index = bookIndex.find(placement.book);
            if (index != bookIndex.end())
                PlaceBook(index->second, *books[std::size_t(index->second)], 'M', placements,
                          holder, false, true, counts, unused);
        }
        if (holder.contains(1))
            visuddhimagga = std::move(holder[1]);
        if (holder.contains(2))
            milindapanha = std::move(holder[2]);
        if (!milindapanha)
            summary.notesText.push_back(std::string(cst::MilindapanhaBook) +
                                        " (Milindapañha) is not among the files");
    }

    // Names.
    const auto &layout = demo::TipitakaVolumes();
    std::vector<std::string> tipitakaNames(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const demo::TipitakaVolume &slot = layout[i];
        const auto build = tipitaka.find(int(i) + 1);
        if (build == tipitaka.end()) {
            tipitakaNames[i] = Utf8(slot.name);
            continue;
        }
        tipitakaNames[i] = Utf8(demo::PitakaName(slot.pitaka)) + Thai(" เล่ม ") +
                           Utf8(ThaiDigits(slot.book)) + " " + Joined(build->second.books, books);
        if (slot.file > 0)
            tipitakaNames[i] += Thai(" ตอน ") + Utf8(ThaiDigits(slot.file));
    }
    std::map<int, std::string> commentaryNames;
    {
        std::map<int, int> volumesOfBook; // how many volumes a commentary book spans
        for (const auto &[volume, build] : atthakatha) {
            for (int book : build.books)
                ++volumesOfBook[book];
        }
        std::map<int, int> seen;
        for (const auto &[volume, build] : atthakatha) {
            std::string name = Joined(build.books, books);
            const int first = build.books.empty() ? -1 : build.books.front();
            if (first >= 0 && volumesOfBook[first] > 1)
                name += Thai(" ภาค ") + Utf8(ThaiDigits(++seen[first]));
            commentaryNames[volume] = name;
        }
    }

    // Lines, volume by volume on every core.
    std::vector<std::pair<int, VolumeBuild *>> work;
    for (auto &[volume, build] : tipitaka)
        work.emplace_back(volume, &build);
    const std::size_t tipitakaWork = work.size();
    for (auto &[volume, build] : atthakatha)
        work.emplace_back(volume, &build);
    std::vector<VolumeLines> lines(work.size());
    ParallelFor(work.size(), [&](std::size_t i) {
        LineRules rules;
        rules.items = i < tipitakaWork;
        if (rules.items)
            rules.title = &tipitakaNames[std::size_t(work[i].first - 1)];
        lines[i] = MakeLines(*work[i].second, rules);
    });
    std::map<int, VolumeLines *> tipitakaLines;
    std::map<int, VolumeLines *> atthakathaLines;
    for (std::size_t i = 0; i < work.size(); ++i)
        (i < tipitakaWork ? tipitakaLines : atthakathaLines)[work[i].first] = &lines[i];

    // Links: each commentary paragraph number finds the root paragraph of that number at or
    // after the last one found (numbers start again by chapter in some books), else the first of
    // that number anywhere in the group.
    std::map<int, std::map<int, LinkTarget>> itemLinks; // Tipitaka volume → item → target
    std::map<int, std::map<int, LinkTarget>> pageLinks; // Atthakatha volume → page → target
    std::map<int, std::vector<int>> pagesOfLines;
    for (const auto &[volume, volumeLines] : atthakathaLines)
        pagesOfLines[volume] = LinePages(*volumeLines);
    for (const cst::LinkGroup &group : cst::LinkGroups()) {
        std::vector<NumberedPlace> rootPlaces;
        for (std::string_view root : group.roots) {
            if (const auto index = bookIndex.find(root); index != bookIndex.end())
                rootPlaces.insert(rootPlaces.end(), numbered[index->second].begin(),
                                  numbered[index->second].end());
        }
        std::map<int, std::vector<std::size_t>> byNumber;
        for (std::size_t i = 0; i < rootPlaces.size(); ++i) {
            const NumberedPlace &place = rootPlaces[i];
            for (int n = place.first; n <= place.last && n - place.first < 2000; ++n)
                byNumber[n].push_back(i);
        }
        auto findRoot = [&](int number, std::size_t from) -> std::optional<std::size_t> {
            const auto found = byNumber.find(number);
            if (found == byNumber.end())
                return std::nullopt;
            const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
            return at != found->second.end() ? *at : found->second.front();
        };
        std::size_t cursor = 0;
        for (std::string_view commentary : group.commentaries) {
            const auto index = bookIndex.find(commentary);
            if (index == bookIndex.end())
                continue;
            const std::set<const Block *> opening =
                OpeningNumbers(*books[std::size_t(index->second)]);
            for (const NumberedPlace &place : numbered[index->second]) {
                const VolumeBuild &build = atthakatha[place.volume];
                const Piece &piece = build.pieces[place.piece];
                if (opening.contains(piece.block))
                    continue;
                const std::vector<int> &pages = pagesOfLines[place.volume];
                if (piece.firstLine < 0 || std::size_t(piece.firstLine) >= pages.size())
                    continue;
                const int page = pages[std::size_t(piece.firstLine)];
                const int commentaryVolume = commentaryNumber[place.volume];
                bool pageLinked = false;
                std::size_t from = cursor;
                for (int n = place.first; n <= place.last && n - place.first < 2000; ++n) {
                    const std::optional<std::size_t> root = findRoot(n, from);
                    if (!root)
                        continue;
                    if (n == place.first)
                        cursor = *root;
                    from = *root;
                    const NumberedPlace &target = rootPlaces[*root];
                    const int item = tipitaka[target.volume].pieces[target.piece].item;
                    if (item == 0)
                        continue;
                    if (page > 0)
                        itemLinks[target.volume].try_emplace(item,
                                                             LinkTarget{commentaryVolume, page});
                    if (!pageLinked && page > 0 && page <= tlinkaproc::AtthakathaLinkSlots) {
                        pageLinks[commentaryVolume].try_emplace(page,
                                                                LinkTarget{target.volume, item});
                        pageLinked = true;
                    }
                }
            }
        }
    }
    // A page where no numbered paragraph begins explains the one it carries on.
    for (auto &[volume, links] : pageLinks) {
        std::optional<LinkTarget> carried;
        const int lastPage = links.empty() ? 0 : links.rbegin()->first;
        for (int page = 1; page <= lastPage; ++page) {
            const auto found = links.find(page);
            if (found != links.end())
                carried = found->second;
            else if (carried)
                links.emplace(page, *carried);
        }
    }

    // The source files: every problem was found before this point, so each file is made and
    // written on its own, on every core.
    struct Output {
        fs::path path;
        std::string name;
        std::optional<std::string> header;
        const VolumeLines *lines = nullptr;
        const std::map<int, LinkTarget> *links = nullptr;
        bool itemLinks = false;
        std::string text; // written as it is when there are no lines
        std::map<char32_t, std::size_t> escaped;
    };
    std::vector<Output> outputs;
    const std::map<int, LinkTarget> noLinks;
    char fileName[32];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int volume = int(i) + 1;
        std::snprintf(fileName, sizeof fileName, "%02d.txt", volume);
        Output output;
        output.path = options.output / "tipitaka" / fileName;
        const auto found = tipitakaLines.find(volume);
        if (found == tipitakaLines.end()) {
            output.text = "@# no CST book fills this volume\n@name " + tipitakaNames[i] + "\n";
            ++summary.absentVolumes;
        } else {
            output.name = tipitakaNames[i];
            output.lines = found->second;
            output.links = &itemLinks[volume];
            output.itemLinks = true;
            ++summary.tipitakaVolumes;
        }
        outputs.push_back(std::move(output));
    }
    for (const auto &[volume, volumeLines] : atthakathaLines) {
        const int number = commentaryNumber[volume];
        std::snprintf(fileName, sizeof fileName, "%02d.txt", number);
        Output output;
        output.path = options.output / "atthakatha" / fileName;
        output.name = commentaryNames[volume];
        output.header = commentaryNames[volume];
        output.lines = volumeLines;
        output.links = &pageLinks[number];
        outputs.push_back(std::move(output));
        ++summary.atthakathaVolumes;
    }
    std::vector<VolumeLines> singleLines;
    singleLines.reserve(2);
    auto singleBook = [&](std::optional<VolumeBuild> &build, const char *name, bool pages) {
        if (!build)
            return;
        LineRules rules;
        rules.pages = pages;
        singleLines.push_back(MakeLines(*build, rules));
        Output output;
        output.path = options.output / name;
        output.lines = &singleLines.back();
        output.links = &noLinks;
        outputs.push_back(std::move(output));
    };
    singleBook(visuddhimagga, "visuddhimagga.txt", true);
    singleBook(milindapanha, "milindapanha.txt", false);
    Output intro;
    intro.path = options.output / IntroSourceFile;
    intro.text = IntroText();
    outputs.push_back(std::move(intro));

    for (const auto &volumes : {std::cref(lines), std::cref(singleLines)}) {
        for (const VolumeLines &volume : volumes.get()) {
            summary.headings += volume.headings.size();
            summary.lines += volume.lines.size();
            for (const Line &line : volume.lines) {
                summary.pages += line.page > 0;
                summary.items += line.item > 0;
            }
        }
    }
    for (const auto &[volume, links] : itemLinks)
        summary.tipitakaLinks += links.size();
    for (const auto &[volume, links] : pageLinks)
        summary.atthakathaLinks += links.size();

    fs::create_directories(options.output / "tipitaka");
    if (!atthakathaLines.empty())
        fs::create_directories(options.output / "atthakatha");
    ParallelFor(outputs.size(), [&](std::size_t i) {
        Output &output = outputs[i];
        if (output.lines != nullptr)
            output.text = SourceText(output.name, output.header, *output.lines, *output.links,
                                     output.itemLinks, output.escaped);
        WriteFileAtomically(output.path, output.text);
        output.text = std::string();
    });
    for (const Output &output : outputs) {
        Merge(summary.escaped, output.escaped);
        summary.written.push_back(output.path);
    }
    return summary;
}

} // namespace palora::writer
