/*
 * Walks the table of hits a search left on disk, first as counts per volume, then as counts per
 * place, then hit by hit. The chosen row, volume, place and record are kept between calls:
 * TallyVolumes sets the row, TallyPlaces the volume, and FirstHitInPlace the record from which
 * NextHit and PreviousHit step. Each call that needs the table reads the file anew. The record
 * layout depends on the search mode: same-place records carry a place number and an offset for
 * each phrase, the others a single offset whose place has to be looked up.
 */
#include "core/search/hitbrowser.h"

#include "core/data/bytefile.h"
#include "core/data/littleendian.h"

#include <algorithm>

namespace palora::searchproc {

namespace {

// One record of either table: its volume, its place number (same-place table only) and the
// offset of its hit (of phrase 0 in the same-place table).
struct TableRecord {
    int volume = 0;
    int number = 0;
    std::int32_t offset = 0;
};

} // namespace

HitBrowser::HitBrowser(SearchOutcome outcome, std::string searchFolder, Collection collection)
    : m_outcome(std::move(outcome)), m_searchFolder(std::move(searchFolder)),
      m_collection(collection) {}

bool HitBrowser::samePlace() const { return m_outcome.mode == SearchMode::SamePlace; }

std::size_t HitBrowser::recordBytes() const {
    return TableRecordBytes(m_outcome.mode.value_or(SearchMode::Single), m_outcome.phrases.size());
}

namespace {

// The table file held in memory. Its methods do not check the index, so callers keep it from 0 to
// count() - 1.
class Table {
public:
    Table(const std::string &path, std::size_t recordBytes)
        : m_bytes(ReadWholeFile(path)), m_recordBytes(recordBytes) {}

    // The division drops an incomplete record at the end of the file.
    std::int64_t count() const { return std::int64_t(m_bytes.size() / m_recordBytes); }

    // Same-place records hold volume, place and then the offsets, so phrase 0 starts at byte 4;
    // other records have no place and their offset starts at byte 2.
    TableRecord at(std::int64_t index, bool samePlace) const {
        const std::size_t at = std::size_t(index) * m_recordBytes;
        if (samePlace)
            return {ReadU16(m_bytes, at), ReadU16(m_bytes, at + 2), ReadI32(m_bytes, at + 4)};
        return {ReadU16(m_bytes, at), 0, ReadI32(m_bytes, at + 2)};
    }
    // For same-place records only: phrase 0 is at byte 4 of the record, phrase 1 at byte 8.
    std::int32_t offsetOfPhrase(std::int64_t index, std::size_t phrase) const {
        return ReadI32(m_bytes, std::size_t(index) * m_recordBytes + 4 + 4 * phrase);
    }

private:
    std::string m_bytes;
    std::size_t m_recordBytes;
};

} // namespace

// The records of a row: its first record and one past its last, inside the table.
static std::pair<std::int64_t, std::int64_t> RowRange(const FoundRow &row, std::int64_t count,
                                                      std::size_t recordBytes) {
    // row.start is in bytes, row.count in records. With 6-byte records, start 60 and count 5 give
    // records 10 to 15, the end excluded; a table of 12 records cuts that to 10 to 12.
    const std::int64_t first =
        std::clamp<std::int64_t>(row.start / std::int64_t(recordBytes), 0, count);
    return {first, std::min(count, first + std::max<std::int64_t>(row.count, 0))};
}

std::vector<VolumeTally> HitBrowser::TallyVolumes(int row) {
    // Stored even when the row is out of range; the later calls test it again and then find
    // nothing.
    m_currentWord = row;
    std::vector<VolumeTally> tally;
    if (row < 0 || std::size_t(row) >= m_outcome.rows.size())
        return tally;
    const Table table(m_outcome.tablePath, recordBytes());
    const int volumes = canon::VolumeCount(m_collection);
    // Volumes count from 1, so slot 0 stays unused. Records with a volume outside the collection
    // are passed over, which keeps the index inside the vector.
    std::vector<std::int64_t> counts(std::size_t(volumes) + 1, 0);
    const auto [first, end] =
        RowRange(m_outcome.rows[std::size_t(row)], table.count(), recordBytes());
    for (std::int64_t i = first; i < end; ++i) {
        const int volume = table.at(i, samePlace()).volume;
        if (volume >= 1 && volume <= volumes)
            ++counts[std::size_t(volume)];
    }
    for (int volume = 1; volume <= volumes; ++volume) {
        if (counts[std::size_t(volume)] > 0)
            tally.push_back(
                {volume, VolumeLabel(m_collection, volume), counts[std::size_t(volume)]});
    }
    return tally;
}

std::vector<PlaceTally> HitBrowser::TallyPlaces(int volume) {
    m_currentVolume = volume;
    std::vector<PlaceTally> tally;
    if (m_currentWord < 0 || std::size_t(m_currentWord) >= m_outcome.rows.size())
        return tally;
    const Table table(m_outcome.tablePath, recordBytes());
    std::vector<std::int64_t> counts(LastPlaceNumber + 1, 0);
    const auto [first, end] =
        RowRange(m_outcome.rows[std::size_t(m_currentWord)], table.count(), recordBytes());
    for (std::int64_t i = first; i < end; ++i) {
        const TableRecord record = table.at(i, samePlace());
        // Stopping here relies on the row's records being in ascending order of volume.
        if (record.volume > volume)
            break;
        if (record.volume != volume)
            continue;
        std::optional<int> place = record.number;
        // Only same-place records store their place; for the others it is found from the hit's
        // offset, one lookup for each hit in the volume.
        if (!samePlace()) {
            const auto number = PlaceNumberOf(m_searchFolder, m_collection, volume, record.offset);
            place = number ? std::optional<int>(*number) : std::nullopt;
        }
        // Hits no place covers, and places past the tally's last slot, are not counted.
        if (place && *place <= LastPlaceNumber)
            ++counts[std::size_t(*place)];
    }
    for (int place = 0; place <= LastPlaceNumber; ++place) {
        if (counts[std::size_t(place)] > 0)
            tally.push_back({place, counts[std::size_t(place)]});
    }
    return tally;
}

// Finds the first record in the current volume and place and makes it the current one, which is
// where NextHit and PreviousHit start from. When nothing matches, the current record stays as it
// was.
std::optional<std::int32_t> HitBrowser::FirstHitInPlace() {
    if (m_currentWord < 0 || std::size_t(m_currentWord) >= m_outcome.rows.size())
        return std::nullopt;
    const Table table(m_outcome.tablePath, recordBytes());
    // A same-place search looks through the whole table and compares stored place numbers; the
    // other modes stay within the chosen row and look each place up.
    if (samePlace()) {
        for (std::int64_t i = 0; i < table.count(); ++i) {
            const TableRecord record = table.at(i, true);
            if (record.volume == m_currentVolume && record.number == m_currentPlace) {
                m_currentRecord = i;
                return record.offset;
            }
        }
        return std::nullopt;
    }
    const auto [first, end] =
        RowRange(m_outcome.rows[std::size_t(m_currentWord)], table.count(), recordBytes());
    for (std::int64_t i = first; i < end; ++i) {
        const TableRecord record = table.at(i, false);
        if (record.volume != m_currentVolume)
            continue;
        const auto place =
            PlaceNumberOf(m_searchFolder, m_collection, record.volume, record.offset);
        if (place && *place == m_currentPlace) {
            m_currentRecord = i;
            return record.offset;
        }
    }
    return std::nullopt;
}

std::int32_t HitBrowser::NextHit() {
    const Table table(m_outcome.tablePath, recordBytes());
    const std::int64_t count = table.count();
    if (count == 0)
        return -1;
    // The clamp keeps the index inside the table, so the read below stays within its bytes.
    m_currentRecord = std::clamp<std::int64_t>(m_currentRecord + 1, 0, count - 1);
    const TableRecord record = table.at(m_currentRecord, samePlace());
    if (record.volume == m_currentVolume)
        return record.offset;
    // The record belongs to another volume: the step is undone, so the position stays on the hit
    // already shown, and -1 tells the caller there is none to go to.
    --m_currentRecord;
    return -1;
}

// The mirror of NextHit: it steps back one record and undoes the step when that leaves the current
// volume.
std::int32_t HitBrowser::PreviousHit() {
    const Table table(m_outcome.tablePath, recordBytes());
    const std::int64_t count = table.count();
    if (count == 0)
        return -1;
    m_currentRecord = std::clamp<std::int64_t>(m_currentRecord - 1, 0, count - 1);
    const TableRecord record = table.at(m_currentRecord, samePlace());
    if (record.volume == m_currentVolume)
        return record.offset;
    ++m_currentRecord;
    return -1;
}

// Gives the spans to mark in the current volume. Their lengths are those of the searched text,
// without line breaks that may stand inside a hit; SpanOverLineBreaks allows for these.
std::vector<MarkSpan> HitBrowser::MarkHits() {
    std::vector<MarkSpan> spans;
    if (m_currentWord < 0 || std::size_t(m_currentWord) >= m_outcome.rows.size())
        return spans;
    const Table table(m_outcome.tablePath, recordBytes());
    std::int64_t first = 0;
    std::int64_t end = table.count();
    if (!samePlace())
        std::tie(first, end) =
            RowRange(m_outcome.rows[std::size_t(m_currentWord)], table.count(), recordBytes());
    const auto wordLength = std::int64_t(m_outcome.rows[std::size_t(m_currentWord)].text.size());
    for (std::int64_t i = first; i < end; ++i) {
        const TableRecord record = table.at(i, samePlace());
        if (record.volume > m_currentVolume)
            break;
        if (record.volume != m_currentVolume)
            continue;
        if (!samePlace()) {
            spans.push_back({record.offset, wordLength});
            continue;
        }
        // One same-place record yields a span for each phrase, so the spans need not be in order
        // of offset.
        for (std::size_t j = 0; j < m_outcome.phrases.size(); ++j)
            spans.push_back(
                {table.offsetOfPhrase(i, j), std::int64_t(m_outcome.phrases[j].text.size())});
    }
    return spans;
}

std::int64_t HitBrowser::SelectionLength() const {
    // Same-place hits are reported by the offset of phrase 0, so its length is the one that fits.
    if (samePlace())
        return m_outcome.phrases.empty() ? 0 : std::int64_t(m_outcome.phrases.front().text.size());
    if (m_currentWord < 0 || std::size_t(m_currentWord) >= m_outcome.rows.size())
        return 0;
    return std::int64_t(m_outcome.rows[std::size_t(m_currentWord)].text.size());
}

MarkSpan SpanOverLineBreaks(std::string_view text, MarkSpan span) {
    const auto size = std::int64_t(text.size());
    const std::int64_t start = std::clamp<std::int64_t>(span.start, 0, size);
    const std::int64_t end = std::clamp<std::int64_t>(span.start + span.length, start, size);
    // Each CR inside the span is taken as a two-byte CR LF that the length did not count. In
    // "ab\r\ncd" the span {1, 3} holds one CR, so its end moves from 4 to 6 and the result {1, 5}
    // covers "b", the break and "cd".
    const auto breaks = std::count(text.begin() + start, text.begin() + end, '\r');
    return {start, std::min(size, end + 2 * breaks) - start};
}

} // namespace palora::searchproc
