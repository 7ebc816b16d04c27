// The place tables that map a byte offset of a volume text to its item or page: read whole,
// searched, and looked up through the cache of the last volume, as the results view does.
#include "core/data/libraryfolders.h"
#include "core/search/searchfiles.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <climits>

namespace {

using namespace palora;
using searchproc::Collection;
using searchproc::PlaceRecord;

// Each record adds four offsets to the six fixed ones, so one input is looked up at no more than 6
// + 4 * 256 = 1030 offsets.
constexpr std::size_t MaxPlaces = 256;

// Picks the offsets where a lookup is likeliest to go wrong: the limits of the type, both sides of
// zero, the text's size and both edges of each record. A record from 10 to 20 gives 9, 10, 20 and
// 21.
std::vector<std::int32_t> Offsets(const std::vector<PlaceRecord> &places, std::size_t textSize) {
    std::vector<std::int32_t> offsets = {INT_MIN, -1,      0,
                                         1,       INT_MAX, static_cast<std::int32_t>(textSize)};
    for (std::size_t i = 0; i < std::min(places.size(), MaxPlaces); ++i) {
        // The steps past the edges are taken in 64 bits, as an edge at INT_MIN or INT_MAX would
        // overflow in 32; the clamp then brings the result back into range.
        for (std::int64_t offset :
             {std::int64_t{places[i].start} - 1, std::int64_t{places[i].start},
              std::int64_t{places[i].end}, std::int64_t{places[i].end} + 1})
            offsets.push_back(
                static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, INT_MIN, INT_MAX)));
    }
    return offsets;
}

} // namespace

// The first byte selects, its lowest bit the collection, and the rest is the table of volume 1 or
// the whole place archive.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.byte();
    const Collection collection = selector & 1 ? Collection::Atthakatha : Collection::Tipitaka;
    const std::string_view bytes = input.rest();
    const std::string bible = BibleFolder(fuzz::LibraryRoot());
    const std::string archive = JoinPath(bible, searchproc::PlaceArchiveFile(collection));
    // Held outside the guarded body, so the replacement lasts through the lookups made there.
    const fuzz::ReplacedFile replaced(
        archive, selector & fuzz::PlaceWholeArchive
                     ? std::string(bytes)
                     : fuzz::OneMemberArchive(searchproc::PlaceMemberName(collection, 1), bytes));

    fuzz::Guarded([&] {
        const std::vector<PlaceRecord> places = searchproc::ReadPlaceTable(bible, collection, 1);
        const auto &volumes = collection == Collection::Tipitaka ? fuzz::FuzzLibrary().tipitaka
                                                                 : fuzz::FuzzLibrary().atthakatha;
        // The front text is that of volume 1, the volume whose table is searched.
        for (std::int32_t offset : Offsets(places, volumes.front().text.size())) {
            const auto found = searchproc::FindPlace(places, offset);
            if (found && (offset < found->start || offset > found->end))
                __builtin_trap();
            // Another volume in between: the cache of the last table must not answer for it.
            fuzz::Guarded([&] { searchproc::LookUpPlace(bible, collection, 2, offset); });
            // The cached lookup must give the very record found in the table read directly, or
            // nothing where that has nothing.
            if (searchproc::LookUpPlace(bible, collection, 1, offset) != found)
                __builtin_trap();
            const auto number = searchproc::PlaceNumberOf(bible, collection, 1, offset);
            if (number != (found ? std::optional(found->number) : std::nullopt))
                __builtin_trap();
        }
    });
    return 0;
}
