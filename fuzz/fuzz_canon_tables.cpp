// The canon volume tables as the reading views look them up: contents and heading lines, line to
// page and page to line, page headers, line to item and item to lines. The input replaces one
// member of volume 1 (or the item table file) in the fixed library.
#include "core/data/attaproc.h"
#include "core/data/canonvolume.h"
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "core/data/tipiproc.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <set>

namespace {

using namespace palora;
using canon::Collection;
using canon::Kind;

// Limits the probes per table. It is a size_t so that it compares directly with container sizes.
constexpr std::size_t MaxProbes = 256;

bool IsTipitaka(Collection collection) { return collection == Collection::Tipitaka; }

// The two collections have separate lookup functions of the same form. This helper and the two
// below choose between them, so each check is written once. The volume is fixed at 1 because that
// is the member the input replaces.
int HeadingLineOf(Collection collection, int heading) {
    return IsTipitaka(collection) ? tipiproc::TipiHeadingLine(1, heading)
                                  : attaproc::AttaHeadingLine(1, heading);
}
int LineToPageOf(Collection collection, int line) {
    return IsTipitaka(collection) ? tipiproc::TipiLineToPage(1, line)
                                  : attaproc::AttaLineToPage(1, line);
}
int PageToLineOf(Collection collection, int page) {
    return IsTipitaka(collection) ? tipiproc::TipiPageToLine(1, page)
                                  : attaproc::AttaPageToLine(1, page);
}

// Every text line of the volume, the ends of the first pages and the extremes.
std::vector<int> Lines(Collection collection, const std::vector<canon::PageRange> &pages) {
    // front() below needs at least one volume of each collection in the fixed library.
    const auto &volumes =
        IsTipitaka(collection) ? fuzz::FuzzLibrary().tipitaka : fuzz::FuzzLibrary().atthakatha;
    std::vector<int> lines =
        fuzz::ProbeLines(static_cast<int>(CountTextLines(volumes.front().text)));
    // The limit is tested between pages, not between lines, so a list of 255 still takes all four
    // lines of the next page and ends at 259.
    for (std::size_t i = 0; i < pages.size() && lines.size() < MaxProbes; ++i) {
        // The sums are done in 64 bits because a page range comes from fuzzed bytes: a last line
        // of 2147483647 plus 1 would overflow an int. The clamp brings it back to 2147483647,
        // which is still an extreme worth trying.
        for (std::int64_t line : {std::int64_t{pages[i].first} - 1, std::int64_t{pages[i].first},
                                  std::int64_t{pages[i].last}, std::int64_t{pages[i].last} + 1})
            lines.push_back(static_cast<int>(std::clamp<std::int64_t>(line, INT32_MIN, INT32_MAX)));
    }
    return lines;
}

void CheckHeadings(const std::string &bible, Collection collection) {
    const std::vector<std::uint16_t> lines = canon::ReadHeadingLines(bible, collection, 1);
    const auto contents =
        IsTipitaka(collection) ? tipiproc::LoadTipiContents(1) : attaproc::LoadAttaContents(1);
    const std::size_t headings = std::max(lines.size(), contents ? contents->size() : 0);
    for (int heading = -1; heading <= static_cast<int>(std::min(headings, MaxProbes)); ++heading) {
        const bool inTable = heading >= 0 && static_cast<std::size_t>(heading) < lines.size();
        const int expected = inTable ? lines[static_cast<std::size_t>(heading)] : 0;
        if (HeadingLineOf(collection, heading) != expected)
            __builtin_trap();
    }
}

void CheckPages(const std::string &bible, Collection collection) {
    const std::vector<canon::PageRange> pages = canon::ReadPageRanges(bible, collection, 1);
    for (int line : Lines(collection, pages)) {
        const int page = LineToPageOf(collection, line);
        if (page != canon::LineToPageIn(pages, line))
            __builtin_trap();
        // Page 0 is accepted even when the table is empty; any other result must be below the
        // number of pages. With three pages, 0 to 2 pass and 3 traps.
        if (page < 0 || (page > 0 && static_cast<std::size_t>(page) >= pages.size()))
            __builtin_trap();
    }
    const int last = static_cast<int>(std::min(pages.size(), MaxProbes)) + 1;
    for (int page = -1; page <= last; ++page) {
        const bool inTable = page >= 1 && static_cast<std::size_t>(page) <= pages.size();
        const int expected = inTable ? pages[static_cast<std::size_t>(page - 1)].first : -1;
        if (PageToLineOf(collection, page) != expected)
            __builtin_trap();
    }
}

void CheckPageHeaders(const std::string &bible) {
    const std::vector<std::string> headers = canon::ReadPageHeaders(bible, 1);
    const std::vector<canon::PageRange> pages =
        canon::ReadPageRanges(bible, Collection::Atthakatha, 1);
    for (int line : Lines(Collection::Atthakatha, pages)) {
        // The page found for the line indexes the headers directly. Headers and page ranges are
        // separate tables of possibly different lengths, so a page past the last header must give
        // an empty string.
        const auto page = static_cast<std::size_t>(canon::LineToPageIn(pages, line));
        const std::string expected = page < headers.size() ? headers[page] : "";
        if (attaproc::AttaPageHeader(1, line) != expected)
            __builtin_trap();
    }
}

// The input stands for the whole item table file, not one volume's member, so two volumes are
// checked. Both use probe lines taken from the text of volume 1, with no page ends added.
void CheckItems(const std::string &bible) {
    const std::vector<int> lines = Lines(Collection::Tipitaka, {});
    for (int volume : {1, 2}) {
        const std::string block = canon::ReadItemBlock(bible, volume);
        if (block.size() > canon::ItemBlockBytes)
            __builtin_trap();
        for (int line : lines) {
            const int item = tipiproc::TipiLineToItem(volume, line);
            // The lookup must match the direct search of the block and stay within 0 to ItemSlots,
            // whatever the block holds.
            if (item != canon::LineToItemIn(block, line) || item < 0 || item > canon::ItemSlots)
                __builtin_trap();
        }
        // Starts with the numbers at and just beyond both ends, then adds items that have lines
        // until the set holds 256. Being a set, it takes items 1 to 3 once even when they also
        // have lines.
        std::set<int> items = {-1, 0, 1, 2, 3, canon::ItemSlots, canon::ItemSlots + 1};
        for (int item = 1; item <= canon::ItemSlots && items.size() < MaxProbes; ++item) {
            if (canon::ItemLinesIn(block, item) != 0)
                items.insert(item);
        }
        for (int item : items) {
            if (tipiproc::TipiItemLines(volume, item) != canon::ItemLinesIn(block, item))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto table = static_cast<fuzz::CanonTable>(
        input.byte() % static_cast<std::uint8_t>(fuzz::CanonTable::Count));
    const std::string_view bytes = input.rest();
    const std::string bible = BibleFolder(fuzz::LibraryRoot());
    // The lookups take no folder argument, so both paths must be set before any check runs.
    tipiproc::SetTipiPath(bible);
    attaproc::SetAttaPath(bible);

    // Relies on the order of the enumerators: everything up to and including TipitakaItems belongs
    // to the Tipitaka, and everything after it to the Atthakatha.
    const bool tipitaka = table <= fuzz::CanonTable::TipitakaItems;
    const Collection collection = tipitaka ? Collection::Tipitaka : Collection::Atthakatha;
    // The item table is a plain file, so the bytes replace it directly and are not wrapped in an
    // archive.
    if (table == fuzz::CanonTable::TipitakaItems) {
        const fuzz::ReplacedFile file(JoinPath(bible, canon::ItemTableFile), bytes);
        fuzz::Guarded([&] { CheckItems(bible); });
        return 0;
    }
    // The contents tables of both collections have no case below and keep this starting value.
    Kind kind = Kind::Contents;
    switch (table) {
    case fuzz::CanonTable::TipitakaHeadings:
    case fuzz::CanonTable::AtthakathaHeadings: kind = Kind::HeadingLines; break;
    case fuzz::CanonTable::TipitakaPages:
    case fuzz::CanonTable::AtthakathaPages: kind = Kind::PageRanges; break;
    case fuzz::CanonTable::AtthakathaHeaders: kind = Kind::PageHeaders; break;
    default: break;
    }
    // Wrapping the bytes as the member for volume 1 gets them past the archive format and into the
    // table's own reader.
    const fuzz::ReplacedFile file(
        JoinPath(bible, canon::ArchiveName(collection, kind)),
        fuzz::OneMemberArchive(canon::MemberName(collection, kind, 1), bytes));
    // These checks run whichever table was replaced, because they combine tables: headings are
    // probed up to the length of the contents, and page headers are found through the page ranges.
    fuzz::Guarded([&] { CheckHeadings(bible, collection); });
    fuzz::Guarded([&] { CheckPages(bible, collection); });
    if (!tipitaka)
        fuzz::Guarded([&] { CheckPageHeaders(bible); });
    return 0;
}
