#include "writer/searchindexwriter.h"

#include "core/data/parallel.h"
#include "core/data/textlines.h"
#include "core/search/punctuation.h"
#include "core/search/searchfiles.h"
#include "writer/archivewriter.h"
#include "writer/filewriter.h"
#include "writer/tablepacking.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t ShortHitListBytes = 4096;

using canon::Collection;
using searchproc::HitRecordBytes;

constexpr std::uint64_t MaxTextBytes = std::uint64_t(1) << 31; // offsets are signed 32-bit
constexpr std::uint64_t MaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t MaxPlaceNumber = 0xFFFF;
constexpr std::size_t MaxVolumes = 0xFFFF; // a hit names its volume in 16 bits

std::string CollectionName(Collection collection) {
    return collection == Collection::Tipitaka ? "Tipitaka" : "Atthakatha";
}

// Space, tab, CR and LF end a word; every other byte belongs to one, punctuation only between
// other bytes.
constexpr std::array<bool, 256> Separators = [] {
    std::array<bool, 256> table{};
    table[' '] = table['\t'] = table['\r'] = table['\n'] = true;
    return table;
}();

// FNV-1a over the word's bytes, mixed at the end so that the low bits the tables use spread.
constexpr std::uint64_t HashBasis = 14695981039346656037ull;
constexpr std::uint64_t HashPrime = 1099511628211ull;

std::uint64_t FinishHash(std::uint64_t hash) {
    hash ^= hash >> 32;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// Frees a container's memory (assigning {} would keep its capacity).
template <typename T> void Release(T &container) { T().swap(container); }

std::size_t Workers() {
    // Capped: the fill keeps one cursor per word for each worker.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Distinct words with dense ids, in the order first seen; open addressing over a power-of-two
// table. The words are views into the volume texts, never copies.
class WordTable {
public:
    std::uint32_t intern(std::string_view word, std::uint64_t hash) {
        if ((m_words.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.id == Empty) {
                slot = {tag, static_cast<std::uint32_t>(m_words.size())};
                m_words.push_back(word);
                m_hashes.push_back(hash);
                return slot.id;
            }
            if (slot.tag == tag && m_words[slot.id] == word)
                return slot.id;
        }
    }

    std::size_t size() const { return m_words.size(); }
    const std::vector<std::string_view> &words() const { return m_words; }
    const std::vector<std::uint64_t> &hashes() const { return m_hashes; }

private:
    static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t id = Empty;
    };

    void grow() {
        std::vector<Slot> slots(std::max<std::size_t>(1024, m_slots.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t id = 0; id < m_words.size(); ++id) {
            std::size_t at = m_hashes[id] & mask;
            while (slots[at].id != Empty)
                at = (at + 1) & mask;
            slots[at] = {static_cast<std::uint32_t>(m_hashes[id] >> 32), id};
        }
        m_slots = std::move(slots);
    }

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_words;
    std::vector<std::uint64_t> m_hashes;
};

// One canon volume on its way into the index.
struct VolumeWork {
    const CanonVolume *volume = nullptr;
    int number = 0; // 1-based within its collection
    // Its words in text order: ids into the table of all words, then ranks in the word list.
    std::vector<std::uint32_t> occurrences;
    std::array<std::uint64_t, 256> byteCounts{};
    std::string places; // the packed place table
};

// Calls take(first, last, hash) for every word in text order, first to last byte with its hash.
// A word is a run of bytes between separators less the punctuation at its two ends; a run of
// punctuation alone is none.
template <typename Take> void ForEachWord(std::string_view text, Take take) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::size_t first = None; // the word's first byte that is no punctuation
    std::size_t last = 0;     // its last such byte so far
    std::uint64_t hash = HashBasis;
    std::uint64_t hashToLast = HashBasis; // the hash up to `last`
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = bytes[i];
        if (Separators[byte]) {
            if (first != None)
                take(first, last, FinishHash(hashToLast));
            first = None;
            continue;
        }
        const bool punctuation = searchproc::PunctuationBytes[byte];
        if (first == None) {
            if (punctuation)
                continue;
            first = i;
            hash = HashBasis;
        }
        hash = (hash ^ byte) * HashPrime;
        if (!punctuation) {
            last = i;
            hashToLast = hash;
        }
    }
    if (first != None)
        take(first, last, FinishHash(hashToLast));
}

// One pass over the text: every word's id in `words` and every byte's count.
void ScanWords(VolumeWork &work, WordTable &words) {
    const std::string_view text = work.volume->text;
    work.occurrences.reserve(text.size() / 8);
    for (unsigned char byte : text)
        ++work.byteCounts[byte];
    ForEachWord(text, [&](std::size_t first, std::size_t last, std::uint64_t hash) {
        work.occurrences.push_back(words.intern(text.substr(first, last - first + 1), hash));
    });
}

// Calls emit(offset) for the first byte of every word, in text order: the same words as
// ScanWords finds.
template <typename Emit> void ForEachWordStart(std::string_view text, Emit emit) {
    ForEachWord(text, [&](std::size_t first, std::size_t, std::uint64_t) { emit(first); });
}

// Places of a volume: items (Tipitaka) or pages (Atthakatha) as byte ranges of its text, the
// line break of a place's last line included.
std::string PackPlaceTable(Collection collection, const VolumeWork &work) {
    const CanonVolume &volume = *work.volume;
    std::vector<std::size_t> lineStarts;
    for (std::string_view line : SplitTextLines(volume.text))
        lineStarts.push_back(static_cast<std::size_t>(line.data() - volume.text.data()));
    const auto lines = static_cast<std::int64_t>(lineStarts.size());

    std::string table;
    auto place = [&](std::size_t number, std::int64_t first, std::int64_t last) {
        if (first < 0 || last < first || first >= lines)
            return; // no line of the text
        if (number > MaxPlaceNumber)
            throw std::length_error(
                CollectionName(collection) + " volume " + std::to_string(work.number) +
                " has place " + std::to_string(number) + "; place tables hold numbers up to 65535");
        const std::size_t end = last + 1 < lines
                                    ? lineStarts[static_cast<std::size_t>(last + 1)] - 1
                                    : volume.text.size() - 1;
        AppendU16(table, static_cast<std::uint16_t>(number));
        AppendI32(table, static_cast<std::int32_t>(lineStarts[static_cast<std::size_t>(first)]));
        AppendI32(table, static_cast<std::int32_t>(end));
    };

    if (collection == Collection::Tipitaka) {
        for (std::size_t i = 0; i < volume.items.size(); ++i) {
            if (!volume.items[i].empty())
                place(i + 1, volume.items[i].first, volume.items[i].last);
        }
        return table;
    }
    const auto &pages = volume.pages;
    // (0, 0) first with a later page also starting at line 0: the first pages are missing.
    const bool firstMissing =
        !pages.empty() && pages[0] == canon::PageRange{} &&
        std::any_of(pages.begin() + 1, pages.end(), [](const auto &p) { return p.first == 0; });
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i == 0 ? firstMissing : pages[i].last == 0)
            continue;
        place(i + 1, pages[i].first, pages[i].last);
    }
    return table;
}

// Scans every volume: its place table, its byte counts and its words, which go into one table
// of all words as each volume is done, so that only the volumes in hand keep a table of their
// own.
WordTable ScanVolumes(std::vector<VolumeWork> &volumes, std::size_t tipitakaVolumes) {
    WordTable all;
    std::mutex allMutex;
    ParallelFor(volumes.size(), [&](std::size_t v) {
        VolumeWork &work = volumes[v];
        work.places = PackPlaceTable(
            v < tipitakaVolumes ? Collection::Tipitaka : Collection::Atthakatha, work);
        WordTable words;
        ScanWords(work, words);
        std::vector<std::uint32_t> toAll(words.size());
        {
            const std::lock_guard lock(allMutex);
            for (std::size_t i = 0; i < words.size(); ++i)
                toAll[i] = all.intern(words.words()[i], words.hashes()[i]);
        }
        for (std::uint32_t &id : work.occurrences)
            id = toAll[id];
        work.occurrences.shrink_to_fit();
    });
    return all;
}

// Sorts all words in byte order and turns every volume's occurrences into ranks in that order.
// Gives the sorted words.
std::vector<std::string_view> RankWords(const WordTable &all, std::vector<VolumeWork> &volumes) {
    using Entry = std::pair<std::string_view, std::uint32_t>;
    std::vector<Entry> sorted(all.size());
    for (std::uint32_t id = 0; id < sorted.size(); ++id)
        sorted[id] = {all.words()[id], id};
    // string_view compares as unsigned bytes, which is the order the word list needs.
    const auto byWord = [](const Entry &a, const Entry &b) { return a.first < b.first; };
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    ParallelFor(2, [&](std::size_t half) {
        if (half == 0)
            std::sort(sorted.begin(), middle, byWord);
        else
            std::sort(middle, sorted.end(), byWord);
    });
    std::inplace_merge(sorted.begin(), middle, sorted.end(), byWord);

    std::vector<std::uint32_t> rank(sorted.size());
    std::vector<std::string_view> words(sorted.size());
    for (std::uint32_t k = 0; k < sorted.size(); ++k) {
        rank[sorted[k].second] = k;
        words[k] = sorted[k].first;
    }
    ParallelFor(volumes.size(), [&](std::size_t v) {
        for (std::uint32_t &id : volumes[v].occurrences)
            id = rank[id];
    });
    return words;
}

// Volumes [first[g], first[g + 1]) for worker g, cut so that each has about as many words.
std::vector<std::size_t> SplitByWords(std::span<const VolumeWork> volumes, std::size_t groups) {
    std::uint64_t total = 0;
    for (const VolumeWork &work : volumes)
        total += work.occurrences.size();
    std::vector<std::size_t> first = {0};
    std::uint64_t done = 0;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        done += volumes[v].occurrences.size();
        if (first.size() < groups && done * groups >= total * first.size() &&
            v + 1 < volumes.size())
            first.push_back(v + 1);
    }
    first.push_back(volumes.size());
    return first;
}

// The packed hit lists of a collection: the index entries and the store they point into.
struct HitFiles {
    std::string index;
    std::string store;
};

HitFiles PackHitLists(Collection collection, std::span<VolumeWork> volumes, std::size_t wordCount,
                      CompressionLevel level) {
    // Each worker fills the hits of its volumes from its own cursor per word, which starts
    // after the hits of the same word in earlier workers' volumes: the lists come out ordered
    // by volume, then offset, without sorting.
    const std::vector<std::size_t> first =
        SplitByWords(volumes, std::min(Workers(), std::max<std::size_t>(volumes.size(), 1)));
    const std::size_t groups = first.size() - 1;
    std::vector<std::vector<std::uint64_t>> cursors(groups);
    ParallelFor(groups, [&](std::size_t g) {
        cursors[g].assign(wordCount, 0);
        for (std::size_t v = first[g]; v < first[g + 1]; ++v) {
            for (std::uint32_t word : volumes[v].occurrences)
                ++cursors[g][word];
        }
    });
    std::vector<std::uint64_t> starts(wordCount + 1);
    std::uint64_t total = 0;
    for (std::size_t word = 0; word < wordCount; ++word) {
        starts[word] = total;
        for (auto &cursor : cursors) {
            const std::uint64_t count = cursor[word];
            cursor[word] = total;
            total += count;
        }
        if (total - starts[word] > MaxInt32)
            throw std::length_error("a word occurs more than 2^31 times in the " +
                                    CollectionName(collection));
    }
    starts[wordCount] = total;

    std::string records(total * HitRecordBytes, '\0');
    ParallelFor(groups, [&](std::size_t g) {
        std::vector<std::uint64_t> &cursor = cursors[g];
        std::string record;
        for (std::size_t v = first[g]; v < first[g + 1]; ++v) {
            VolumeWork &work = volumes[v];
            const auto volume = static_cast<std::uint16_t>(work.number);
            const std::uint32_t *word = work.occurrences.data();
            ForEachWordStart(work.volume->text, [&](std::size_t offset) {
                record.clear();
                searchproc::AppendHitRecord(record, {volume, static_cast<std::int32_t>(offset)});
                std::memcpy(records.data() + cursor[*word++]++ * HitRecordBytes, record.data(),
                            HitRecordBytes);
            });
            Release(work.occurrences);
        }
        Release(cursor);
    });

    // Compressed in runs of words so that each job is worth a thread's start.
    struct Run {
        std::size_t first = 0, end = 0;
        std::string packed;
    };
    std::vector<Run> runs;
    const std::uint64_t runHits = std::max<std::uint64_t>(4096, total / 256);
    for (std::size_t word = 0; word < wordCount;) {
        Run run{word, word, {}};
        while (run.end < wordCount && run.end - run.first < 4096 &&
               starts[run.end] - starts[run.first] < runHits)
            ++run.end;
        word = run.end;
        runs.push_back(std::move(run));
    }
    std::vector<std::uint32_t> packedSizes(wordCount);
    ParallelFor(runs.size(), [&](std::size_t r) {
        Run &run = runs[r];
        for (std::size_t word = run.first; word < run.end; ++word) {
            const std::uint64_t count = starts[word + 1] - starts[word];
            if (count == 0)
                continue;
            // LZO1X-999 sets up its large dictionary on every call, which costs far more than
            // it saves on a short list: short lists are packed with LZO1X-1 at either level.
            const std::uint64_t bytes = count * HitRecordBytes;
            const std::string packed =
                LzoCompress(std::string_view(records).substr(starts[word] * HitRecordBytes, bytes),
                            bytes < ShortHitListBytes ? CompressionLevel::Fast : level);
            packedSizes[word] = static_cast<std::uint32_t>(packed.size());
            run.packed += packed;
        }
    });
    Release(records);

    HitFiles files;
    std::uint64_t storeSize = 0;
    for (const Run &run : runs)
        storeSize += run.packed.size();
    if (storeSize > MaxInt32)
        throw std::length_error("the " + CollectionName(collection) +
                                " hit lists pack to more than 2 GiB, past what the index can "
                                "point to");
    files.store.reserve(storeSize);
    for (Run &run : runs) {
        files.store += run.packed;
        Release(run.packed);
    }
    files.index.reserve(wordCount * searchproc::WordIndexEntryBytes);
    std::uint64_t offset = 0;
    for (std::size_t word = 0; word < wordCount; ++word) {
        AppendI32(files.index, static_cast<std::int32_t>(starts[word + 1] - starts[word]));
        AppendI32(files.index, static_cast<std::int32_t>(offset));
        AppendI32(files.index, static_cast<std::int32_t>(packedSizes[word]));
        offset += packedSizes[word];
    }
    return files;
}

std::string PackCharacterCounts(Collection collection, std::span<const VolumeWork> volumes) {
    std::array<std::uint64_t, 256> counts{};
    for (const VolumeWork &work : volumes) {
        for (std::size_t b = 0; b < counts.size(); ++b)
            counts[b] += work.byteCounts[b];
    }
    std::string table;
    for (std::uint64_t count : counts) {
        if (count > MaxInt32)
            throw std::length_error("a byte occurs more than 2^31 times in the " +
                                    CollectionName(collection) + " texts");
        AppendI32(table, static_cast<std::int32_t>(count));
    }
    return table;
}

void WriteCollection(const fs::path &bible, Collection collection, std::span<VolumeWork> volumes,
                     std::size_t wordCount, CompressionLevel level) {
    std::vector<ArchiveMember> places;
    for (VolumeWork &work : volumes)
        places.push_back(
            {searchproc::PlaceMemberName(collection, work.number), std::move(work.places)});
    WriteFileAtomically(bible / searchproc::PlaceArchiveFile(collection),
                        PackArchive(places, level));
    WriteFileAtomically(bible / searchproc::CharacterCountsFile(collection),
                        PackCharacterCounts(collection, volumes));
    const HitFiles hits = PackHitLists(collection, volumes, wordCount, level);
    WriteFileAtomically(bible / searchproc::WordIndexFile(collection), hits.index);
    WriteFileAtomically(bible / searchproc::HitStoreFile(collection), hits.store);
}

} // namespace

void WriteSearchIndex(const fs::path &bible, const Library &library, CompressionLevel level) {
    if (library.tipitaka.empty() && library.atthakatha.empty())
        return;
    std::vector<VolumeWork> volumes(library.tipitaka.size() + library.atthakatha.size());
    const std::pair<Collection, const std::vector<CanonVolume> *> collections[] = {
        {Collection::Tipitaka, &library.tipitaka}, {Collection::Atthakatha, &library.atthakatha}};
    std::size_t next = 0;
    for (const auto &[collection, list] : collections) {
        if (list->size() > MaxVolumes)
            throw std::length_error("the " + CollectionName(collection) + " has " +
                                    std::to_string(list->size()) +
                                    " volumes; hits name volumes up to 65535");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const CanonVolume &volume = (*list)[i];
            if (volume.text.size() > MaxTextBytes)
                throw std::length_error(CollectionName(collection) + " volume " +
                                        std::to_string(i + 1) + " has a text of " +
                                        std::to_string(volume.text.size()) +
                                        " bytes; the search index holds offsets up to 2 GiB");
            volumes[next].volume = &volume;
            volumes[next].number = static_cast<int>(i + 1);
            ++next;
        }
    }
    const std::size_t tipitakaVolumes = library.tipitaka.size();
    const std::vector<std::string_view> words =
        RankWords(ScanVolumes(volumes, tipitakaVolumes), volumes);
    std::size_t listSize = 0;
    for (std::string_view word : words)
        listSize += word.size() + 2;
    std::string list;
    list.reserve(listSize);
    for (std::string_view word : words) {
        list += word;
        list += "\r\n";
    }
    WriteFileAtomically(bible / searchproc::WordListFile, list);
    Release(list);

    const std::span<VolumeWork> all(volumes);
    WriteCollection(bible, Collection::Tipitaka, all.first(tipitakaVolumes), words.size(), level);
    WriteCollection(bible, Collection::Atthakatha, all.subspan(tipitakaVolumes), words.size(),
                    level);
}

} // namespace palora::writer
