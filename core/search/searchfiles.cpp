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

PlaceRecord ReadPlaceRecord(std::string_view bytes, std::size_t at) {
    return {ReadU16(bytes, at), ReadI32(bytes, at + 2), ReadI32(bytes, at + 6)};
}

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

std::shared_ptr<const WordList> ReadWordList(std::string_view folder) {
    static std::mutex mutex;
    static std::shared_ptr<const WordList> last;
    const auto bytes = lookupcache::FileBytes(JoinPath(folder, WordListFile));
    const std::lock_guard lock(mutex);
    if (last && last->bytes == bytes)
        return last;
    auto list = std::make_shared<WordList>();
    list->bytes = bytes;
    std::string_view text(*bytes);
    text = text.substr(0, text.find('\0'));
    list->words = SplitTextLines(text);
    last = list;
    return last;
}

std::vector<std::size_t> WordList::numbersOf(std::string_view word) const {
    auto byWord = [this](std::uint32_t a, std::uint32_t b) {
        const int order = words[a].compare(words[b]);
        return order < 0 || (order == 0 && a < b);
    };
    // Sorted once per list, on the first exact lookup.
    std::call_once(m_sortedOnce, [&] {
        m_sorted.resize(words.size());
        for (std::uint32_t i = 0; i < m_sorted.size(); ++i)
            m_sorted[i] = i;
        std::sort(m_sorted.begin(), m_sorted.end(), byWord);
    });
    auto first = std::partition_point(m_sorted.begin(), m_sorted.end(),
                                      [&](std::uint32_t i) { return words[i] < word; });
    std::vector<std::size_t> numbers;
    for (; first != m_sorted.end() && words[*first] == word; ++first)
        numbers.push_back(*first);
    return numbers;
}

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
    const std::string path = JoinPath(folder, CharacterCountsFile(collection));
    const auto bytes = lookupcache::FileBytes(path);
    if (bytes->size() < 1024)
        throw DataError(path, "holds " + std::to_string(bytes->size()) +
                                  " bytes; the character counts need 1024");
    std::array<std::int32_t, 256> counts{};
    for (std::size_t b = 0; b < counts.size(); ++b)
        counts[b] = ReadI32(*bytes, 4 * b);
    return counts;
}

std::vector<PlaceRecord> ReadPlaceTable(std::string_view folder, Collection collection,
                                        int volume) {
    const auto member = lookupcache::MemberBytes(JoinPath(folder, PlaceArchiveFile(collection)),
                                                 PlaceMemberName(collection, volume));
    std::vector<PlaceRecord> places(member->size() / PlaceRecordBytes);
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = ReadPlaceRecord(*member, i * PlaceRecordBytes);
    return places;
}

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
        std::shared_ptr<const std::string> member;
        std::vector<PlaceRecord> places;
    };
    static std::mutex mutex;
    static LastTable last;
    const std::string archive = JoinPath(folder, PlaceArchiveFile(collection));
    const std::string name = PlaceMemberName(collection, volume);
    const auto member = lookupcache::MemberBytes(archive, name);
    const std::lock_guard lock(mutex);
    const std::string key = archive + '\0' + name;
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
    static const std::vector<std::string> tipitaka = MakeTipitakaLabels();
    static const std::vector<std::string> atthakatha = MakeAtthakathaLabels();
    return IsTipitaka(collection) ? tipitaka : atthakatha;
}

std::string VolumeLabel(Collection collection, int volume) {
    const auto &labels = VolumeLabels(collection);
    if (volume >= 1 && static_cast<std::size_t>(volume) <= labels.size())
        return labels[static_cast<std::size_t>(volume - 1)];
    return std::to_string(volume);
}

struct WordIndex::Files {
    Files(std::string_view folder, Collection collection)
        : index(JoinPath(folder, WordIndexFile(collection))),
          store(JoinPath(folder, HitStoreFile(collection))) {}
    ReadOnlyFile index;
    ReadOnlyFile store;
};

WordIndex::WordIndex(std::string_view folder, Collection collection)
    : m_files(std::make_unique<Files>(folder, collection)) {}

WordIndex::~WordIndex() = default;

WordIndexEntry WordIndex::entry(std::size_t word) const {
    char raw[WordIndexEntryBytes];
    const std::uint64_t at = std::uint64_t(word) * WordIndexEntryBytes;
    if (m_files->index.readAt(at, raw, sizeof raw) != sizeof raw)
        return {};
    const std::string_view bytes(raw, sizeof raw);
    return {ReadI32(bytes, 0), ReadI32(bytes, 4), ReadI32(bytes, 8)};
}

std::vector<HitRecord> WordIndex::hits(const WordIndexEntry &entry) const {
    const ReadOnlyFile &store = m_files->store;
    const std::uint64_t unpacked = std::uint64_t(entry.hitCount) * HitRecordBytes;
    if (entry.hitCount <= 0 || entry.offset < 0 || entry.packedSize < 0 ||
        std::uint64_t(entry.offset) + std::uint64_t(entry.packedSize) > store.size() ||
        !uunpak::PlausibleUnpackedSize(std::uint64_t(entry.packedSize), unpacked))
        throw DataError(store.path(), "a word's hit list lies outside the file");
    std::string packed(static_cast<std::size_t>(entry.packedSize), '\0');
    store.readExactly(std::uint64_t(entry.offset), packed.data(), packed.size(),
                      "a word's hit list is cut short");
    std::string bytes(unpacked, '\0');
    const auto produced = uunpak::LzoDecompress(packed, bytes.data(), bytes.size());
    if (!produced || *produced != bytes.size())
        throw DataError(store.path(), "a word's hit list is damaged");
    std::vector<HitRecord> records(static_cast<std::size_t>(entry.hitCount));
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = ReadHitRecord(bytes, i * HitRecordBytes);
    return records;
}

} // namespace palora::searchproc
