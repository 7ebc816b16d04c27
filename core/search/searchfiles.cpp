/*
 * Reads the binary search files of a collection and turns their bytes into records. For a word,
 * WordIndex::entry finds where its packed hit list lies, and hits or appendHits unpack that list
 * through one shared routine. For a byte offset in a volume, LookUpPlace gets the place table
 * through the lookup cache and searches it with FindPlace. The last parsed place table is shared
 * by all callers under a mutex, whereas the buffers of a WordIndex have no lock.
 */
#include "core/search/searchfiles.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/littleendian.h"
#include "core/data/lookupcache.h"
#include "core/data/textlines.h"
#include "core/data/uunpak.h"

#include <algorithm>
#include <mutex>

namespace palora::searchproc {

namespace {

bool IsTipitaka(Collection collection) { return collection == Collection::Tipitaka; }

// Fields lie unpadded: the number in bytes 0 and 1, the start from byte 2, the end from byte 6, 10
// bytes in all.
PlaceRecord ReadPlaceRecord(std::string_view bytes, std::size_t at) {
    return {ReadU16(bytes, at), ReadI32(bytes, at + 2), ReadI32(bytes, at + 6)};
}

// The order is the meaning: volume n has the label at position n - 1. From 33 on the two part
// ways, because some labels are split: volume 33 is "33.1", volume 36 is "34" and volume 53, the
// last, is "45.3".
std::vector<std::string> MakeTipitakaLabels() {
    std::vector<std::string> labels;
    for (int n = 1; n <= 32; ++n)
        labels.push_back(std::to_string(n));
    for (const char *label : {"33.1", "33.2", "33.3", "34", "35", "36.1", "36.2"})
        labels.emplace_back(label);
    for (int n = 37; n <= 43; ++n)
        labels.push_back(std::to_string(n));
    for (const char *label : {"44.1", "44.2", "44.3", "44.4", "45.1", "45.2", "45.3"})
        labels.emplace_back(label);
    return labels;
}

std::vector<std::string> MakeAtthakathaLabels() {
    std::vector<std::string> labels;
    for (int n = 1; n <= 88; ++n)
        labels.push_back(std::to_string(n));
    return labels;
}

} // namespace

std::string WordIndexFile(Collection collection) {
    return IsTipitaka(collection) ? "TPSDB.IDX" : "ATSDB.IDX";
}
std::string HitStoreFile(Collection collection) {
    return IsTipitaka(collection) ? "TPSDB.PAK" : "ATSDB.PAK";
}
std::string CharacterCountsFile(Collection collection) {
    return IsTipitaka(collection) ? "TP.SDM" : "AT.SDM";
}
std::string PlaceArchiveFile(Collection collection) {
    return IsTipitaka(collection) ? "TPSNDB.PAK" : "ATSPDB.PAK";
}
std::string PlaceMemberName(Collection collection, int volume) {
    return IsTipitaka(collection) ? "TPNUM" + canon::TwoDigits(volume) + ".SDB"
                                  : "ADAT" + canon::TwoDigits(volume) + ".SPD";
}

// Writes the bytes one by one, low byte first, so the record takes 6 bytes whatever padding the
// struct has. Volume 5 with offset 70000 (hex 11170) gives 05 00 70 11 01 00. ReadHitRecord is the
// inverse, so the two must change together.
void AppendHitRecord(std::string &table, const HitRecord &record) {
    const auto offset = static_cast<std::uint32_t>(record.offset);
    const char bytes[HitRecordBytes] = {
        static_cast<char>(record.volume & 0xFF),  static_cast<char>(record.volume >> 8),
        static_cast<char>(offset & 0xFF),         static_cast<char>((offset >> 8) & 0xFF),
        static_cast<char>((offset >> 16) & 0xFF), static_cast<char>(offset >> 24)};
    table.append(bytes, HitRecordBytes);
}

HitRecord ReadHitRecord(std::string_view bytes, std::size_t at) {
    return {ReadU16(bytes, at), ReadI32(bytes, at + 2)};
}

std::array<std::int32_t, 256> ReadCharacterCounts(std::string_view folder, Collection collection) {
    const ReadOnlyFile file(JoinPath(folder, CharacterCountsFile(collection)));
    char raw[1024];
    const std::size_t got = file.readAt(0, raw, sizeof raw);
    if (got < sizeof raw)
        throw DataError(file.path(),
                        "holds " + std::to_string(got) + " bytes; the character counts need 1024");
    const std::string_view bytes(raw, sizeof raw);
    std::array<std::int32_t, 256> counts{};
    // Each count takes 4 bytes, so the count of byte 161 is read at 644.
    for (std::size_t b = 0; b < counts.size(); ++b)
        counts[b] = ReadI32(bytes, 4 * b);
    return counts;
}

std::vector<PlaceRecord> ReadPlaceTable(std::string_view folder, Collection collection,
                                        int volume) {
    const auto member = lookupcache::MemberBytes(JoinPath(folder, PlaceArchiveFile(collection)),
                                                 PlaceMemberName(collection, volume));
    // The division drops an incomplete record at the end: 25 bytes give 2 places.
    std::vector<PlaceRecord> places(member->size() / PlaceRecordBytes);
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = ReadPlaceRecord(*member, i * PlaceRecordBytes);
    return places;
}

// Needs records in ascending order that do not overlap. Both bounds belong to the place. With
// places 0-99 and 120-200, offset 110 moves lo to 1, then hi to 0, and the loop ends with nothing,
// as 110 lies in the gap.
std::optional<PlaceRecord> FindPlace(const std::vector<PlaceRecord> &places, std::int32_t offset) {
    if (places.empty())
        return std::nullopt;
    // Signed bounds so that the search ends when lo passes hi: that offset has no place.
    std::int64_t lo = 0;
    std::int64_t hi = static_cast<std::int64_t>(places.size()) - 1;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        const PlaceRecord &place = places[static_cast<std::size_t>(mid)];
        if (offset > place.end)
            lo = mid + 1;
        else if (offset < place.start)
            hi = mid - 1;
        else
            return place;
    }
    return std::nullopt;
}

std::optional<PlaceRecord> LookUpPlace(std::string_view folder, Collection collection, int volume,
                                       std::int32_t offset) {
    // The parsed table of the last volume asked, kept while its member bytes are unchanged.
    struct LastTable {
        std::string key;
        // Holding the bytes keeps their address from being reused, so an equal pointer later means
        // the very same member bytes.
        std::shared_ptr<const Bytes> member;
        std::vector<PlaceRecord> places;
    };
    static std::mutex mutex;
    static LastTable last;
    const std::string archive = JoinPath(folder, PlaceArchiveFile(collection));
    const std::string name = PlaceMemberName(collection, volume);
    const auto member = lookupcache::MemberBytes(archive, name);
    // Held until the return, because FindPlace reads the shared table. The caller gets a copy of
    // the record, which stays valid when another call replaces the table.
    const std::lock_guard lock(mutex);
    // The zero byte keeps archive and member name apart, so that two different pairs cannot join
    // into the same key.
    const std::string key = archive + '\0' + name;
    // Only one table is kept, so calls that alternate between two volumes parse a table each time;
    // asking volume by volume avoids that.
    if (last.key != key || last.member != member) {
        last.places.assign(member->size() / PlaceRecordBytes, {});
        for (std::size_t i = 0; i < last.places.size(); ++i)
            last.places[i] = ReadPlaceRecord(*member, i * PlaceRecordBytes);
        last.key = key;
        last.member = member;
    }
    return FindPlace(last.places, offset);
}

std::optional<std::uint16_t> PlaceNumberOf(std::string_view folder, Collection collection,
                                           int volume, std::int32_t offset) {
    const auto place = LookUpPlace(folder, collection, volume, offset);
    if (!place)
        return std::nullopt;
    return place->number;
}

const std::vector<std::string> &VolumeLabels(Collection collection) {
    // Both tables are built once, on the first call for either collection, and live until the
    // program ends, so the returned reference may be kept.
    static const std::vector<std::string> tipitaka = MakeTipitakaLabels();
    static const std::vector<std::string> atthakatha = MakeAtthakathaLabels();
    return IsTipitaka(collection) ? tipitaka : atthakatha;
}

std::string VolumeLabel(Collection collection, int volume) {
    const auto &labels = VolumeLabels(collection);
    // Volumes count from 1. For the Tipitaka, 36 gives "34", while 0 and 54 have no entry and come
    // back as "0" and "54".
    if (volume >= 1 && static_cast<std::size_t>(volume) <= labels.size())
        return labels[static_cast<std::size_t>(volume - 1)];
    return std::to_string(volume);
}

// Opens both files together, so a WordIndex that was constructed has its index and its store. The
// buffers live here too, which lets the const methods of WordIndex refill them.
struct WordIndex::Files {
    Files(std::string_view folder, Collection collection)
        : index(JoinPath(folder, WordIndexFile(collection))),
          store(JoinPath(folder, HitStoreFile(collection))) {}
    ReadOnlyFile index;
    ReadOnlyFile store;
    Bytes packed;   // kept for the next list: it only grows
    Bytes unpacked; // the same
};

WordIndex::WordIndex(std::string_view folder, Collection collection)
    : m_files(std::make_unique<Files>(folder, collection)) {}

// Defined here, where Files is a complete type, because unique_ptr needs that to delete it.
WordIndex::~WordIndex() = default;

WordIndexEntry WordIndex::entry(std::size_t word) const {
    char raw[WordIndexEntryBytes];
    // Widened before multiplying so that a large word number cannot overflow a 32-bit size. Word 5
    // starts at byte 60.
    const std::uint64_t at = std::uint64_t(word) * WordIndexEntryBytes;
    // A partial entry at the end also counts as no hits. Callers must look at hitCount before
    // asking for the list, since unpack throws on 0.
    if (m_files->index.readAt(at, raw, sizeof raw) != sizeof raw)
        return {};
    const std::string_view bytes(raw, sizeof raw);
    return {ReadI32(bytes, 0), ReadI32(bytes, 4), ReadI32(bytes, 8)};
}

// The view points into the shared buffer and holds only until the next unpack on the same
// WordIndex.
std::string_view WordIndex::unpack(const WordIndexEntry &entry) const {
    const ReadOnlyFile &store = m_files->store;
    // A negative count gives a meaningless huge size here, but the first test below throws before
    // it is used.
    const std::uint64_t unpacked = std::uint64_t(entry.hitCount) * HitRecordBytes;
    // The signs are tested before the casts, as a negative offset or size would turn into a huge
    // unsigned number. The size check comes before the buffers grow, so a damaged count does not
    // lead to a huge allocation.
    if (entry.hitCount <= 0 || entry.offset < 0 || entry.packedSize < 0 ||
        std::uint64_t(entry.offset) + std::uint64_t(entry.packedSize) > store.size() ||
        !uunpak::PlausibleUnpackedSize(std::uint64_t(entry.packedSize), unpacked))
        throw DataError(store.path(), "a word's hit list lies outside the file");
    const auto packedSize = static_cast<std::size_t>(entry.packedSize);
    // The old contents need not be carried over, as each list overwrites the buffer from its
    // start.
    if (m_files->packed.size() < packedSize)
        m_files->packed = Bytes(packedSize);
    store.readExactly(std::uint64_t(entry.offset), m_files->packed.data(), packedSize,
                      "a word's hit list is cut short");
    if (m_files->unpacked.size() < unpacked)
        m_files->unpacked = Bytes(static_cast<std::size_t>(unpacked));
    const auto produced =
        uunpak::LzoDecompress(std::string_view(m_files->packed.data(), packedSize),
                              m_files->unpacked.data(), static_cast<std::size_t>(unpacked));
    // Demanding the exact size, 18 bytes for 3 hits, lets the callers step through whole records
    // without further checks.
    if (!produced || *produced != unpacked)
        throw DataError(store.path(), "a word's hit list is damaged");
    return std::string_view(m_files->unpacked.data(), static_cast<std::size_t>(unpacked));
}

std::vector<HitRecord> WordIndex::hits(const WordIndexEntry &entry) const {
    const std::string_view bytes = unpack(entry);
    // The records are copied out, so unlike the view they outlast the next unpack.
    std::vector<HitRecord> records(static_cast<std::size_t>(entry.hitCount));
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = ReadHitRecord(bytes, i * HitRecordBytes);
    return records;
}

std::int64_t WordIndex::appendHits(const WordIndexEntry &entry, std::optional<int> onlyVolume,
                                   std::string &table) const {
    // Unpacks before anything is appended, so a damaged list throws with the table unchanged.
    const std::string_view bytes = unpack(entry);
    // The store keeps records as the hit table does: all of them go over as they are.
    if (!onlyVolume) {
        table.append(bytes);
        return entry.hitCount;
    }
    std::int64_t appended = 0;
    for (std::size_t at = 0; at < bytes.size(); at += HitRecordBytes) {
        // The volume is the first field of a record, so the rest need not be decoded to choose it.
        if (ReadU16(bytes, at) == *onlyVolume) {
            table.append(bytes.substr(at, HitRecordBytes));
            ++appended;
        }
    }
    return appended;
}

} // namespace palora::searchproc
