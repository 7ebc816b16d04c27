// The search files of a collection: word list, word index with its packed hit lists, character
// counts and the place tables that map byte offsets of a volume text to items or pages.
#pragma once

#include "core/data/bytes.h"
#include "core/data/canonvolume.h"
#include "core/search/wordlist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::searchproc {

using canon::Collection;

inline constexpr std::size_t HitRecordBytes = 6;
inline constexpr std::size_t WordIndexEntryBytes = 12;
inline constexpr std::size_t PlaceRecordBytes = 10;
inline constexpr int LastPlaceNumber = 2600; // the place tally has slots 0..2600

std::string WordIndexFile(Collection collection);               // "TPSDB.IDX" / "ATSDB.IDX"
std::string HitStoreFile(Collection collection);                // "TPSDB.PAK" / "ATSDB.PAK"
std::string CharacterCountsFile(Collection collection);         // "TP.SDM" / "AT.SDM"
std::string PlaceArchiveFile(Collection collection);            // "TPSNDB.PAK" / "ATSPDB.PAK"
std::string PlaceMemberName(Collection collection, int volume); // "TPNUM05.SDB" / "ADAT88.SPD"

struct HitRecord {
    std::uint16_t volume = 0;
    std::int32_t offset = 0; // first byte of the hit in the volume text
    bool operator==(const HitRecord &) const = default;
};

struct PlaceRecord {
    std::uint16_t number = 0; // item (Tipitaka) or page (Atthakatha)
    std::int32_t start = 0;   // first byte of the place
    std::int32_t end = 0;     // last byte of the place, included
    bool operator==(const PlaceRecord &) const = default;
};

struct WordIndexEntry {
    std::int32_t hitCount = 0; // 0 or less: no hits
    std::int32_t offset = 0;   // of the packed hit list in the hit store
    std::int32_t packedSize = 0;
};

void AppendHitRecord(std::string &table, const HitRecord &record);
HitRecord ReadHitRecord(std::string_view bytes, std::size_t at);

// 256 counts, one per byte value, from the file's first 1024 bytes; throws DataError when the
// file cannot be read or is short.
std::array<std::int32_t, 256> ReadCharacterCounts(std::string_view folder, Collection collection);

// One volume's place table; a missing member gives an empty table.
std::vector<PlaceRecord> ReadPlaceTable(std::string_view folder, Collection collection, int volume);

// Binary search over records ordered by offset. Nothing when no record covers the offset.
std::optional<PlaceRecord> FindPlace(const std::vector<PlaceRecord> &places, std::int32_t offset);

// The place table of the volume, kept for the last volume asked (results stay those of reading
// the member afresh: the member is checked against the archive on disk).
std::optional<PlaceRecord> LookUpPlace(std::string_view folder, Collection collection, int volume,
                                       std::int32_t offset);
std::optional<std::uint16_t> PlaceNumberOf(std::string_view folder, Collection collection,
                                           int volume, std::int32_t offset);

// The label a volume is shown under: Tipitaka "1" .. "32", "33.1" .. "45.3"; Atthakatha "1".."88".
const std::vector<std::string> &VolumeLabels(Collection collection);
std::string VolumeLabel(Collection collection, int volume); // the number itself past the table

// The word index and hit store of a collection, open for a search (by one thread at a time).
class WordIndex {
public:
    WordIndex(std::string_view folder, Collection collection); // throws DataError
    ~WordIndex();
    WordIndex(const WordIndex &) = delete;
    WordIndex &operator=(const WordIndex &) = delete;

    // Entry i; an entry past the end of the index counts as a word without hits.
    WordIndexEntry entry(std::size_t word) const;
    // The unpacked hit list of an entry with hits. Throws DataError naming the hit store when
    // the list lies outside it or does not unpack to exactly HitCount records.
    std::vector<HitRecord> hits(const WordIndexEntry &entry) const;
    // Appends the entry's records (or those of one volume) to a hit table as they are stored,
    // and gives how many it appended. Throws as hits() does.
    std::int64_t appendHits(const WordIndexEntry &entry, std::optional<int> onlyVolume,
                            std::string &table) const;

private:
    // The unpacked records, in a buffer kept for the next list.
    std::string_view unpack(const WordIndexEntry &entry) const;

    struct Files;
    std::unique_ptr<Files> m_files;
};

} // namespace palora::searchproc
