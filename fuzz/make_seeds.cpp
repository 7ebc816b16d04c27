// Writes the seed corpus of every fuzz target: OUT/<target>/seed-N, each an input in the target's
// layout, taken from the fixed small library the writer makes. Plain C++: builds with any compiler.
#include "core/data/bytefile.h"
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/textlines.h"
#include "core/data/tlinkaproc.h"
#include "core/data/uunpak.h"
#include "core/places/bookmarks.h"
#include "core/places/readerstate.h"
#include "core/search/searchfiles.h"
#include "core/search/searchhistory.h"
#include "core/search/searchproc.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"
#include "writer/demo/guidetexts.h"
#include "writer/lzocompress.h"
#include "writer/tablepacking.h"

#include <filesystem>
#include <iostream>
#include <map>

namespace {

using namespace palora;
namespace fs = std::filesystem;
using namespace std::string_view_literals;
using canon::Collection;
using canon::Kind;

// Writes the seed files and numbers them separately for each target. The numbers follow the order
// of the add() calls, so reordering the calls for one target renames its seeds but leaves the
// other targets alone.
class Seeds {
public:
    explicit Seeds(fs::path folder) : m_folder(std::move(folder)) {}

    void add(const std::string &target, std::string_view bytes) {
        // A target seen for the first time gets a count of 0 from the map, so its first file is
        // seed-0.
        const int n = m_counts[target]++;
        fuzz::WriteFile((m_folder / target / ("seed-" + std::to_string(n))).string(), bytes);
    }
    void add(const std::string &target, std::uint8_t selector, std::string_view bytes) {
        // Built as a string of one character so that selector 0 stays a real byte at the front
        // instead of ending the text.
        add(target, std::string(1, static_cast<char>(selector)) + std::string(bytes));
    }
    void report() const {
        for (const auto &[target, count] : m_counts)
            std::cout << target << ": " << count << " seeds\n";
    }

private:
    fs::path m_folder;
    std::map<std::string, int> m_counts;
};

// The first call also builds and writes the whole library, through LibraryFile() and
// LibraryRoot().
std::string File(std::string_view relative) { return ReadWholeFile(fuzz::LibraryFile(relative)); }

std::string Member(const std::string &archive, const std::string &member) {
    std::string bytes;
    uunpak::UnpakMember(archive, member, bytes);
    return bytes;
}

std::string Bible(std::string_view name) { return "bible/" + std::string(name); }
std::string Others(std::string_view name) { return "others/" + std::string(name); }

std::string U32(std::uint32_t value) {
    std::string bytes;
    writer::AppendU32(bytes, value);
    return bytes;
}

// Volume 1, the volume whose members the selectors replace. The reference is into the static
// library and stays valid until the process exits.
const writer::CanonVolume &FirstVolume(Collection collection) {
    return collection == Collection::Tipitaka ? fuzz::FuzzLibrary().tipitaka.front()
                                              : fuzz::FuzzLibrary().atthakatha.front();
}

// Words of a volume text as the search cuts them: runs of bytes between spaces and line breaks.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (std::string_view line : SplitTextLines(text)) {
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t end = line.find_first_of(" \t", start);
            if (end == std::string_view::npos)
                end = line.size();
            // Two separators in a row leave an empty run, which is dropped. In "ab  cd" the first
            // word ends at 2, the search from 3 stops at once at 3, and the one from 4 gives "cd".
            // Queries() relies on no word being empty.
            if (end > start)
                words.emplace_back(line.substr(start, end - start));
            start = end + 1;
        }
    }
    return words;
}

// The callers pick queries by position: SearchSeeds() takes number 5 and sets its flags from the
// position, and HitTableSeeds() takes 0, 1, 5 and 7. Add new queries at the end, or adjust both.
std::vector<std::string> Queries(Collection collection) {
    const std::vector<std::string> words = WordsOf(FirstVolume(collection).text);
    // at() throws if the text has fewer than 21 words, and main() then reports the error and
    // returns 1. Words 3 and 4 follow each other in the text, while word 20 stands further on.
    const std::string &a = words.at(3);
    const std::string &b = words.at(4);
    const std::string &c = words.at(20);
    return {a,
            a + "*",
            "*" + b,
            "*" + b.substr(1, 3) + "*",
            a.substr(1, 4), // no such word: the index gives nothing and the texts are scanned
            a + " " + b,
            a + " * " + words.at(5),
            a + " " + c,
            "*",
            "a",
            "  " + a + "  " + b + " "};
}

// Packs each text at both levels and declares its size exactly, 100 bytes too large and one byte
// too small. A text with content gives six seeds. The empty one gives four.
void LzoSeeds(Seeds &seeds) {
    const std::vector<std::string> texts = {FirstVolume(Collection::Tipitaka).text,
                                            fuzz::FuzzLibrary().chants.front().text,
                                            File(Others(saraproc::WordListFile)), ""};
    for (const std::string &text : texts) {
        const auto size = static_cast<std::uint32_t>(text.size());
        for (auto level : {writer::CompressionLevel::Fast, writer::CompressionLevel::Best}) {
            const std::string packed = writer::LzoCompress(text, level);
            seeds.add("fuzz_lzo", U32(size) + packed);
            seeds.add("fuzz_lzo", U32(size + 100) + packed);
            // For the empty text, size - 1 would wrap round to 0xFFFFFFFF.
            if (size > 0)
                seeds.add("fuzz_lzo", U32(size - 1) + packed);
        }
    }
}

void ArchiveSeeds(Seeds &seeds) {
    // The order in which a directory is walked is unspecified, so the same archive may get another
    // seed number on another machine.
    for (const auto &entry : fs::recursive_directory_iterator(fuzz::LibraryRoot())) {
        const std::string extension = entry.path().extension().string();
        // The comparison is exact, hence both spellings of the extension.
        if (entry.is_regular_file() && (extension == ".PAK" || extension == ".pak"))
            seeds.add("fuzz_archive", ReadWholeFile(entry.path().string()));
    }
}

void CanonSeeds(Seeds &seeds) {
    using fuzz::CanonTable;
    // Gives the unpacked bytes of volume 1's member, which is what this target's selectors
    // replace. The item table is a plain file, so its row below goes through File() instead.
    auto member = [](Collection collection, Kind kind) {
        return Member(fuzz::LibraryFile(Bible(canon::ArchiveName(collection, kind))),
                      canon::MemberName(collection, kind, 1));
    };
    // Each row names its own selector, so the order of the rows decides only the seed numbers. A
    // new CanonTable value needs a row here to get a seed.
    const std::pair<CanonTable, std::string> tables[] = {
        {CanonTable::TipitakaContents, member(Collection::Tipitaka, Kind::Contents)},
        {CanonTable::TipitakaHeadings, member(Collection::Tipitaka, Kind::HeadingLines)},
        {CanonTable::TipitakaPages, member(Collection::Tipitaka, Kind::PageRanges)},
        {CanonTable::TipitakaItems, File(Bible(canon::ItemTableFile))},
        {CanonTable::AtthakathaContents, member(Collection::Atthakatha, Kind::Contents)},
        {CanonTable::AtthakathaHeadings, member(Collection::Atthakatha, Kind::HeadingLines)},
        {CanonTable::AtthakathaPages, member(Collection::Atthakatha, Kind::PageRanges)},
        {CanonTable::AtthakathaHeaders, member(Collection::Atthakatha, Kind::PageHeaders)},
    };
    for (const auto &[table, bytes] : tables)
        seeds.add("fuzz_canon_tables", static_cast<std::uint8_t>(table), bytes);
}

void LinkSeeds(Seeds &seeds) {
    // The selector counts the link files from 0 and has to stay below LinkFileCount.
    seeds.add("fuzz_links", 0, File(std::string("link/") + tlinkaproc::TipitakaLinkFile));
    seeds.add("fuzz_links", 1, File(std::string("link/") + tlinkaproc::AtthakathaLinkFile));
}

void EncyclopediaSeeds(Seeds &seeds) {
    using fuzz::SaraFile;
    const std::string index = File(Others(saraproc::IndexFile));
    const std::string articles = File(Others(saraproc::ArticleFile));
    seeds.add("fuzz_encyclopedia", static_cast<std::uint8_t>(SaraFile::WordList),
              File(Others(saraproc::WordListFile)));
    seeds.add("fuzz_encyclopedia", static_cast<std::uint8_t>(SaraFile::Index), index);
    seeds.add("fuzz_encyclopedia", static_cast<std::uint8_t>(SaraFile::Articles), articles);
    std::string both;
    // The length in front of the index tells the target where the articles begin. The articles
    // need none, because they take all that is left.
    fuzz::AppendPart(both, index);
    seeds.add("fuzz_encyclopedia", static_cast<std::uint8_t>(SaraFile::IndexAndArticles),
              both + articles);
}

void BookSeeds(Seeds &seeds) {
    using fuzz::BookFile;
    const auto perBook = static_cast<std::uint8_t>(BookFile::Count);
    for (auto book : {singlebook::Book::Milindapanha, singlebook::Book::Visuddhimagga,
                      singlebook::Book::Buddhadhamma}) {
        // Four selectors for each book: book number 2 with BookFile::Contents, which is 1, gives 2
        // * 4 + 1 = 9. The sum is computed as int, hence the cast back to a byte.
        const auto first = static_cast<std::uint8_t>(static_cast<std::uint8_t>(book) * perBook);
        seeds.add("fuzz_books", first + static_cast<std::uint8_t>(BookFile::Archive),
                  File(Others(singlebook::ArchiveFile(book))));
        seeds.add("fuzz_books", first + static_cast<std::uint8_t>(BookFile::Contents),
                  File(Others(singlebook::ContentsFile(book))));
        seeds.add("fuzz_books", first + static_cast<std::uint8_t>(BookFile::Headings),
                  File(Others(singlebook::HeadingFile(book))));
        // Only a book with a page table has a file to read here; for the others that selector gets
        // no seed.
        if (singlebook::HasPageTable(book))
            seeds.add("fuzz_books", first + static_cast<std::uint8_t>(BookFile::Pages),
                      File(Others(singlebook::PageFile(book))));
    }
    // The chant books follow the three single books' twelve selectors, so book k has selector 12 +
    // k. Their archive paths are used as they stand, without Bible() or Others().
    for (int k = 0; k < chant::ChantBookCount; ++k)
        seeds.add("fuzz_books", static_cast<std::uint8_t>(fuzz::SingleBookSelectors + k),
                  File(chant::ChantBookAt(k)->archive));
}

void CatalogSeeds(Seeds &seeds) {
    // The position in this array is the selector, so the order must stay that of the target:
    // Tipitaka, Atthakatha, chants. The names already carry their folder.
    const char *lists[] = {catalog::TipitakaList, catalog::AtthakathaList, catalog::ChantList};
    for (std::uint8_t which = 0; which < fuzz::CatalogListCount; ++which)
        seeds.add("fuzz_catalog_lists", which, File(lists[which]));
}

void SearchFileSeeds(Seeds &seeds) {
    using fuzz::SearchFile;
    for (auto collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        const std::uint8_t bit = collection == Collection::Atthakatha ? 1 : 0;
        auto selector = [&](SearchFile file) {
            // The file number sits above the collection bit: CharacterCounts, which is 4, gives 8
            // for the Tipitaka and 9 for the Atthakatha.
            return static_cast<std::uint8_t>((static_cast<std::uint8_t>(file) << 1) | bit);
        };
        const std::string index = File(Bible(searchproc::WordIndexFile(collection)));
        const std::string store = File(Bible(searchproc::HitStoreFile(collection)));
        // Both collections share one word list, so these two seeds differ only in their selector
        // byte.
        seeds.add("fuzz_search_files", selector(SearchFile::WordList),
                  File(Bible(searchproc::WordListFile)));
        seeds.add("fuzz_search_files", selector(SearchFile::WordIndex), index);
        seeds.add("fuzz_search_files", selector(SearchFile::HitStore), store);
        std::string both;
        // The index goes first with its length, so that the target can tell where the hit store
        // starts.
        fuzz::AppendPart(both, index);
        seeds.add("fuzz_search_files", selector(SearchFile::IndexAndStore), both + store);
        seeds.add("fuzz_search_files", selector(SearchFile::CharacterCounts),
                  File(Bible(searchproc::CharacterCountsFile(collection))));
    }
}

void PlaceSeeds(Seeds &seeds) {
    for (auto collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        const std::uint8_t bit = collection == Collection::Atthakatha ? 1 : 0;
        const std::string archive =
            fuzz::LibraryFile(Bible(searchproc::PlaceArchiveFile(collection)));
        // The unpacked member goes under selector 0 or 1, and the archive as it lies on disk under
        // 2 or 3.
        seeds.add("fuzz_place_tables", bit,
                  Member(archive, searchproc::PlaceMemberName(collection, 1)));
        seeds.add("fuzz_place_tables", bit | fuzz::PlaceWholeArchive, ReadWholeFile(archive));
    }
}

void QuerySeeds(Seeds &seeds) {
    // This target's input has no selector byte; the whole of it is the query.
    for (const std::string &query : Queries(Collection::Tipitaka))
        seeds.add("fuzz_query", query);
    // Ten words in one query, then asterisks doubled, inside a word and alone.
    seeds.add("fuzz_query", "a b c d e f g h i j");
    seeds.add("fuzz_query", "**a a*b *");
}

// A paragraph of CST XML as the archive writes it, and a text in pieces.
void CstTextSeeds(Seeds &seeds) {
    // Running text broken up by a paragraph number, an empty pb element and a note, with letters
    // that take several bytes in UTF-8.
    seeds.add("fuzz_cst_text", 0x10,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TEI.2><text><body>"
              "<p rend=\"bodytext\" n=\"2\"><hi rend=\"paranum\">2</hi> Evaṃ me sutaṃ "
              "<pb ed=\"T\" n=\"9.0002\"/>ekaṃ samayaṃ bhagavā <note>bhikkhave (sī.)</note>"
              "dve brāhmaṇā ‘‘iti’’ – …pe… §</p></body></text></TEI.2>");
    seeds.add("fuzz_cst_text", 0x05, "bhikkhave dve\n  brahmā ṭhānaṃ");
}

void SearchSeeds(Seeds &seeds) {
    for (auto collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        const std::uint8_t bit = collection == Collection::Atthakatha ? fuzz::SearchAtthakatha : 0;
        const std::vector<std::string> queries = Queries(collection);
        // The flags depend on the query's position, so that the few queries cover them singly and
        // together.
        for (std::size_t q = 0; q < queries.size(); ++q) {
            // Needs a query with a space at an even position, which holds for 6 and 10. Position 8
            // is even too, but its query is a lone asterisk.
            const std::uint8_t together =
                queries[q].find(' ') != std::string::npos && q % 2 == 0 ? fuzz::SearchTogether : 0;
            const std::uint8_t all = q == 0 ? fuzz::SearchAllVolumes : 0;
            // True for positions 1, 4, 7 and 10. Query 10 therefore sets both flags, and its first
            // byte for the Atthakatha is 1 + 2 + 16 = 19.
            const std::uint8_t places = q % 3 == 1 ? fuzz::SearchPlaceTable : 0;
            std::string input(1, static_cast<char>(bit | together | all | places));
            fuzz::AppendPart(input, queries[q]);
            // The table must stand between the query and the text, and only when its flag is set:
            // the target decides from the flags byte whether a part comes here.
            if (places)
                fuzz::AppendPart(input, Member(fuzz::LibraryFile(
                                                   Bible(searchproc::PlaceArchiveFile(collection))),
                                               searchproc::PlaceMemberName(collection, 1)));
            seeds.add("fuzz_search", input + FirstVolume(collection).text);
        }
        // The whole text archive, as written.
        std::string input(1, static_cast<char>(bit | fuzz::SearchRawArchive));
        // The two-word query. With no place table flag set, the archive follows it directly.
        fuzz::AppendPart(input, queries[5]);
        seeds.add("fuzz_search", input + File(Bible(canon::ArchiveName(collection, Kind::Text))));
    }
}

void HistorySeeds(Seeds &seeds) {
    const std::string history = searchhistory::FormatHistory(Queries(Collection::Tipitaka));
    seeds.add("fuzz_search_history", 0, history);
    // Mixes CR, LF, an empty line and CR LF as line ends. The sv suffix keeps the bytes after the
    // zero; a plain C string would stop there.
    seeds.add("fuzz_search_history", 0, "first\rsecond\n\nthird\r\n\0after the end"sv);
    // The same history as the first seed. The flag makes the target repeat it past the read limit,
    // so the seed itself stays small.
    seeds.add("fuzz_search_history", fuzz::LongHistory, history);
}

// The reader's own files of places, as it writes them and as a hand may have changed them.
void UserPlacesSeeds(Seeds &seeds) {
    places::ReaderState state;
    state.books = {{{0, 8}, 120, places::Selection{130, 2, 131, 17}, false},
                   {{1, 0}, 40, std::nullopt, true},
                   {{4, 2}, 0, std::nullopt, false}};
    state.front = 1;
    state.splitUpper = 1;
    state.splitLower = 0;
    const auto stateFile = static_cast<std::uint8_t>(fuzz::PlacesFile::State);
    seeds.add("fuzz_user_places", stateFile, places::FormatReaderState(state));
    // Valid JSON with unfitting values: a collection of 99, a line written as 1e9, a selection of
    // two numbers where the one above has four, text for the front, and three numbers in the
    // split.
    seeds.add("fuzz_user_places", stateFile,
              R"({"books": [{"collection": 99, "volume": 1, "line": 0},
                 {"collection": 0, "volume": 2, "line": 1e9, "selection": [1, 2]}],
                 "front": "x", "split": [0, 0, 1]})"sv);
    const auto bookmarksFile = static_cast<std::uint8_t>(fuzz::PlacesFile::Bookmarks);
    // The bookmark reuses the first place, so it carries a selection as well. Its note has a line
    // break inside the text.
    seeds.add("fuzz_user_places", bookmarksFile,
              places::FormatBookmarks(
                  {{state.books[0], "เล่ม ๙", 12, 34, "words", "name", "a note\nin two lines"}}));
    // A name that is a number, a list entry that is no object, and an entry without a volume or a
    // line.
    seeds.add("fuzz_user_places", bookmarksFile,
              R"({"bookmarks": [{"collection": 4, "volume": 3, "line": 0, "name": 1},
                 "x", {"collection": 0}]})"sv);
}

// The guide's texts and manual as the writer makes them, and the RTF they do not use.
void RtfSeeds(Seeds &seeds) {
    // at() throws when the guide has no text of that name, which stops the run instead of leaving
    // the seed out.
    for (const char *name : {"m1.rtf", "b101.rtf", "S7.rtf"})
        seeds.add("fuzz_rtf", writer::demo::GuideTexts().at(name));
    seeds.add("fuzz_rtf", writer::demo::ManualDocument());
    seeds.add("fuzz_rtf",
              "{\\rtf1\\ansi\\ansicpg874\\uc1{\\fonttbl{\\f0 Angsana New;}}"
              "{\\*\\generator x;}{\\info{\\title t}}{\\colortbl;\\red255\\green0\\blue0;}"
              "\\qc\\cf1\\fs40 \\u3585?\\'a1\\~\\tab\\line\\\\\\{\\}\\par"
              "\\pard\\qj{\\b\\i\\ul x\\ulnone y}\\bin2 {}\\plain z\\par}"sv);
}

// Tables the searches write, with the rows that describe them.
void HitTableSeeds(Seeds &seeds) {
    // Runs real searches over the library and puts a description of the result in front of the
    // table each one wrote, in the layout the target reads.
    for (auto collection : {Collection::Tipitaka, Collection::Atthakatha}) {
        const std::vector<std::string> queries = Queries(collection);
        for (const auto &[query, together] :
             std::vector<std::pair<std::string, bool>>{{queries[0], false},
                                                       {queries[1], false},
                                                       {queries[5], false},
                                                       {queries[7], true}}) {
            searchproc::SearchRequest request;
            request.query = query;
            request.collection = collection;
            request.searchTogether = together;
            request.searchFolder = BibleFolder(fuzz::LibraryRoot());
            request.tablesFolder = fuzz::ScratchFolder();
            // The table is written into the scratch folder and read back further down in the same
            // turn, before the next search runs.
            const searchproc::SearchOutcome outcome = searchproc::RunSearchRequest(request);
            // Without hits there is no seed. The check also comes before the mode is dereferenced
            // and the rows are counted.
            if (outcome.kind != searchproc::SearchOutcome::Kind::Found)
                continue;
            const std::size_t recordBytes =
                searchproc::TableRecordBytes(*outcome.mode, outcome.phrases.size());
            // The codes are those the target gets from mode % 3. They are taken from what the
            // search reports, not guessed from the query.
            const std::uint8_t mode = *outcome.mode == searchproc::SearchMode::Single     ? 0
                                      : *outcome.mode == searchproc::SearchMode::Adjacent ? 1
                                                                                          : 2;
            std::string input(1, static_cast<char>(mode | (collection == Collection::Atthakatha
                                                               ? fuzz::HitTableAtthakatha
                                                               : 0)));
            // The target adds 2 to the phrase byte and 1 to the row byte, so both are taken off
            // here: two phrases and three rows are written as 0 and 2. For a single search the
            // target uses one phrase whatever this byte says.
            input += static_cast<char>(outcome.phrases.size() - 2);
            input += static_cast<char>(outcome.rows.size() - 1);
            for (const searchproc::FoundRow &row : outcome.rows) {
                writer::AppendU16(input, static_cast<std::uint16_t>(row.count));
                // A row's start is a byte offset into the table, while the target wants a record
                // number: with records of 8 bytes, a start of 24 becomes 3.
                writer::AppendU16(input, static_cast<std::uint16_t>(row.start / recordBytes));
                fuzz::AppendPart(input, row.text);
            }
            seeds.add("fuzz_hit_tables", input + ReadWholeFile(outcome.tablePath));
        }
    }
}

// Gives every line a plain LF, the last one included, whatever line ends the text had.
std::string Utf8Lines(std::string_view windows874) {
    std::string out;
    for (std::string_view line : SplitTextLines(windows874))
        out += cp874::ToUtf8(line) + "\n";
    return out;
}

void SourceSeeds(Seeds &seeds) {
    const writer::CanonVolume &volume = FirstVolume(Collection::Tipitaka);
    const std::vector<std::string_view> lines = SplitTextLines(volume.text);
    std::string canon = "@name " + cp874::ToUtf8(volume.name) + "\n@# a comment\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The marks are written ahead of the line they belong to. Item 1 opens at the second line,
        // as it does in the library's own volume.
        if (i == 0)
            canon += "@heading " + cp874::ToUtf8(volume.contents.front()) + "\n@page 1\n";
        if (i == 1)
            canon += "@item 1\n@link 1 1\n";
        // A header of at most 20 bytes; a shorter line is taken whole. Windows-874 has one byte to
        // a character, so the cut cannot split one.
        if (i == 9)
            canon += "@page 2\n@header " + cp874::ToUtf8(lines[i].substr(0, 20)) + "\n@item 2\n";
        canon += cp874::ToUtf8(lines[i]) + "\n";
    }
    // Ends with a doubled @, a CR LF among the LF line ends, and a line that starts with a tab.
    seeds.add("fuzz_library_source", canon + "@@ a line that starts with @\r\n\tindented\n");
    // The book is optional in the library; MakeLibrary() always sets it, and the encyclopedia
    // below too.
    seeds.add("fuzz_library_source",
              "@page 1\n" + Utf8Lines(fuzz::FuzzLibrary().buddhadhamma->text));
    std::string encyclopedia;
    for (const writer::EncyclopediaEntry &entry : *fuzz::FuzzLibrary().encyclopedia)
        encyclopedia += "@entry " + cp874::ToUtf8(entry.headword) + "\n" + Utf8Lines(entry.article);
    seeds.add("fuzz_library_source", encyclopedia);
    seeds.add("fuzz_library_source",
              R"({"volume": 1, "page": "๑๒", "item": null, "heading": true, "text": )"
              R"("\u0e1e\u0e23\u0e30 \"quoted\"\r\nline\uf701", "extra": [1, {"a": -2.5e3}]})");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds OUT_DIR\n";
        return 2;
    }
    try {
        // Each function below feeds a target of its own, so they may run in any order without
        // changing a seed's number.
        Seeds seeds{fs::path(argv[1])};
        LzoSeeds(seeds);
        ArchiveSeeds(seeds);
        CanonSeeds(seeds);
        LinkSeeds(seeds);
        EncyclopediaSeeds(seeds);
        BookSeeds(seeds);
        CatalogSeeds(seeds);
        SearchFileSeeds(seeds);
        PlaceSeeds(seeds);
        QuerySeeds(seeds);
        CstTextSeeds(seeds);
        SearchSeeds(seeds);
        HistorySeeds(seeds);
        UserPlacesSeeds(seeds);
        RtfSeeds(seeds);
        HitTableSeeds(seeds);
        SourceSeeds(seeds);
        // Reached only when every function has finished. After an exception nothing is counted,
        // though the seeds already written stay on disk.
        seeds.report();
    } catch (const std::exception &error) {
        std::cerr << "make_seeds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
