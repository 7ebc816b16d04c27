/*
 * Runs one search from the command line and prints its outcome as JSON or as a readable report.
 * The search leaves its hits in a table file and the outcome carries only that file's path, so the
 * folder holding it has to last until the writer has finished. Both writers load the table whole
 * and go through a row's records with the same helper. The text cache budget is shared state, set
 * to zero for the search and put back before the report looks up its lines.
 */
#include "tools/palora-lib/searchcommand.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/json.h"
#include "core/data/libraryfolders.h"
#include "core/data/littleendian.h"
#include "core/search/searchfiles.h"
#include "core/search/volumetexts.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <span>

namespace palora::tool {

namespace {

using namespace searchproc;
namespace fs = std::filesystem;

const char *ModeName(SearchMode mode) {
    switch (mode) {
    case SearchMode::Single: return "single";
    case SearchMode::Adjacent: return "adjacent";
    case SearchMode::SamePlace: return "same-place";
    }
    return "";
}

// A temporary folder for the hit tables when the caller names none.
class TablesFolder {
public:
    // A folder named by the caller is created if needed and kept; only one made here is marked for
    // removal.
    explicit TablesFolder(const std::string &given) {
        if (!given.empty()) {
            m_path = given;
            fs::create_directories(m_path);
            return;
        }
        // mkdtemp replaces the six X's in this buffer with the name it chose, so afterwards the
        // pattern is the real path.
        std::string pattern = (fs::temp_directory_path() / "palora-search-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder for the hit tables");
        m_path = pattern;
        m_temporary = true;
    }
    ~TablesFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (m_temporary)
            fs::remove_all(m_path, ignored);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    bool m_temporary = false;
};

// A search run once keeps no volume text: each is let go once it is scanned. The report after
// it keeps the texts it shows lines of, as the reader would.
class TextsLetGo {
public:
    // The old budget is read before it is set to zero, and the destructor restores it even when
    // the search throws.
    TextsLetGo() : m_budget(TextCacheBudget()) { SetTextCacheBudget(0); }
    ~TextsLetGo() { SetTextCacheBudget(m_budget); }
    TextsLetGo(const TextsLetGo &) = delete;
    TextsLetGo &operator=(const TextsLetGo &) = delete;

private:
    std::size_t m_budget;
};

// One decoded table record. A same-place hit has an offset for each phrase, the other modes a
// single one.
struct Hit {
    int volume = 0;
    int number = 0; // same-place records only
    std::array<std::int32_t, MaxPhrases> offsetStore{};
    std::size_t offsetCount = 0;
    // The span points into this Hit, so it must not be kept after the callback returns.
    std::span<const std::int32_t> offsets() const { return {offsetStore.data(), offsetCount}; }
    // Has no bounds check: the caller must add at most MaxPhrases offsets, as the loop in
    // ForEachRowHit does.
    void add(std::int32_t offset) { offsetStore[offsetCount++] = offset; }
};

// Calls take(hit) for each record of the row, read one at a time: the commonest word of the
// canon has over 20,000 hits, and a list of them all would cost more in fresh pages than the
// reading itself.
template <typename Take>
void ForEachRowHit(const SearchOutcome &outcome, const std::string &table, const FoundRow &row,
                   Take take) {
    const bool samePlace = outcome.mode == SearchMode::SamePlace;
    // The mode must be set here, since it decides the size of a record.
    const std::size_t size = TableRecordBytes(*outcome.mode, outcome.phrases.size());
    // A row's start is a byte position, not a record index: with start 60 and 6-byte records, the
    // third record is at 72. In same-place mode the row's start and count are not used and the
    // whole table is walked.
    const std::size_t first = samePlace ? 0 : std::size_t(row.start);
    const std::size_t count = samePlace ? table.size() / size : std::size_t(row.count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * size;
        // A table shorter than the row claims ends the walk instead of being read past its end.
        if (at + size > table.size())
            break;
        Hit hit;
        hit.volume = ReadU16(table, at);
        if (samePlace) {
            // Same-place records hold the volume at byte 0, the number at 2 and four-byte offsets
            // from 4, so the second phrase's offset is at 8.
            hit.number = ReadU16(table, at + 2);
            for (std::size_t j = 0; j < outcome.phrases.size() && j < MaxPhrases; ++j)
                hit.add(ReadI32(table, at + 4 + 4 * j));
        } else {
            hit.add(ReadI32(table, at + 2));
        }
        take(hit);
    }
}

void WriteJson(const SearchOutcome &outcome, std::ostream &out) {
    json::Writer json;
    json.beginObject();
    json.key("refused").value(outcome.kind == SearchOutcome::Kind::Refused);
    json.key("message");
    if (outcome.message.empty())
        json.null();
    else
        json.value(cp874::ToUtf8(outcome.message));
    json.key("mode");
    if (outcome.mode)
        json.value(ModeName(*outcome.mode));
    else
        json.null();
    json.key("rows").beginArray();
    // With no table path the text is empty, and the bounds test in ForEachRowHit then leaves the
    // hits empty.
    const std::string table =
        outcome.tablePath.empty() ? std::string() : ReadWholeFile(outcome.tablePath);
    // Takes the rows this search added, whereas the report goes through all rows of the outcome.
    for (const FoundRow &row : outcome.rowsAdded) {
        json.beginObject();
        json.key("text").value(cp874::ToUtf8(row.text));
        json.key("count").value(static_cast<long long>(row.count));
        json.key("start").value(static_cast<long long>(row.start));
        json.key("hits").beginArray();
        // A hit is [volume, offset], as in [3, 40]; in same-place mode it is [volume, number,
        // [offsets]], as in [3, 12, [40, 95]].
        ForEachRowHit(outcome, table, row, [&](const Hit &hit) {
            json.beginArray().value(hit.volume);
            if (outcome.mode == SearchMode::SamePlace) {
                json.value(hit.number).beginArray();
                for (std::int32_t offset : hit.offsets())
                    json.value(offset);
                json.endArray();
            } else {
                json.value(hit.offsets()[0]);
            }
            json.endArray();
        });
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    out << json.text() << '\n';
}

// Cuts out the line holding the offset, without its line break. In "ab\r\ncdef\r\n" offset 6 finds
// the break before it at 3 and the one after it at 8, which gives "cdef". An offset outside the
// text gives an empty string, and a last line without a break runs to the end.
std::string LineAround(std::string_view text, std::int32_t offset) {
    if (offset < 0 || std::size_t(offset) >= text.size())
        return {};
    const std::size_t before = text.find_last_of("\r\n", std::size_t(offset));
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = text.find_first_of("\r\n", std::size_t(offset));
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

void WriteReport(const SearchCommand &command, const SearchOutcome &outcome, std::ostream &out) {
    // Returns before the table is read, as only a found outcome is expected to have one.
    if (outcome.kind != SearchOutcome::Kind::Found) {
        out << cp874::ToUtf8(outcome.message) << '\n';
        return;
    }
    if (outcome.cut)
        out << cp874::ToUtf8(outcome.message) << '\n';
    const SearchRequest &request = command.request;
    const Collection collection = request.collection;
    const char *placeName = collection == Collection::Tipitaka ? "item" : "page";
    const std::string table = ReadWholeFile(outcome.tablePath);
    for (const FoundRow &row : outcome.rows)
        out << cp874::ToUtf8(row.text) << "  (" << row.count << ")\n";
    for (const FoundRow &row : outcome.rows) {
        out << "\n== " << cp874::ToUtf8(row.text) << '\n';
        ForEachRowHit(outcome, table, row, [&](const Hit &hit) {
            const auto text = VolumeText(request.searchFolder, collection, hit.volume);
            // Same-place records already carry their place number; for the other modes it is
            // looked up from the offset, and a dash is printed when there is none. The line shown
            // is the one around the first offset, even when the hit has several.
            const auto place =
                outcome.mode == SearchMode::SamePlace
                    ? std::optional<std::uint16_t>(std::uint16_t(hit.number))
                    : PlaceNumberOf(request.searchFolder, collection, hit.volume, hit.offsets()[0]);
            out << "volume " << VolumeLabel(collection, hit.volume) << ", " << placeName << ' '
                << (place ? std::to_string(*place) : std::string("-")) << ": "
                << cp874::ToUtf8(LineAround(*text, hit.offsets()[0])) << '\n';
        });
    }
}

} // namespace

int RunSearchCommand(const SearchCommand &command, std::ostream &out) {
    // Declared first so that it is destroyed last: a temporary folder must still exist when the
    // writers read the table from it.
    const TablesFolder tables(command.tablesFolder);
    SearchRequest request = command.request;
    request.searchFolder = BibleFolder(command.library);
    request.tablesFolder = tables.path();
    // The lambda limits the zero budget to the search; by the time a writer runs, the former
    // budget is back.
    const SearchOutcome outcome = [&] {
        const TextsLetGo letGo;
        return RunSearchRequest(request);
    }();
    // The report takes its search folder from the command it is given, so it needs a copy holding
    // the completed request.
    SearchCommand shown = command;
    shown.request = request;
    if (command.json)
        WriteJson(outcome, out);
    else
        WriteReport(shown, outcome, out);
    return outcome.kind == SearchOutcome::Kind::Found ? 0 : 1;
}

} // namespace palora::tool
