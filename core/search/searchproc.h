// Unit SEARCHPROC: the search request over a collection's search files and volume texts. It
// takes its inputs as a value, writes the hit table to the folder it is given and returns the
// outcome as a value; dialogs and views belong to the reader.
#pragma once

#include "core/search/queryrules.h"
#include "core/search/searchfiles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace palora::searchproc {

inline constexpr int AllVolumes = 999;
inline constexpr const char *HitTableFile = "STAB.TMP";
inline constexpr const char *SamePlaceTableFile = "SSTAB.TMP";

// Capacities of the work buffers; the searches keep the first entries and say so.
inline constexpr std::size_t MaxHits = 200'000;
inline constexpr std::size_t MaxMatchedTexts = 40'000;
inline constexpr std::size_t MaxMatchedTextBytes = 255;

// Orders two row texts; true when the first comes before the second. The reader passes a Thai
// locale collator; the default is byte order.
using TextOrder = std::function<bool(std::string_view, std::string_view)>;
bool ByteOrder(std::string_view a, std::string_view b);

struct SearchRequest {
    std::string query; // as typed, Windows-874
    Collection collection = Collection::Tipitaka;
    int volumeChoice = AllVolumes;     // 999, or one volume number
    bool searchTogether = false;       // phrases must lie in one item or page
    bool resultsViewOpen = false;      // a search-results view is already open
    std::string searchFolder;          // the data root's "bible" folder
    std::string tablesFolder;          // where STAB.TMP / SSTAB.TMP are written
    std::function<void(int)> progress; // 0..100, on the caller's thread
    // 0..100 while the word index answers a single phrase, once it is sure to find rows: the
    // first half for the share of the word list passed, the second for the hit lists read.
    // Apart from `progress`, which moves with the volumes scanned only.
    std::function<void(int)> indexProgress;
    TextOrder order = ByteOrder;
};

// One row of the result tables: a word or text found, its hit count, and the byte offset of its
// records in the hit table.
struct FoundRow {
    std::string text;
    std::int64_t count = 0;
    std::int64_t start = 0;
    bool operator==(const FoundRow &) const = default;
};

struct SearchOutcome {
    enum class Kind { Refused, NothingFound, Found };
    Kind kind = Kind::Refused;
    std::string message;            // Windows-874: why refused, not found, or that hits were cut
    std::optional<SearchMode> mode; // unset when refused
    std::vector<Phrase> phrases;
    std::vector<FoundRow> rowsAdded; // in the order the search added them
    std::vector<FoundRow> rows;      // sorted for showing (same-place: the one row)
    bool cut = false;      // a buffer was full or a text too long: the first part was kept
    std::string tablePath; // the hit table or same-place table written
};

// Runs the whole search request. Throws DataError naming the file when a search file or a
// volume text archive cannot be read.
SearchOutcome RunSearchRequest(const SearchRequest &request);

// The messages of the request, in Windows-874.
std::string RefusedMessage();
std::string NotFoundMessage(std::string_view query);

// The record size of the table a search of this mode writes.
std::size_t TableRecordBytes(SearchMode mode, std::size_t phraseCount);

} // namespace palora::searchproc
