// The search index the writer makes, against an independent count done here byte by byte:
// every word of every text at every offset, the word list, the byte counts, and the bytes of
// every item and page.
#include "core/data/bytefile.h"
#include "core/data/libraryfolders.h"
#include "core/data/uunpak.h"
#include "core/search/searchfiles.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"
#include "writer/searchindexwriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <tuple>

namespace palora::searchproc {
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stand in the
// namespace of the record types. In the anonymous namespace below they would not be found, and
// failures would fall back to GoogleTest's own way of printing.
void PrintTo(const HitRecord &hit, std::ostream *out) {
    *out << "{volume " << hit.volume << ", offset " << hit.offset << "}";
}
void PrintTo(const PlaceRecord &place, std::ostream *out) {
    *out << "{" << place.number << ": " << place.start << ".." << place.end << "}";
}
} // namespace palora::searchproc

namespace palora::writer {
namespace {

namespace fs = std::filesystem;
using canon::Collection;
using searchproc::HitRecord;
using searchproc::PlaceRecord;

// Only these four bytes end a run; a vertical tab, a NUL or \xA0 counts as part of one.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Byte order on unsigned bytes, spelled out rather than taken from std::string.
struct UnsignedBytes {
    bool operator()(const std::string &a, const std::string &b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                // Where char is signed, a plain comparison would put \xA1 before the letter a, as
                // a negative number. As unsigned bytes they are 161 and 97, so Thai sorts after
                // ASCII.
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    }
};
using HitMap = std::map<std::string, std::vector<HitRecord>, UnsignedBytes>;

// Quotes, brackets, commas, stops, the ellipsis and dashes, as Windows-874 writes them.
bool IsPunctuation(char c) {
    return std::string_view("!\"'(),.:;?[]{}\x85\x91\x92\x93\x94\x96\x97").find(c) !=
           std::string_view::npos;
}

// A run starts at every byte that is no separator and follows a separator or the start; its
// word is the run less the punctuation at both ends, and starts at its first other byte.
HitMap HitsByBruteForce(const std::vector<CanonVolume> &volumes) {
    HitMap hits;
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        const std::string &text = volumes[v].text;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (IsSeparator(text[at]) || (at > 0 && !IsSeparator(text[at - 1])))
                continue;
            std::size_t end = at;
            while (end < text.size() && !IsSeparator(text[end]))
                ++end;
            std::size_t first = at;
            // In the text " (ab)," the run covers offsets 1 to 5. Trimming moves first to 2 and
            // end to 4, so the word is ab at offset 2, not 1. Punctuation between other bytes
            // stays: a.b is one word.
            while (first < end && IsPunctuation(text[first]))
                ++first;
            // The bound is first, not at, so a run of nothing but punctuation ends with first
            // equal to end and gives no hit.
            while (end > first && IsPunctuation(text[end - 1]))
                --end;
            // Volumes and offsets are visited in rising order, so each word's list is sorted by
            // volume, then offset, and the stored lists must match that order.
            if (first < end)
                hits[text.substr(first, end - first)].push_back(
                    {static_cast<std::uint16_t>(v + 1), static_cast<std::int32_t>(first)});
        }
    }
    return hits;
}

// Counts the bytes of all the given volumes together, separators and line breaks included. The
// cast keeps bytes from \x80 up from becoming a negative index.
std::array<std::int32_t, 256> ByteCounts(const std::vector<CanonVolume> &volumes) {
    std::array<std::int32_t, 256> counts{};
    for (const CanonVolume &volume : volumes) {
        for (char c : volume.text)
            ++counts[static_cast<unsigned char>(c)];
    }
    return counts;
}

// The line each byte belongs to, its line break included.
std::vector<int> LineOfEachByte(std::string_view text) {
    std::vector<int> lines(text.size());
    int line = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        lines[at] = line;
        // The CR of a CRLF does not end the line, its LF does, so both bytes get the number of the
        // line they close. In a, CR, LF, CR, b the numbers are 0, 0, 0, 1, 2: the second CR is a
        // line of its own.
        const bool crBeforeLf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        if ((text[at] == '\r' && !crBeforeLf) || text[at] == '\n')
            ++line;
    }
    return lines;
}

// From the first to the last byte that belongs to one of the lines; nothing when none does.
std::optional<PlaceRecord> PlaceOfLines(const std::vector<int> &lineOf, int number, int first,
                                        int last) {
    std::optional<PlaceRecord> place;
    for (std::size_t at = 0; at < lineOf.size(); ++at) {
        if (lineOf[at] < first || lineOf[at] > last)
            continue;
        if (!place)
            place = PlaceRecord{static_cast<std::uint16_t>(number), std::int32_t(at), 0};
        place->end = static_cast<std::int32_t>(at);
    }
    return place;
}

// Each run has 1 to 5 bytes, about one in six of them punctuation, so a run may hold no word at
// all. Separators at either edge of the text come by chance.
std::string RandomText(std::mt19937 &random, int words) {
    // The letters take in \x7F and \x80, the two sides of the border where a signed char turns
    // negative, to try the byte order. Brace lists add no closing NUL, so sizeof gives just the
    // bytes listed.
    static const char letters[] = {'a', 'b', 'z', '\x7F', '\x80', '\xA1', '\xE0', '\xFF'};
    // Now and then at a word's edge, inside it, or alone.
    static const char punctuation[] = {',', '.', '"', '(', '\x85', '\x93'};
    // The single space is listed three times to make it likelier than the other gaps. LF CR is two
    // line breaks, not one, so it leaves a line holding only the CR.
    static const char *const gaps[] = {" ",    " ",  " ",  "  ",       "\t",  " \t ",
                                       "\r\n", "\r", "\n", "\r\n\r\n", "\n\r"};
    std::string text = random() % 2 ? " " : "";
    for (int w = 0; w < words; ++w) {
        for (int n = 1 + int(random() % 5); n > 0; --n)
            text += random() % 6 == 0 ? punctuation[random() % sizeof punctuation]
                                      : letters[random() % sizeof letters];
        if (w + 1 < words || random() % 2)
            text += gaps[random() % std::size(gaps)];
    }
    return text;
}

struct SearchLibrary {
    Library library;
    std::vector<std::vector<int>> atthakathaPages; // the pages that describe lines, per volume
};

// Hand-made texts with every kind of line break and spacing, an empty text, Atthakatha volumes
// with missing first pages, and random texts whose words recur across volumes and collections.
SearchLibrary MakeSearchLibrary() {
    SearchLibrary made;
    Library &library = made.library;

    CanonVolume breaks;
    breaks.name = "breaks";
    breaks.text = std::string("  alpha beta\tgamma\r\n") +               // 0
                  "\r\n" +                                               // 1: empty
                  "alpha\r" +                                            // 2: lone CR
                  "beta  beta\n" +                                       // 3: lone LF
                  "\n" +                                                 // 4: empty, lone LF
                  "\t" + test::Tis("ธรรม") + " z" + "\x80" + " z \r\n" + // 5
                  test::Tis("ธรรมะ") + "\talpha";                        // 6: no line break
    breaks.pages = {{0, 6}};
    breaks.items = {{0, 1}, {2, 2}, {}, {3, 4}, {5, 6}};
    library.tipitaka.push_back(breaks);

    // With no text and no items, this volume still needs its own entry in the place archive,
    // holding an empty table.
    CanonVolume empty;
    empty.name = "empty";
    library.tipitaka.push_back(empty);

    // The fixed seed gives the same texts on every run, for both collections.
    std::mt19937 random(11);
    for (int v = 0; v < 4; ++v) {
        CanonVolume volume;
        volume.name = "random";
        volume.text = RandomText(random, 2500);
        // back() needs a text with bytes, which RandomText gives for any word count above 0. A
        // line break at the very end opens no further line, because no byte follows to belong to
        // it.
        const int lines = LineOfEachByte(volume.text).back() + 1;
        // Items of three lines each, the last cut to what is left: 8 lines would give 0..2, 3..5
        // and 6..7.
        for (int first = 0; first < lines; first += 3)
            volume.items.push_back({static_cast<std::uint16_t>(first),
                                    static_cast<std::uint16_t>(std::min(lines, first + 3) - 1)});
        library.tipitaka.push_back(volume);
    }

    CanonVolume missing; // pages 1, 2 and 5 are missing
    missing.name = "missing pages";
    missing.text = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\neight";
    missing.pages = {{0, 0}, {0, 0}, {0, 2}, {3, 3}, {0, 0}, {4, 7}};
    missing.pageHeaders.assign(missing.pages.size(), "h");
    library.atthakatha.push_back(missing);
    made.atthakathaPages.push_back({3, 4, 6});

    CanonVolume oneLine; // (0, 0) with no later page at line 0: page 1 is line 0
    oneLine.name = "one-line page";
    oneLine.text = "gamma\r\nalpha gamma\r\nomega\r\n";
    oneLine.pages = {{0, 0}, {1, 2}};
    oneLine.pageHeaders.assign(oneLine.pages.size(), "h");
    library.atthakatha.push_back(oneLine);
    made.atthakathaPages.push_back({1, 2});

    for (int v = 0; v < 3; ++v) {
        CanonVolume volume;
        volume.name = "random";
        volume.text = RandomText(random, 2000);
        const int lines = LineOfEachByte(volume.text).back() + 1;
        std::vector<int> numbers;
        for (int first = 0; first < lines; first += 7) {
            volume.pages.push_back({first, std::min(lines, first + 7) - 1});
            numbers.push_back(static_cast<int>(volume.pages.size()));
        }
        volume.pageHeaders.assign(volume.pages.size(), "h");
        library.atthakatha.push_back(volume);
        made.atthakathaPages.push_back(numbers);
    }
    return made;
}

// Both collections are indexed against one word list, so hits may lack words that occur only in
// the other collection; their rows must still be there. Packed lists of 5, 0 and 7 bytes would
// have offsets 0, 5 and 5, and a store of 12 bytes.
void ExpectWordIndex(const std::string &bible, Collection collection,
                     const std::set<std::string, UnsignedBytes> &words, const HitMap &hits) {
    ASSERT_EQ(fs::file_size(JoinPath(bible, searchproc::WordIndexFile(collection))),
              words.size() * searchproc::WordIndexEntryBytes);
    const searchproc::WordIndex index(bible, collection);
    std::int64_t stored = 0;
    std::size_t line = 0;
    for (const std::string &word : words) {
        // The set's byte order is also the order of the rows, so walking both together pairs each
        // word with its row.
        const searchproc::WordIndexEntry entry = index.entry(line++);
        // Lists lie one after another in word order; a word without hits points at the end of
        // what is stored so far.
        ASSERT_EQ(entry.offset, stored) << "word " << line;
        const auto found = hits.find(word);
        if (found == hits.end()) {
            ASSERT_EQ(entry.hitCount, 0) << "word " << line;
            ASSERT_EQ(entry.packedSize, 0) << "word " << line;
            continue;
        }
        ASSERT_EQ(entry.hitCount, static_cast<std::int32_t>(found->second.size()))
            << "word " << line;
        ASSERT_EQ(index.hits(entry), found->second) << "word " << line;
        stored += entry.packedSize;
    }
    // Nothing may follow the last list in the store.
    EXPECT_EQ(stored, static_cast<std::int64_t>(
                          fs::file_size(JoinPath(bible, searchproc::HitStoreFile(collection)))));
}

// Each volume's place table holds, in order, the places that have lines, each from the first
// byte of its first line to the last byte of its last line.
void ExpectPlaces(const std::string &bible, Collection collection,
                  const std::vector<CanonVolume> &volumes,
                  const std::vector<std::vector<std::tuple<int, int, int>>> &placeLines) {
    const ReadOnlyFile archive(JoinPath(bible, searchproc::PlaceArchiveFile(collection)));
    EXPECT_EQ(uunpak::ReadDirectory(archive).entries.size(), volumes.size());
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        SCOPED_TRACE("volume " + std::to_string(v + 1));
        const std::vector<int> lineOf = LineOfEachByte(volumes[v].text);
        std::vector<PlaceRecord> expected;
        for (const auto &[number, first, last] : placeLines[v]) {
            if (const auto place = PlaceOfLines(lineOf, number, first, last))
                expected.push_back(*place);
        }
        EXPECT_EQ(searchproc::ReadPlaceTable(bible, collection, static_cast<int>(v + 1)), expected);
    }
}

class SearchIndex : public ::testing::TestWithParam<CompressionLevel> {};

TEST_P(SearchIndex, AgreesWithAByteByByteCount) {
    const SearchLibrary made = MakeSearchLibrary();
    const Library &library = made.library;
    test::TempDir dir;
    WriteLibrary(dir.path(), library, {GetParam()});
    const std::string bible = BibleFolder(dir.str());

    const HitMap tipitaka = HitsByBruteForce(library.tipitaka);
    const HitMap atthakatha = HitsByBruteForce(library.atthakatha);
    std::set<std::string, UnsignedBytes> words;
    for (const HitMap *hits : {&tipitaka, &atthakatha}) {
        for (const auto &[word, records] : *hits)
            words.insert(word);
    }
    ASSERT_GT(words.size(), 5000u) << "enough words for the work to be split";
    std::string list;
    for (const std::string &word : words)
        list += word + "\r\n";
    ASSERT_EQ(test::ReadBytes(dir / "bible" / searchproc::WordListFile), list);

    {
        SCOPED_TRACE("Tipitaka");
        ExpectWordIndex(bible, Collection::Tipitaka, words, tipitaka);
        EXPECT_EQ(searchproc::ReadCharacterCounts(bible, Collection::Tipitaka),
                  ByteCounts(library.tipitaka));
        std::vector<std::vector<std::tuple<int, int, int>>> items;
        for (const CanonVolume &volume : library.tipitaka) {
            items.emplace_back();
            for (std::size_t i = 0; i < volume.items.size(); ++i) {
                // An empty item is left out, but i + 1 still counts it.
                if (!volume.items[i].empty())
                    items.back().emplace_back(int(i + 1), volume.items[i].first,
                                              volume.items[i].last);
            }
        }
        ExpectPlaces(bible, Collection::Tipitaka, library.tipitaka, items);
    }
    {
        SCOPED_TRACE("Atthakatha");
        ExpectWordIndex(bible, Collection::Atthakatha, words, atthakatha);
        EXPECT_EQ(searchproc::ReadCharacterCounts(bible, Collection::Atthakatha),
                  ByteCounts(library.atthakatha));
        std::vector<std::vector<std::tuple<int, int, int>>> pages;
        for (std::size_t v = 0; v < library.atthakatha.size(); ++v) {
            pages.emplace_back();
            for (int number : made.atthakathaPages[v]) {
                const canon::PageRange &page = library.atthakatha[v].pages[std::size_t(number - 1)];
                pages.back().emplace_back(number, page.first, page.last);
            }
        }
        ExpectPlaces(bible, Collection::Atthakatha, library.atthakatha, pages);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, SearchIndex,
                         ::testing::Values(CompressionLevel::Fast, CompressionLevel::Best));

TEST(SearchIndexFiles, ACollectionWithoutVolumesGetsEmptyFilesAndNoCanonGetsNone) {
    Library library;
    library.atthakatha = {test::MakeVolume("อรรถกถา", 12, 4, 0, false)};
    test::TempDir dir;
    WriteLibrary(dir.path(), library, {CompressionLevel::Fast});
    const fs::path bible = dir / "bible";
    const std::string list = test::ReadBytes(bible / searchproc::WordListFile);
    std::size_t words = 0;
    for (std::size_t at = list.find("\r\n"); at != std::string::npos;
         at = list.find("\r\n", at + 2))
        ++words;
    EXPECT_EQ(words, 13u) << "one word for the lines, twelve line numbers";

    // The Tipitaka index still has a row of 12 bytes for each word of the shared list, 13 * 12 =
    // 156 bytes, all zero because no word has hits there and nothing is stored.
    EXPECT_EQ(test::ReadBytes(bible / "TPSDB.IDX"), std::string(words * 12, '\0'));
    EXPECT_EQ(test::ReadBytes(bible / "TPSDB.PAK"), "");
    // These are 256 counters of 4 bytes each.
    EXPECT_EQ(test::ReadBytes(bible / "TP.SDM"), std::string(1024, '\0'));
    EXPECT_TRUE(
        uunpak::ReadDirectory(ReadOnlyFile((bible / "TPSNDB.PAK").string())).entries.empty());
    EXPECT_GT(fs::file_size(bible / "ATSDB.PAK"), 0u);

    // A library with no volume in either collection gets no word list, though its encyclopedia has
    // words.
    Library books;
    books.encyclopedia = std::vector<EncyclopediaEntry>{{"a", "a b\r\n"}};
    test::TempDir other;
    WriteLibrary(other.path(), books, {CompressionLevel::Fast});
    EXPECT_FALSE(fs::exists(other / "bible" / searchproc::WordListFile));
}

// The place number is kept in 16 bits, where 65536 would wrap to 0, so the writer must throw
// instead of storing it.
TEST(SearchIndexFiles, PlaceNumbersPast65535AreRefused) {
    struct Case {
        const char *name;
        Collection collection;
        std::size_t places; // the last place describes lines; those before it none
        bool refused;
    };
    const Case cases[] = {
        {"item 65535", Collection::Tipitaka, 65535, false},
        {"item 65536", Collection::Tipitaka, 65536, true},
        {"page 65535", Collection::Atthakatha, 65535, false},
        {"page 65536", Collection::Atthakatha, 65536, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanonVolume volume;
        volume.text = "a\r\nb\r\n";
        Library library;
        if (c.collection == Collection::Tipitaka) {
            volume.items.resize(c.places);
            volume.items.back() = {0, 1};
            library.tipitaka = {volume};
        } else {
            volume.pages.resize(c.places);
            volume.pages.back() = {0, 1};
            library.atthakatha = {volume};
        }
        test::TempDir dir;
        const fs::path bible = dir / "bible";
        if (c.refused) {
            EXPECT_THROW(WriteSearchIndex(bible, library, CompressionLevel::Fast),
                         std::length_error);
            continue;
        }
        WriteSearchIndex(bible, library, CompressionLevel::Fast);
        // The two lines take 6 bytes, so the one record runs from 0 to 5.
        EXPECT_EQ(searchproc::ReadPlaceTable(bible.string(), c.collection, 1),
                  (std::vector<PlaceRecord>{{65535, 0, 5}}));
    }
}

} // namespace
} // namespace palora::writer
