// How the targets read their inputs, shared with the seed maker: most inputs are one selector
// byte that says which file of the library the rest replaces.
#pragma once

#include <cstdint>

namespace palora::fuzz {

// fuzz_lzo: u32 declared output size (taken modulo MaxLzoCapacity + 1), then the stream.
inline constexpr std::uint32_t MaxLzoCapacity = 1u << 20;

// fuzz_canon_tables: the member of volume 1 (or the item table file) the rest replaces.
enum class CanonTable : std::uint8_t {
    TipitakaContents,
    TipitakaHeadings,
    TipitakaPages,
    TipitakaItems, // the raw file "TPNDB.PAK", not a member
    AtthakathaContents,
    AtthakathaHeadings,
    AtthakathaPages,
    AtthakathaHeaders,
    Count
};

// fuzz_links: 0 "TA.LNK", 1 "AT.LNK"; the rest is the file.
inline constexpr std::uint8_t LinkFileCount = 2;

// fuzz_encyclopedia: which of "SARA.LST", "SARA.MDB", "SARA.DAT" the rest replaces;
// IndexAndArticles takes the index as a part (u16 length), then the articles.
enum class SaraFile : std::uint8_t { WordList, Index, Articles, IndexAndArticles, Count };

// fuzz_books: a single book's file (book * 4 + file) or a chant book's archive (12 + book).
enum class BookFile : std::uint8_t { Archive, Contents, Headings, Pages, Count };
inline constexpr std::uint8_t SingleBookSelectors = 3 * static_cast<std::uint8_t>(BookFile::Count);
inline constexpr std::uint8_t BookSelectors = SingleBookSelectors + 4;

// fuzz_catalog_lists: 0 "bible/tripi.lst", 1 "bible/atta.lst", 2 "others/readmine.lst".
inline constexpr std::uint8_t CatalogListCount = 3;

// fuzz_search_files: bit 0 the collection (1 Atthakatha), the rest of the byte which file.
enum class SearchFile : std::uint8_t {
    WordList,
    WordIndex,
    HitStore,
    IndexAndStore, // the index as a part, then the hit store
    CharacterCounts,
    Count
};

// fuzz_place_tables: bit 0 the collection, bit 1 set when the rest is the whole place archive
// rather than volume 1's member.
inline constexpr std::uint8_t PlaceWholeArchive = 2;

// fuzz_search: a flags byte, the query as a part, with SearchPlaceTable volume 1's place table
// as a part, then volume 1's text (with SearchRawArchive the whole text archive).
enum SearchFlags : std::uint8_t {
    SearchAtthakatha = 1,
    SearchTogether = 2,
    SearchResultsViewOpen = 4,
    SearchAllVolumes = 8,
    SearchPlaceTable = 16,
    SearchRawArchive = 32,
};

// fuzz_search_history: a byte with LongHistory set repeats the rest past the read limit.
inline constexpr std::uint8_t LongHistory = 1;

// fuzz_hit_tables: a mode byte (mode % 3: single, adjacent, same place; bit 7 Atthakatha), a
// phrase count byte (2 + byte % 8 phrases, one for a single search), a row count byte (1 + byte %
// 8 rows, one for same place), per row u16 count, u16 first record and a part for its text, then
// the table.
inline constexpr std::uint8_t HitTableAtthakatha = 0x80;

// fuzz_user_places: which of the reader's own files of places the rest is.
enum class PlacesFile : std::uint8_t { State, Bookmarks, Count };

} // namespace palora::fuzz
