// The search request (single phrase, adjacent phrases, same place) over the fixed library, with
// the query, the text of volume 1 (or the whole text archive) and optionally its place table from
// the input: the word index stays that of the library, so single phrases fall back to scanning
// the text whenever the index knows no such word. The outcome, and browsing its hits, must be the
// reference search's.
#include "core/data/libraryfolders.h"
#include "core/data/uunpak.h"
#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"
#include "core/search/volumetexts.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"
#include "tests/core/search/reference_search.h"
#include "writer/archivewriter.h"

#include <algorithm>
#include <optional>

namespace {

using namespace palora;
using searchproc::SearchMode;
using searchproc::SearchOutcome;

// 65536 bytes; an input with a longer text is dropped before any file is replaced.
constexpr std::size_t MaxText = 64 << 10;

// Reads four bytes, lowest first, by starting from the highest: 10 27 00 00 in hex gives 0x2710,
// or 10000. A set top bit gives a negative offset, which the caller rejects. The caller must keep
// at + 3 inside the table.
std::int32_t ReadOffset(std::string_view table, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(table[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

// Two bytes, lowest first: 2D 00 in hex is volume 45.
int VolumeOf(std::string_view table, std::size_t at) {
    return static_cast<unsigned char>(table[at]) | (static_cast<unsigned char>(table[at + 1]) << 8);
}

// The table holds exactly the records the rows count, and every hit of a scan lies in its text.
void CheckOutcome(const SearchOutcome &outcome,
                  const std::vector<std::optional<std::string>> &texts) {
    // Found and having rows must go together, so the trap fires both for a find without rows and
    // for rows under another kind.
    if ((outcome.kind == SearchOutcome::Kind::Found) == outcome.rowsAdded.empty())
        __builtin_trap();
    if (outcome.rows.size() != outcome.rowsAdded.size())
        __builtin_trap();
    // Leaves before the mode is dereferenced and the table read, which are used only for a search
    // that was not refused.
    if (outcome.kind == SearchOutcome::Kind::Refused)
        return;
    const std::string table = ReadWholeFile(outcome.tablePath);
    const std::size_t recordBytes =
        searchproc::TableRecordBytes(*outcome.mode, outcome.phrases.size());
    std::int64_t records = 0;
    for (const searchproc::FoundRow &row : outcome.rowsAdded) {
        // The rows' records lie back to back in the order the rows were added. With records of 10
        // bytes, rows of 3 and 2 hits start at bytes 0 and 30, and the table must be 50 bytes
        // long.
        if (row.count <= 0 || row.start != records * std::int64_t(recordBytes))
            __builtin_trap();
        records += row.count;
    }
    if (table.size() != std::size_t(records) * recordBytes)
        __builtin_trap();
    if (outcome.mode == SearchMode::Single)
        return; // hits from the word index point into the library's own texts
    for (std::size_t at = 0; at < table.size(); at += recordBytes) {
        const int volume = VolumeOf(table, at);
        if (volume < 1 || static_cast<std::size_t>(volume) > texts.size())
            __builtin_trap();
        // A record opens with its volume in two bytes. In the same-place mode two more bytes come
        // before the hit offsets, which then fill the record four bytes at a time: in a ten-byte
        // record of the other mode they stand at 2 and 6.
        const std::size_t first = outcome.mode == SearchMode::SamePlace ? at + 4 : at + 2;
        for (std::size_t offset = first; offset < at + recordBytes; offset += 4) {
            const std::int32_t hit = ReadOffset(table, offset);
            const auto &text = texts[std::size_t(volume - 1)];
            // A volume whose text could not be read may have no hits, and a hit at the text's size
            // is already outside it.
            if (!text || hit < 0 || static_cast<std::size_t>(hit) >= text->size())
                __builtin_trap();
        }
    }
}

// The engine agrees with the slow, literal reference search the tests hold it against: kind,
// mode, rows in both orders, progress and the table's bytes.
void CheckAgainstReference(const reference::Outcome &expected, const SearchOutcome &outcome,
                           const std::vector<int> &progress) {
    // The kinds are compared by number, so the two enumerations must keep their values in step.
    if (static_cast<int>(expected.kind) != static_cast<int>(outcome.kind) ||
        expected.mode != outcome.mode || expected.cut != outcome.cut)
        __builtin_trap();
    if (expected.kind == reference::Outcome::Kind::Refused)
        return;
    auto same = [](const std::vector<reference::Row> &a,
                   const std::vector<searchproc::FoundRow> &b) {
        // Rows are compared in sequence, and lists of different length are unequal.
        return std::ranges::equal(a, b, [](const reference::Row &x, const searchproc::FoundRow &y) {
            return x.text == y.text && x.count == y.count && x.start == y.start;
        });
    };
    if (!same(expected.rowsAdded, outcome.rowsAdded) || !same(expected.rows, outcome.rows))
        __builtin_trap();
    // The whole series of progress values must agree, not just the last one.
    if (expected.progress != progress || expected.tableBytes != ReadWholeFile(outcome.tablePath))
        __builtin_trap();
}

// Browsing the hits as the results view does gives the reference's tallies, steps and marks.
void CheckBrowsing(const searchproc::SearchRequest &request, const reference::Outcome &expected,
                   const SearchOutcome &outcome) {
    // These bounds keep one input to at most 8 * 4 * 8 places with 16 steps each way, or 8192
    // steps.
    constexpr std::size_t MaxRows = 8, MaxVolumes = 4, MaxPlaces = 8;
    constexpr std::int64_t MaxSteps = 16;
    // Both browsers keep a current position between calls, so each call to one needs the same call
    // to the other, in the same order, or the comparisons lose their meaning.
    searchproc::HitBrowser engine(outcome, request.searchFolder, request.collection);
    reference::Browser browser(expected, request.searchFolder, request.collection);
    for (int row = 0; row < static_cast<int>(std::min(outcome.rows.size(), MaxRows)); ++row) {
        const auto volumes = engine.TallyVolumes(row);
        if (volumes != browser.TallyVolumes(row))
            __builtin_trap();
        for (std::size_t v = 0; v < std::min(volumes.size(), MaxVolumes); ++v) {
            const auto places = engine.TallyPlaces(volumes[v].volume);
            if (places != browser.TallyPlaces(volumes[v].volume))
                __builtin_trap();
            for (std::size_t p = 0; p < std::min(places.size(), MaxPlaces); ++p) {
                engine.SetCurrentPlace(places[p].place);
                browser.SetCurrentPlace(places[p].place);
                const auto first = engine.FirstHitInPlace();
                if (first != browser.FirstHitInPlace() ||
                    engine.CurrentRecord() != browser.CurrentRecord())
                    __builtin_trap();
                // Both agree that the place has no first hit, so there is nothing to step from.
                if (!first)
                    continue;
                for (bool forward : {true, false}) {
                    // Two steps more than the place has hits, so that its end is crossed: 3 hits
                    // give 5 steps forward, then 5 back from wherever those ended. From 14 hits
                    // on, the limit of 16 decides.
                    for (std::int64_t k = 0; k < std::min(places[p].count + 2, MaxSteps); ++k) {
                        const std::int32_t step = forward ? engine.NextHit() : engine.PreviousHit();
                        if (step != (forward ? browser.NextHit() : browser.PreviousHit()) ||
                            engine.CurrentRecord() != browser.CurrentRecord())
                            __builtin_trap();
                    }
                }
            }
            // Asked after the loop over places, so the marks are compared with both browsers left
            // at the same place.
            if (engine.MarkHits() != browser.MarkHits())
                __builtin_trap();
        }
    }
}

} // namespace

// The input is a flag byte, the query, the place table if its flag is set, and the text as the
// remainder. The parts must be taken in this order, because each read starts where the last one
// stopped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t flags = input.byte();
    const std::string_view query = input.part();
    // Without the flag no part is taken, and those bytes belong to the text.
    const std::string_view places = flags & fuzz::SearchPlaceTable ? input.part() : "";
    const std::string_view text = input.rest();
    if (text.size() > MaxText)
        return 0;
    // The archive changes from input to input under the same path, so a text kept from an earlier
    // one must not answer for it.
    searchproc::SetTextCacheBudget(0);

    searchproc::SearchRequest request;
    request.collection = flags & fuzz::SearchAtthakatha ? canon::Collection::Atthakatha
                                                        : canon::Collection::Tipitaka;
    request.query = std::string(query);
    request.searchTogether = flags & fuzz::SearchTogether;
    request.resultsViewOpen = flags & fuzz::SearchResultsViewOpen;
    // The single choice is volume 1, the one whose text comes from the input.
    request.volumeChoice = flags & fuzz::SearchAllVolumes ? searchproc::AllVolumes : 1;
    request.searchFolder = BibleFolder(fuzz::LibraryRoot());
    request.tablesFolder = fuzz::ScratchFolder();
    std::vector<int> progress;
    // Progress must stay within 0 to 100 and may fall only to 0, where a new count begins: 0, 40,
    // 100, 0, 60 passes, while 40, 30 traps.
    request.progress = [&](int value) {
        if (value < 0 || value > 100 ||
            (!progress.empty() && value < progress.back() && value != 0))
            __builtin_trap();
        progress.push_back(value);
    };

    const auto &volumes = request.collection == canon::Collection::Tipitaka
                              ? fuzz::FuzzLibrary().tipitaka
                              : fuzz::FuzzLibrary().atthakatha;
    const std::string textArchive =
        JoinPath(request.searchFolder, canon::ArchiveName(request.collection, canon::Kind::Text));
    const bool raw = flags & fuzz::SearchRawArchive;
    // Unless the input is the raw archive, volume 2 keeps its library text beside the new volume
    // 1, so a search of all volumes still has an intact one to read.
    const fuzz::ReplacedFile archive(
        textArchive,
        raw ? std::string(text)
            : writer::PackArchive(
                  {{canon::MemberName(request.collection, canon::Kind::Text, 1), std::string(text)},
                   {canon::MemberName(request.collection, canon::Kind::Text, 2), volumes[1].text}},
                  writer::CompressionLevel::Fast));
    // The texts the hits must lie in; a search that reads a damaged member fails instead.
    std::vector<std::optional<std::string>> texts;
    for (int volume = 1; volume <= canon::VolumeCount(request.collection); ++volume) {
        // The slot is added before the read, so a failed read leaves it empty and volume n stays
        // at index n - 1.
        texts.push_back(std::nullopt);
        fuzz::Guarded([&] {
            texts.back() = canon::ReadText(request.searchFolder, request.collection, volume);
        });
    }
    // Declared outside the branch, so the replaced place table is still there when the search
    // runs.
    std::optional<fuzz::ReplacedFile> placeTable;
    if (flags & fuzz::SearchPlaceTable) {
        const auto &collection = request.collection;
        const std::string placeArchive =
            JoinPath(request.searchFolder, searchproc::PlaceArchiveFile(collection));
        std::string original;
        // Volume 2's table has to be taken out before the archive is replaced, as it is packed
        // again into the new one.
        uunpak::UnpakMember(placeArchive, searchproc::PlaceMemberName(collection, 2), original);
        placeTable.emplace(
            placeArchive,
            writer::PackArchive({{searchproc::PlaceMemberName(collection, 1), std::string(places)},
                                 {searchproc::PlaceMemberName(collection, 2), original}},
                                writer::CompressionLevel::Fast));
    }
    // An exception from the search leaves this body before any comparison. Browsing needs rows, so
    // it follows only a search that found something.
    fuzz::Guarded([&] {
        const SearchOutcome outcome = searchproc::RunSearchRequest(request);
        CheckOutcome(outcome, texts);
        const reference::Outcome expected = reference::Search(request);
        CheckAgainstReference(expected, outcome, progress);
        if (outcome.kind == SearchOutcome::Kind::Found)
            CheckBrowsing(request, expected, outcome);
    });
    return 0;
}
