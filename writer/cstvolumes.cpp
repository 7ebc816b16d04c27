#include "writer/cstvolumes.h"

#include "core/data/canonvolume.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace palora::writer::cst {

namespace {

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

void AddPiece(VolumeBuild &volume, Piece piece, const std::vector<PageStart> &pages, bool items,
              PlacingCounts &counts) {
    if (!piece.continues && !piece.block->number().empty() &&
        ParseNumber(piece.block->number(), piece.first, piece.last, counts.malformed) && items) {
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
    piece.pagesBegin = static_cast<std::uint32_t>(volume.pages.size());
    volume.pages.insert(volume.pages.end(), pages.begin(), pages.end());
    piece.pagesEnd = static_cast<std::uint32_t>(volume.pages.size());
    volume.pieces.push_back(piece);
}

// The start of the word that holds `offset`, so that a volume never begins inside a word.
std::size_t WordStart(std::string_view text, std::size_t begin, std::size_t offset) {
    const std::size_t space = text.rfind(' ', offset == 0 ? 0 : offset - 1);
    if (space == std::string_view::npos || space < begin)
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

} // namespace

// Walks one book's blocks and page breaks of `edition`, handing each piece to its volume. A new
// edition volume starts at its page 1; a break whose volume number leaves its run elsewhere is
// a slip of that number. Page numbers that repeat, go back or leap ahead by a slip are kept in
// text order on the page before, and counted.
void PlaceBook(int bookIndex, const Book &book, char edition,
               const std::vector<Placement> &placements, std::map<int, VolumeBuild> &volumes,
               bool items, bool consecutivePages, PlacingCounts &counts,
               std::map<int, std::vector<NumberedPlace>> &numbered) {
    // The book's own places, looked through at every break.
    std::vector<Placement> own;
    std::copy_if(placements.begin(), placements.end(), std::back_inserter(own),
                 [&](const Placement &placement) { return placement.book == book.key; });
    std::vector<Candidate> candidates;
    int editionVolume = 0;
    bool started = false;
    for (const ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            for (const PageBreak &pageBreak : block.breaks()) {
                if (pageBreak.edition != edition)
                    continue;
                const Placement *place = nullptr;
                if (!started || pageBreak.volume == editionVolume) {
                    place = FindPlacement(own, book.key, pageBreak.volume, pageBreak.page);
                } else if (pageBreak.page == 1 &&
                           (place =
                                FindPlacement(own, book.key, pageBreak.volume, pageBreak.page))) {
                } else {
                    ++counts.strays;
                    place = FindPlacement(own, book.key, editionVolume, pageBreak.page);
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
    // A piece being cut from its block, with the pages that start in it.
    struct Draft {
        Piece piece;
        std::vector<PageStart> pages;
    };
    std::vector<Draft> waiting; // before the book's first break
    auto deliver = [&](const Draft &draft) {
        if (volume == 0) {
            waiting.push_back(draft);
            return;
        }
        VolumeBuild &build = volumes[volume];
        if (build.books.empty() || build.books.back() != bookIndex)
            build.books.push_back(bookIndex);
        AddPiece(build, draft.piece, draft.pages, items, counts);
        if (build.pieces.back().first > 0)
            numbered[bookIndex].push_back({build.pieces.back().first, build.pieces.back().last,
                                           volume, build.pieces.size() - 1});
    };
    std::size_t next = 0;
    Draft draft;
    for (const ParsedFile &file : book.files) {
        for (const Block &block : file.blocks) {
            draft.piece = Piece();
            draft.pages.clear();
            Piece &piece = draft.piece;
            piece.block = &block;
            piece.end = static_cast<std::uint32_t>(block.text().size());
            for (; next < candidates.size() && candidates[next].block == &block; ++next) {
                const Candidate &candidate = candidates[next];
                if (candidate.volume != volume && volume == 0) {
                    volume = candidate.volume;
                    for (const Draft &early : waiting)
                        deliver(early);
                    waiting.clear();
                } else if (candidate.volume != volume) {
                    const std::size_t split =
                        WordStart(block.text(), piece.begin, candidate.offset);
                    if (split > piece.begin) {
                        Draft before = draft;
                        before.piece.end = static_cast<std::uint32_t>(split);
                        std::erase_if(before.pages, [&](const PageStart &start) {
                            return start.offset >= split;
                        });
                        deliver(before);
                        piece.begin = static_cast<std::uint32_t>(split);
                        piece.continues = true;
                        std::erase_if(draft.pages,
                                      [&](const PageStart &start) { return start.offset < split; });
                    }
                    volume = candidate.volume;
                }
                if (candidate.taken)
                    draft.pages.push_back({static_cast<std::uint32_t>(std::max<std::size_t>(
                                               candidate.offset, piece.begin)),
                                           candidate.page});
            }
            deliver(draft);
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
        for (const Draft &early : waiting)
            deliver(early);
    }
}

} // namespace palora::writer::cst
