// The hit tables "STAB.TMP" and "SSTAB.TMP" as the search-results view browses them: hits per
// volume and per place, the first hit of a place, stepping and the spans to mark. The table file
// is the user's and may have changed since the search wrote it, so its bytes are fuzzed; the rows
// are what a search could have given.
#include "core/data/libraryfolders.h"
#include "core/search/hitbrowser.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

namespace {

using namespace palora;
using namespace palora::searchproc;

// These limits multiply: volumes by places by steps, for every row, so each is kept small.
constexpr std::size_t MaxVolumes = 8;
constexpr std::size_t MaxPlaces = 16;
constexpr int MaxSteps = 32;

std::int64_t Total(const auto &tallies) {
    std::int64_t total = 0;
    for (const auto &tally : tallies)
        total += tally.count;
    return total;
}

// Gives an empty text for a volume the fixed library lacks; a span marked there must then have
// start 0 and length 0.
std::string_view TextOf(Collection collection, int volume) {
    const auto &volumes = collection == Collection::Tipitaka ? fuzz::FuzzLibrary().tipitaka
                                                             : fuzz::FuzzLibrary().atthakatha;
    if (volume < 1 || static_cast<std::size_t>(volume) > volumes.size())
        return {};
    return volumes[static_cast<std::size_t>(volume - 1)].text;
}

// Walks one row as the view does: volumes, then places, then hits, then marks. The browser keeps
// the current place between calls, so SetCurrentPlace has to come before FirstHitInPlace and the
// stepping.
void Browse(HitBrowser &browser, Collection collection, int row) {
    const auto volumes = browser.TallyVolumes(row);
    const bool valid = row >= 0 && static_cast<std::size_t>(row) < browser.outcome().rows.size();
    // A row outside the outcome counts as 0 hits, so its tallies must add up to 0.
    const std::int64_t hits = valid ? browser.outcome().rows[std::size_t(row)].count : 0;
    // Fewer hits than the row claims are allowed, because the table file may be shorter than the
    // search left it; more are not.
    if (Total(volumes) > hits)
        __builtin_trap();
    for (std::size_t v = 0; v < std::min(volumes.size(), MaxVolumes); ++v) {
        const int volume = volumes[v].volume;
        if (volume < 1 || volume > canon::VolumeCount(collection))
            __builtin_trap();
        const auto places = browser.TallyPlaces(volume);
        if (Total(places) > volumes[v].count)
            __builtin_trap();
        for (std::size_t p = 0; p < std::min(places.size(), MaxPlaces); ++p) {
            browser.SetCurrentPlace(places[p].place);
            if (!browser.FirstHitInPlace())
                continue;
            // A negative result ends the stepping; the step limit ends it when the hits go on.
            for (int step = 0; step < MaxSteps && browser.NextHit() >= 0; ++step) {
            }
            for (int step = 0; step < MaxSteps && browser.PreviousHit() >= 0; ++step) {
            }
        }
        const std::string_view text = TextOf(collection, volume);
        for (const MarkSpan &span : browser.MarkHits()) {
            // The spans come from fuzzed records and may point anywhere, but once adjusted to the
            // text they must lie wholly inside it.
            const MarkSpan marked = SpanOverLineBreaks(text, span);
            if (marked.start < 0 || marked.length < 0 ||
                marked.start + marked.length > static_cast<std::int64_t>(text.size()))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t modeByte = input.byte();
    const Collection collection =
        modeByte & fuzz::HitTableAtthakatha ? Collection::Atthakatha : Collection::Tipitaka;
    const SearchMode modes[] = {SearchMode::Single, SearchMode::Adjacent, SearchMode::SamePlace};
    // The low seven bits choose the mode: a byte of 5 gives 5 % 3 = 2, SamePlace.
    const SearchMode mode = modes[(modeByte & 0x7F) % 3];
    const std::uint8_t phraseByte = input.byte();
    const std::uint8_t rowByte = input.byte();
    // The modes with several phrases get 2 to MaxPhrases of them: the remainder is at most
    // MaxPhrases - 2.
    const std::size_t phraseCount =
        mode == SearchMode::Single ? 1 : 2 + phraseByte % (MaxPhrases - 1);
    const std::size_t rowCount = mode == SearchMode::SamePlace ? 1 : 1 + rowByte % 8;
    const std::size_t recordBytes = TableRecordBytes(mode, phraseCount);

    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::Found;
    outcome.mode = mode;
    for (std::size_t i = 0; i < phraseCount; ++i)
        outcome.phrases.push_back({std::string(1 + i, 'a'), PhraseForm::FormWhole});
    for (std::size_t i = 0; i < rowCount; ++i) {
        FoundRow row;
        row.count = input.u16();
        // Counting in whole records puts every row's start on a record boundary, though it may lie
        // past the end of the table.
        row.start = std::int64_t{input.u16()} * std::int64_t(recordBytes);
        row.text = std::string(input.part().substr(0, MaxMatchedTextBytes));
        outcome.rowsAdded.push_back(row);
    }
    outcome.rows = outcome.rowsAdded;
    // Taken only after all the rows, so the table gets whatever bytes they leave.
    const std::string_view table = input.rest();
    outcome.tablePath = fuzz::ScratchFolder() + "/" +
                        (mode == SearchMode::SamePlace ? SamePlaceTableFile : HitTableFile);
    fuzz::WriteFile(outcome.tablePath, table);

    HitBrowser browser(outcome, BibleFolder(fuzz::LibraryRoot()), collection);
    fuzz::Guarded([&] {
        // Tries the row before the first and the one after the last. One browser serves all the
        // rows, so state left by one row is carried into the next.
        for (int row = -1; row <= static_cast<int>(rowCount); ++row)
            Browse(browser, collection, row);
    });
    return 0;
}
