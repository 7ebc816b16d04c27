// The engine against the reference search over seeded random libraries and queries: outcomes,
// table bytes, progress and every browsing step must agree. A mismatch names its seed, query
// number and query so that it can be replayed; the run goes on to collect more.
#include "core/data/cp874.h"
#include "core/search/hitbrowser.h"
#include "core/search/searchproc.h"
#include "tests/core/search/reference_search.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace palora::searchproc {
namespace {

using test::Tis;

// Few words, some of them prefixes, suffixes or parts of others, so that every star form and
// every search finds something and words repeat. In กาดาดา the rarest byte comes twice, two
// bytes apart, which sends the full scan's second try back onto a hit it already has.
const std::vector<std::string> &Vocabulary() {
    // Built once, on the first call, and converted to the single-byte code page there. One byte is
    // then one character, so the generators below can cut words at any byte.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const char *w :
             {"ธรรม", "ธรรมะ", "จักร",  "ธรรมจักร", "พระ",  "พระธรรม", "ศีล",     "กาดาดา",
              "สมาธิ", "ปัญญา",  "กรรม", "ภิกษุ",     "ภิกษุณี", "ก",       "กก",     "กกข",
              "ข",    "นิพพาน", "๑๒",   "ab",      "Ab",   "พ.ศ",     "ศีล…ธรรม"})
            list.push_back(Tis(w));
        return list;
    }();
    return words;
}

// Both ends are included and lo must not be greater than hi. The standard fixes the numbers of
// mt19937 but not those of the distribution, so a seed gives the same library only with the same
// standard library. A call added or removed anywhere also shifts the values drawn after it.
int Roll(std::mt19937 &rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Draws from 1 to 100, so 0 percent never happens and 100 percent always does. It uses up a number
// from the generator whatever the answer.
bool Chance(std::mt19937 &rng, int percent) { return Roll(rng, 1, 100) <= percent; }

// The smaller of two draws favours low indexes: with 23 words the first comes up in 45 of 529
// draws, about 8.5 percent, and the last in 1 of 529. The two draws may be evaluated in either
// order, since the minimum is the same.
const std::string &AnyWord(std::mt19937 &rng) {
    const auto &words = Vocabulary();
    // The first words come up more often.
    const int i = std::min(Roll(rng, 0, static_cast<int>(words.size()) - 1),
                           Roll(rng, 0, static_cast<int>(words.size()) - 1));
    return words[static_cast<std::size_t>(i)];
}

// Real text punctuates: quotes and brackets before a word, commas, stops and quotes after it,
// and now and then a dash or a comma that stands alone between two words.
std::string PunctuatedWord(std::mt19937 &rng) {
    // The typographic marks are converted like the words, so each of them is a single byte in the
    // text.
    static const std::vector<std::string> before = {"\"", "(", Tis("“"), Tis("‘"), "["};
    static const std::vector<std::string> after = {",", ".",      Tis("”"),       "\"", ")", "?",
                                                   ";", Tis("…"), "." + Tis("”"), ",)", ":"};
    static const std::vector<std::string> alone = {",", Tis("—"), Tis("–"), "!", Tis("“”")};
    auto pick = [&](const std::vector<std::string> &from) {
        return from[static_cast<std::size_t>(Roll(rng, 0, static_cast<int>(from.size()) - 1))];
    };
    // Returned without a word, so the mark ends up between separators of its own. The rolls for
    // leading and trailing marks below are independent, so one word can get both.
    if (Chance(rng, 5))
        return pick(alone);
    std::string word = AnyWord(rng);
    if (Chance(rng, 12))
        word = pick(before) + word;
    if (Chance(rng, 25))
        word += pick(after);
    return word;
}

writer::CanonVolume RandomVolume(std::mt19937 &rng, bool tipitaka) {
    writer::CanonVolume volume;
    volume.name = Tis("เล่มสุ่ม");
    const int lineCount = Roll(rng, 8, 45);
    std::vector<std::string> lines(static_cast<std::size_t>(lineCount));
    std::string carried; // the tail of a word cut by a line break
    for (std::string &line : lines) {
        // The tail stays in carried while this line is left empty, so the word goes on after one
        // or more empty lines.
        if (!carried.empty() && Chance(rng, 30))
            continue; // an empty line inside the word
        // The rest of the cut word opens the line and completes the word across the break. It is
        // cleared at once so that the next line does not repeat it.
        line = carried;
        carried.clear();
        if (line.empty() && Chance(rng, 8))
            continue; // an empty line
        if (line.empty() && Chance(rng, 10))
            line += '\t';
        const int words = Roll(rng, 1, 7);
        for (int w = 0; w < words; ++w) {
            // A separator also goes before the first word when the line already holds a tail or a
            // tab. Without it the tail of the cut word would run into the next word.
            if (w > 0 || !line.empty()) {
                // 82 percent single spaces, 10 percent tabs and 8 percent double spaces, so
                // searches meet each kind of gap between words.
                const int sep = Roll(rng, 1, 100);
                line += sep <= 82 ? " " : sep <= 92 ? "\t" : "  ";
            }
            line += PunctuatedWord(rng);
        }
        if (Chance(rng, 25))
            line += ' '; // as a line broken at a space keeps it
        // At least three bytes are needed: the cut takes one or two off the end, and the byte
        // before the cut is looked at too.
        if (Chance(rng, 12) && line.size() > 2) {
            // A line break inside the last word.
            const std::size_t at = line.size() - static_cast<std::size_t>(Roll(rng, 1, 2));
            // Cuts only where neither neighbour is a separator, so that the break really falls
            // inside a word. "ab cde" cut two bytes from the end leaves "ab c" here and carries
            // "de" to the next line. A tail cut from the very last line is dropped with the loop.
            if (line[at - 1] != ' ' && line[at - 1] != '\t' && line[at] != ' ' &&
                line[at] != '\t') {
                carried = line.substr(at);
                line.resize(at);
            }
        }
    }
    volume.text = writer::JoinCrLf(lines);
    if (Chance(rng, 30))
        volume.text.resize(volume.text.size() - 2); // no line break after the last line

    volume.contents = {Tis("หัวข้อ")};
    volume.headingLines = {0};
    // Pages take two to seven lines, both ends included, with the last one clipped to the text.
    // Only the commentary side gets page headers, one for each page, numbered from 1 because the
    // page is added before the count is taken.
    for (int first = 0; first < lineCount;) {
        const int last = std::min(lineCount - 1, first + Roll(rng, 1, 6));
        volume.pages.push_back({first, last});
        if (!tipitaka)
            volume.pageHeaders.push_back(Tis("หัว ") + std::to_string(volume.pages.size()));
        first = last + 1 + (Chance(rng, 12) ? 1 : 0); // now and then a line on no page
    }
    if (tipitaka) {
        for (int first = Roll(rng, 0, 1); first < lineCount;) {
            // The empty item takes a number of its own, so the items after it move up by one.
            if (Chance(rng, 8))
                volume.items.push_back({}); // an item number without lines
            const int last = std::min(lineCount - 1, first + Roll(rng, 1, 4));
            volume.items.push_back(
                {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
            first = last + 1 + (Chance(rng, 15) ? Roll(rng, 1, 2) : 0);
        }
    }
    return volume;
}

// Place tables of byte ranges that ignore line starts, with gaps and numbers past the tally's
// last slot, written over the ones the library writer made.
void WriteRandomPlaces(std::mt19937 &rng, const std::filesystem::path &bible, Collection collection,
                       const std::vector<writer::CanonVolume> &volumes) {
    std::vector<writer::ArchiveMember> members;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const auto size = static_cast<std::int32_t>(volumes[i].text.size());
        std::string table;
        int number = Roll(rng, 0, 1);
        for (std::int32_t start = Roll(rng, 0, 3); start < size;) {
            // The end is the last byte inside the range, which therefore holds 1 to 41 bytes. With
            // start 2 and a roll of 4 the range is 2 to 6; the next one starts at 7, or at 8 to 10
            // when a gap follows.
            const std::int32_t end = std::min(size - 1, start + Roll(rng, 0, 40));
            // One record is ten bytes: the number in 16 bits, then start and end in 32 bits each.
            // The order of the three calls is the layout of the table.
            writer::AppendU16(table, static_cast<std::uint16_t>(number));
            writer::AppendI32(table, start);
            writer::AppendI32(table, end);
            // The jump of 1300 leaves a hole in the numbers; the usual step of 1 or 2 makes small
            // ones.
            number += Chance(rng, 10) ? 1300 : Roll(rng, 1, 2);
            start = end + 1 + (Chance(rng, 20) ? Roll(rng, 1, 3) : 0);
        }
        // Member names count volumes from 1 while the vector counts from 0.
        members.push_back({PlaceMemberName(collection, static_cast<int>(i + 1)), table});
    }
    // Replaces the whole place archive of the collection, so this has to run after WriteLibrary,
    // which would otherwise put its own tables back.
    test::WriteBytes(bible / PlaceArchiveFile(collection),
                     writer::PackArchive(members, writer::CompressionLevel::Fast));
}

// Mostly a few volumes; now and then more, so that volumes scanned side by side must still
// come out in order.
writer::Library RandomLibrary(std::mt19937 &rng) {
    writer::Library library;
    // Both collections share this limit but roll their own number of volumes, at least two each,
    // so a single volume can be chosen while others exist.
    const int most = Chance(rng, 25) ? 12 : 3;
    for (int v = Roll(rng, 2, most); v > 0; --v)
        library.tipitaka.push_back(RandomVolume(rng, true));
    for (int v = Roll(rng, 2, most); v > 0; --v)
        library.atthakatha.push_back(RandomVolume(rng, false));
    return library;
}

// A phrase as typed: a word, a part of one, two run together, a stretch of the text (line
// breaks taken out, tabs kept), or nothing that occurs; then stars.
std::string RandomPhrase(std::mt19937 &rng, const writer::Library &library) {
    std::string base;
    // Out of 100: 40 whole words, 15 parts of a word, 10 pairs run together, 20 stretches of the
    // text, 8 special phrases and 7 that do not occur.
    const int kind = Roll(rng, 1, 100);
    if (kind <= 40) {
        base = AnyWord(rng);
    } else if (kind <= 55) {
        const std::string &word = AnyWord(rng);
        // The start is drawn first because the greatest length depends on it. From byte 3 of a
        // word of 5 the length is 1 or 2, so the part is never empty and stays inside the word.
        const int from = Roll(rng, 0, static_cast<int>(word.size()) - 1);
        base = word.substr(
            static_cast<std::size_t>(from),
            static_cast<std::size_t>(Roll(rng, 1, static_cast<int>(word.size()) - from)));
    } else if (kind <= 65) {
        base = AnyWord(rng) + AnyWord(rng);
    } else if (kind <= 85) {
        const auto &volumes = Chance(rng, 50) ? library.tipitaka : library.atthakatha;
        const std::string &text =
            volumes[static_cast<std::size_t>(Roll(rng, 0, static_cast<int>(volumes.size()) - 1))]
                .text;
        std::size_t at = static_cast<std::size_t>(Roll(rng, 0, static_cast<int>(text.size()) - 1));
        // A selection taken from a reading view may keep its line breaks.
        const bool keepBreaks = Chance(rng, 15);
        // Up to nine bytes, ending early at a space. The start may itself be a space, which leaves
        // the phrase empty until the fallback further down puts a word in.
        const int want = Roll(rng, 1, 9);
        for (; at < text.size() && static_cast<int>(base.size()) < want; ++at) {
            const char c = text[at];
            if (c == ' ')
                break;
            if (keepBreaks || (c != '\r' && c != '\n'))
                base += c;
        }
    } else if (kind <= 93) {
        // Phrases made for the corners: a second try onto the same hit, an overlapping partial
        // match, a tab inside or in front.
        const char *tricky[] = {"กาดาด", "าดาด", "กกข", "ธรรม\tจักร", "\tจักร", "ม\tจ"};
        base = Tis(tricky[Roll(rng, 0, static_cast<int>(std::size(tricky)) - 1)]);
        // Leaves before the trimming and the stars, since the trimming would take away the tab
        // that one of these phrases starts with.
        return base;
    } else {
        base = Tis("ไม่มีเลย");
    }
    // Bytes up to 32 at the ends would be trimmed from the query anyway.
    while (!base.empty() && static_cast<unsigned char>(base.front()) <= 32)
        base.erase(base.begin());
    // The cast matters: Thai bytes are above 127, and where char is signed they would be negative
    // and be trimmed as if they were blanks.
    while (!base.empty() && static_cast<unsigned char>(base.back()) <= 32)
        base.pop_back();
    // Trimming can leave nothing, for instance when the stretch started on a space, and the star
    // forms below expect some text.
    if (base.empty())
        base = AnyWord(rng);

    // 45 percent without a star, 20 with one after, 15 before and 11 on both sides. The rest are a
    // star alone, a star inside the phrase, and two stars with nothing between them, which a
    // phrase of one byte gets in place of the star inside.
    const int stars = Roll(rng, 1, 100);
    if (stars <= 45)
        return base;
    if (stars <= 65)
        return base + "*";
    if (stars <= 80)
        return "*" + base;
    if (stars <= 91)
        return "*" + base + "*";
    if (stars <= 96)
        return "*";
    if (stars <= 98 && base.size() >= 2)
        return base.substr(0, 1) + "*" + base.substr(1);
    return "**";
}

// Phrases cut from consecutive words of a text, each kept whole or shortened to fit the star
// it gets, so that multi-phrase queries find something.
std::vector<std::string> PhrasesFromText(std::mt19937 &rng, const writer::Library &library,
                                         const SearchRequest &request, int count) {
    const auto &volumes =
        request.collection == Collection::Tipitaka ? library.tipitaka : library.atthakatha;
    // Uses the volume the request names if the library has it. For all volumes, or a number past
    // the last one, any volume will do.
    const int volume =
        request.volumeChoice >= 1 && request.volumeChoice <= static_cast<int>(volumes.size())
            ? request.volumeChoice
            : Roll(rng, 1, static_cast<int>(volumes.size()));
    const std::string &text = volumes[static_cast<std::size_t>(volume - 1)].text;
    std::size_t at = static_cast<std::size_t>(Roll(rng, 0, static_cast<int>(text.size()) - 1));
    // Line breaks are not separators here. A word cut by a break is put together again below, and
    // "ab" at the end of a line runs into "cd" on the next as "abcd" when no blank stands between
    // them.
    auto separator = [&](std::size_t i) { return text[i] == ' ' || text[i] == '\t'; };
    // Goes back to the start of the word the random position fell into, so that the first phrase
    // is not a fragment. The check for 0 has to come before the look at the byte in front.
    while (at > 0 && !separator(at - 1))
        --at;
    std::vector<std::string> phrases;
    while (static_cast<int>(phrases.size()) < count && at < text.size()) {
        while (at < text.size() && separator(at))
            ++at;
        std::string word;
        for (; at < text.size() && !separator(at); ++at) {
            if (text[at] != '\r' && text[at] != '\n')
                word += text[at];
        }
        // Reached at the end of the text, or when only line breaks stood between two separators.
        // The caller then gets fewer phrases than it asked for and fills up the rest itself.
        if (word.empty())
            break;
        // Half the phrases are whole words, 15 percent a beginning with a star after it, 15
        // percent an ending with a star before it, 12 percent a middle part with both, and 8
        // percent a star alone.
        const int form = Roll(rng, 1, 100);
        // Every call rolls again, from 1 to the length of the word, so no part is empty. The
        // middle form uses it twice: "abcde" with 3 and then 2 gives "cde", then "cd", and so
        // "*cd*". A second number longer than what is left is clamped by substr.
        const auto cut = [&] {
            return static_cast<std::size_t>(Roll(rng, 1, static_cast<int>(word.size())));
        };
        if (form <= 50)
            phrases.push_back(word);
        else if (form <= 65)
            phrases.push_back(word.substr(0, cut()) + "*");
        else if (form <= 80)
            phrases.push_back("*" + word.substr(word.size() - cut()));
        else if (form <= 92)
            phrases.push_back("*" + word.substr(word.size() - cut()).substr(0, cut()) + "*");
        else
            phrases.push_back("*");
    }
    return phrases;
}

// Leaves the folders and the progress callback unset. The test fills in searchFolder, and
// CompareOne sets tablesFolder and progress on a copy for the engine.
SearchRequest RandomRequest(std::mt19937 &rng, const writer::Library &library) {
    SearchRequest request;
    request.collection = Chance(rng, 50) ? Collection::Tipitaka : Collection::Atthakatha;
    request.searchTogether = Chance(rng, 30);
    request.resultsViewOpen = Chance(rng, 40);
    const int choice = Roll(rng, 1, 100);
    const int volumes =
        static_cast<int>(request.collection == Collection::Tipitaka ? library.tipitaka.size()
                                                                    : library.atthakatha.size());
    // Half the requests search all volumes and 45 percent name one that exists. The fixed 7 in the
    // rest is past the end of a small library and an ordinary volume in a large one.
    request.volumeChoice = choice <= 50 ? AllVolumes : choice <= 95 ? Roll(rng, 1, volumes) : 7;
    // One phrase in 45 percent of the requests, two in 30, three in 15 and four in 7. The
    // remaining 3 percent ask for ten, which are never taken from the text.
    const int count = [&] {
        const int roll = Roll(rng, 1, 100);
        return roll <= 45 ? 1 : roll <= 75 ? 2 : roll <= 90 ? 3 : roll <= 97 ? 4 : 10;
    }();
    std::string query;
    if (Chance(rng, 10))
        query += Chance(rng, 50) ? " " : "\t ";
    std::vector<std::string> phrases;
    // Consecutive words of one volume give queries of several phrases a real chance of a hit,
    // which phrases drawn on their own seldom have together.
    if (count > 1 && count < 10 && Chance(rng, 55))
        phrases = PhrasesFromText(rng, library, request, count);
    // Tops up to the count whether the text gave no phrases, or fewer than were asked for.
    while (static_cast<int>(phrases.size()) < count)
        phrases.push_back(RandomPhrase(rng, library));
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0)
            query += std::string(static_cast<std::size_t>(Roll(rng, 1, 2)), ' ');
        // As pasted from the reader: punctuation around a phrase, or alone between two.
        const int pasted = Roll(rng, 1, 100);
        // Only one phrase at a time is dressed up: 8 percent get a quote before and a comma after,
        // 4 percent a closing quote and then a comma standing alone.
        if (pasted <= 8)
            query += "\"" + phrases[i] + ",";
        else if (pasted <= 12)
            query += phrases[i] + Tis("”") + " , ";
        else
            query += phrases[i];
    }
    // Throws away the query built so far. The long tail and the blanks below can still be added to
    // it.
    if (Chance(rng, 2))
        query = Tis("“ … ”"); // punctuation alone: no phrase at all
    if (Chance(rng, 2))
        query += " " + std::string(250, 'a'); // past the query buffer
    if (Chance(rng, 10))
        query += "  ";
    request.query = query;
    return request;
}

// ---- showing values in a report -------------------------------------------------------------

std::string Printable(std::string_view bytes) {
    // Converts byte by byte, which works because the code page has one byte for each character.
    // Tabs and line breaks are spelled out so that a report stays on its line and shows where they
    // were.
    std::string shown;
    for (char c : bytes) {
        if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += cp874::ToUtf8(std::string_view(&c, 1));
    }
    return shown;
}

// Takes any row type with text, count and start. The count stands before the @ and the start after
// it.
template <typename Row> std::string ShowRows(const std::vector<Row> &rows) {
    std::ostringstream out;
    for (const Row &row : rows)
        out << "[\"" << Printable(row.text) << "\" " << row.count << " @" << row.start << "] ";
    return out.str();
}

std::string ShowTally(const std::vector<VolumeTally> &tally) {
    std::ostringstream out;
    for (const VolumeTally &t : tally)
        out << t.volume << "(" << t.label << "):" << t.count << " ";
    return out.str();
}

std::string ShowTally(const std::vector<PlaceTally> &tally) {
    std::ostringstream out;
    for (const PlaceTally &t : tally)
        out << t.place << ":" << t.count << " ";
    return out.str();
}

std::string ShowSpans(const std::vector<MarkSpan> &spans) {
    std::ostringstream out;
    for (const MarkSpan &s : spans)
        out << "(" << s.start << "," << s.length << ") ";
    return out.str();
}

template <typename T> std::string ShowList(const std::vector<T> &values) {
    std::ostringstream out;
    for (const T &v : values)
        out << v << " ";
    return out.str();
}

std::string ShowBytesDifference(std::string_view engine, std::string_view reference,
                                std::size_t recordBytes) {
    std::ostringstream out;
    out << "engine " << engine.size() << " bytes, reference " << reference.size() << " bytes";
    // Finds the first byte that differs. When one table is the beginning of the other, this is the
    // length of the shorter one.
    std::size_t at = 0;
    while (at < engine.size() && at < reference.size() && engine[at] == reference[at])
        ++at;
    // Records are counted from 0: with records of 6 bytes, byte 20 lies in record 3. The record
    // size must not be 0.
    out << ", first difference at byte " << at << " (record " << at / recordBytes << ")";
    return out.str();
}

// The engine and the reference have separate enums, so their outcomes are compared by these names.
// The texts here and in the overload below must stay the same word for word, or equal outcomes
// would be reported as different.
const char *KindName(SearchOutcome::Kind kind) {
    switch (kind) {
    case SearchOutcome::Kind::Refused: return "refused";
    case SearchOutcome::Kind::NothingFound: return "nothing found";
    case SearchOutcome::Kind::Found: return "found";
    }
    return "?";
}

const char *KindName(reference::Outcome::Kind kind) {
    switch (kind) {
    case reference::Outcome::Kind::Refused: return "refused";
    case reference::Outcome::Kind::NothingFound: return "nothing found";
    case reference::Outcome::Kind::Found: return "found";
    }
    return "?";
}

// ---- comparing ------------------------------------------------------------------------------

struct Difference {
    std::string what;
};

// Returns from the function around it at the first difference, so that function must return
// something a Difference converts to. The message is a chain of stream operands and is evaluated
// only when the condition holds. The do-while makes it one statement, which lets it stand as an
// unbraced branch before an else.
#define DIFFER_IF(condition, message)                                                              \
    do {                                                                                           \
        if (condition) {                                                                           \
            std::ostringstream out_;                                                               \
            out_ << message;                                                                       \
            return Difference{out_.str()};                                                         \
        }                                                                                          \
    } while (false)

// Put into both table files before every search. Finding it again afterwards proves that a search
// left the file alone.
const std::string OldTable = "old table, not this search's";

std::optional<Difference> CompareBrowsing(const SearchOutcome &engine,
                                          const reference::Outcome &ref,
                                          const std::string &searchFolder, Collection collection) {
    // Both browsers remember the row, volume, place and record chosen last, and later calls build
    // on them: TallyPlaces is given no row, and FirstHitInPlace no volume. Each call must
    // therefore be made on both, in the same order, or the two drift apart without a fault in
    // either.
    HitBrowser eb(engine, searchFolder, collection);
    reference::Browser rb(ref, searchFolder, collection);
    // The upper bound when looking for a volume without hits. The random libraries hold far fewer
    // volumes than this.
    const int lastVolume = collection == Collection::Tipitaka ? 53 : 88;
    for (int w = 0; w < static_cast<int>(ref.rows.size()); ++w) {
        const auto ev = eb.TallyVolumes(w);
        const auto rv = rb.TallyVolumes(w);
        DIFFER_IF(ev != rv, "TallyVolumes(" << w << "): engine " << ShowTally(ev) << "| reference "
                                            << ShowTally(rv));
        std::vector<int> volumes;
        for (const VolumeTally &t : rv)
            volumes.push_back(t.volume);
        // Adds the lowest volume without hits: with hits in 1, 2 and 4 it is 3. When every volume
        // of a small library has hits, it is a number the library does not hold.
        for (int v = 1; v <= lastVolume; ++v) {
            if (std::find(volumes.begin(), volumes.end(), v) == volumes.end()) {
                volumes.push_back(v); // a volume without hits of the row
                break;
            }
        }
        for (int v : volumes) {
            const auto ep = eb.TallyPlaces(v);
            const auto rp = rb.TallyPlaces(v);
            DIFFER_IF(ep != rp, "row " << w << " TallyPlaces(" << v << "): engine " << ShowTally(ep)
                                       << "| reference " << ShowTally(rp));
            std::vector<int> places;
            for (const PlaceTally &t : rp)
                places.push_back(t.place);
            // One more than the last place listed, or 1 when the volume has no hits at all, so
            // that both browsers are also asked where there is nothing to find.
            places.push_back(rp.empty() ? 1 : rp.back().place + 1); // a place without hits
            for (int place : places) {
                eb.SetCurrentPlace(place);
                rb.SetCurrentPlace(place);
                const auto ef = eb.FirstHitInPlace();
                const auto rf = rb.FirstHitInPlace();
                DIFFER_IF(ef != rf, "row " << w << " volume " << v << " place " << place
                                           << " FirstHitInPlace: engine "
                                           << (ef ? std::to_string(*ef) : "none") << ", reference "
                                           << (rf ? std::to_string(*rf) : "none"));
                // Both sides agree that the place has no hit, so there is no record to step from.
                if (!rf)
                    continue;
                DIFFER_IF(eb.CurrentRecord() != rb.CurrentRecord(),
                          "row " << w << " volume " << v << " place " << place
                                 << " FirstHitInPlace record: engine " << eb.CurrentRecord()
                                 << ", reference " << rb.CurrentRecord());
                // Two steps more than the first listed place has hits, whichever place is being
                // walked, so that walking from that place goes beyond its own hits.
                const std::int64_t steps = rp.empty() ? 1 : rp.front().count + 2;
                // First forward, then backward from wherever the forward walk ended, so the second
                // walk also checks that turning round in the middle agrees.
                for (int direction = 0; direction < 2; ++direction) {
                    for (std::int64_t k = 0; k < steps; ++k) {
                        const std::int32_t es = direction == 0 ? eb.NextHit() : eb.PreviousHit();
                        const std::int32_t rs = direction == 0 ? rb.NextHit() : rb.PreviousHit();
                        DIFFER_IF(es != rs || eb.CurrentRecord() != rb.CurrentRecord(),
                                  "row " << w << " volume " << v << " place " << place << " "
                                         << (direction == 0 ? "NextHit" : "PreviousHit") << " #"
                                         << k << ": engine " << es << " record "
                                         << eb.CurrentRecord() << ", reference " << rs << " record "
                                         << rb.CurrentRecord());
                    }
                }
            }
            // Asked after the stepping, with both browsers in the same state.
            const auto em = eb.MarkHits();
            const auto rm = rb.MarkHits();
            DIFFER_IF(em != rm, "row " << w << " volume " << v << " MarkHits: engine "
                                       << ShowSpans(em) << "| reference " << ShowSpans(rm));
            const std::string text = reference::ReadVolume(searchFolder, collection, v);
            // The reference's spans serve for both sides, as they have just been found equal.
            for (const MarkSpan &span : rm) {
                if (span.length > 255)
                    continue; // how a longer mark is cut is the engine's own choice
                const MarkSpan es = SpanOverLineBreaks(text, span);
                const MarkSpan rs = reference::OverLineBreaks(text, span);
                DIFFER_IF(es != rs, "volume " << v << " SpanOverLineBreaks(" << span.start << ","
                                              << span.length << "): engine (" << es.start << ","
                                              << es.length << "), reference (" << rs.start << ","
                                              << rs.length << ")");
            }
        }
    }
    return std::nullopt;
}

// Runs one request through the engine and the reference and returns the first difference, or
// nothing when they agree. The later checks rely on the earlier ones: the kind decides which
// fields mean anything, and rows and tables must match before browsing over them is worth
// comparing. found follows the reference, and keeps the caller's value if the engine throws.
std::optional<Difference> CompareOne(const SearchRequest &base, const test::TempDir &tables,
                                     bool &found) {
    const std::filesystem::path hitTable = tables / HitTableFile;
    const std::filesystem::path sameTable = tables / SamePlaceTableFile;
    // Written anew for each request, because the tables folder is shared by all queries on one
    // library and may still hold the table of the query before.
    test::WriteBytes(hitTable, OldTable);
    test::WriteBytes(sameTable, OldTable);

    // A copy, so that the reference gets the plain request without the tables folder and the
    // callback, which only the engine uses here.
    SearchRequest request = base;
    request.tablesFolder = tables.str();
    std::vector<int> progress;
    request.progress = [&progress](int value) { progress.push_back(value); };
    SearchOutcome engine;
    // An exception from the engine is a difference like any other, so the run goes on to the next
    // query. One from the reference is left to the caller, which labels it as such.
    try {
        engine = RunSearchRequest(request);
    } catch (const std::exception &error) {
        return Difference{std::string("engine threw: ") + error.what()};
    }
    const reference::Outcome ref = reference::Search(base);
    found = ref.kind == reference::Outcome::Kind::Found;

    // One side is made a std::string so that the texts are compared and not the two pointers.
    DIFFER_IF(KindName(engine.kind) != std::string(KindName(ref.kind)),
              "kind: engine " << KindName(engine.kind) << " \"" << Printable(engine.message)
                              << "\", reference " << KindName(ref.kind));
    if (ref.kind == reference::Outcome::Kind::Refused) {
        // For a query past the limits the engine may word its message freely, as long as there is
        // one and it is not the usual refusal. Other refusals must match the reference's text
        // exactly.
        if (ref.refusedByLimits)
            DIFFER_IF(engine.message.empty() || engine.message == reference::RefusedMessage(),
                      "a query past the limits is refused with the usual message");
        else
            DIFFER_IF(engine.message != ref.message,
                      "refusal message: engine \"" << Printable(engine.message) << "\"");
        DIFFER_IF(engine.mode.has_value(), "refused, but the engine names a mode");
        // A refusal has to come before any work: no progress value and neither table file touched.
        // Nothing further is compared, since a refused search has no rows.
        DIFFER_IF(!progress.empty(), "refused, but the progress moved: " << ShowList(progress));
        DIFFER_IF(test::ReadBytes(hitTable) != OldTable || test::ReadBytes(sameTable) != OldTable,
                  "refused, but a hit table was written");
        return std::nullopt;
    }

    DIFFER_IF(engine.mode != ref.mode, "mode differs");
    std::vector<reference::Phrase> enginePhrases;
    for (const Phrase &p : engine.phrases)
        enginePhrases.push_back({p.text, p.form});
    // The sizes are compared first, and the loop condition tests the flag again, so lists of
    // different length are never indexed past their end.
    bool samePhrases = enginePhrases.size() == ref.phrases.size();
    for (std::size_t i = 0; samePhrases && i < ref.phrases.size(); ++i)
        samePhrases = enginePhrases[i].text == ref.phrases[i].text &&
                      enginePhrases[i].form == ref.phrases[i].form;
    DIFFER_IF(!samePhrases, "phrases differ");
    DIFFER_IF(engine.cut != ref.cut, "cut: engine " << engine.cut << ", reference " << ref.cut);
    // Three cases: nothing found needs the reference's message, a full result needs none, and the
    // message of a result that was cut is not compared.
    if (ref.kind == reference::Outcome::Kind::NothingFound)
        DIFFER_IF(engine.message != ref.message,
                  "not-found message: engine \"" << Printable(engine.message) << "\", reference \""
                                                 << Printable(ref.message) << "\"");
    else if (!ref.cut)
        DIFFER_IF(!engine.message.empty(),
                  "found, nothing cut, yet a message: \"" << Printable(engine.message) << "\"");

    // Two orders are checked: rowsAdded as the search met the texts, and rows as they are shown.
    // Copying both into the reference's type lets one comparison and one report serve for the two
    // sides.
    std::vector<reference::Row> added, sorted;
    for (const FoundRow &row : engine.rowsAdded)
        added.push_back({row.text, row.count, row.start});
    for (const FoundRow &row : engine.rows)
        sorted.push_back({row.text, row.count, row.start});
    auto sameRows = [](const std::vector<reference::Row> &a, const std::vector<reference::Row> &b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].text != b[i].text || a[i].count != b[i].count || a[i].start != b[i].start)
                return false;
        return true;
    };
    DIFFER_IF(!sameRows(added, ref.rowsAdded),
              "rowsAdded: engine " << ShowRows(added) << "| reference " << ShowRows(ref.rowsAdded));
    DIFFER_IF(!sameRows(sorted, ref.rows),
              "rows: engine " << ShowRows(sorted) << "| reference " << ShowRows(ref.rows));
    // The whole sequence of values has to match, so a repeated, missing or reordered step is a
    // difference even when the last value is right.
    DIFFER_IF(progress != ref.progress, "progress: engine " << ShowList(progress) << "| reference "
                                                            << ShowList(ref.progress));

    // The mode decides which of the two files a search owns: same-place searches write one, the
    // other modes the hit table.
    const bool same = ref.mode == SearchMode::SamePlace;
    const std::filesystem::path written = same ? sameTable : hitTable;
    const std::filesystem::path untouched = same ? hitTable : sameTable;
    DIFFER_IF(std::filesystem::path(engine.tablePath) != written,
              "table path: engine " << engine.tablePath);
    // Also reached when nothing was found, so the table must match the reference's bytes then too
    // and may not keep the old text.
    const std::string bytes = test::ReadBytes(written);
    // The record size only serves the report. Same-place records take 4 bytes and 4 more for each
    // phrase, so 16 with three phrases; hit records take 6.
    DIFFER_IF(
        bytes != ref.tableBytes,
        written.filename().string()
            << ": "
            << ShowBytesDifference(bytes, ref.tableBytes, same ? 4 + 4 * ref.phrases.size() : 6));
    DIFFER_IF(test::ReadBytes(untouched) != OldTable,
              untouched.filename().string() << " was written by a search that does not own it");

    // Browsing needs rows, so a search that found nothing ends here.
    if (ref.kind == reference::Outcome::Kind::Found)
        return CompareBrowsing(engine, ref, base.searchFolder, base.collection);
    return std::nullopt;
}

std::string Describe(const SearchRequest &request) {
    std::ostringstream out;
    out << (request.collection == Collection::Tipitaka ? "tipitaka" : "atthakatha") << " volume "
        << request.volumeChoice << (request.searchTogether ? " together" : "")
        << (request.resultsViewOpen ? " view-open" : "") << " query \"" << Printable(request.query)
        << "\"";
    return out.str();
}

int SeedCount() {
    // The variable sets how many libraries are tried, for longer runs. atoi gives 0 for text that
    // is no number, which is raised to 1, so the test never runs without a single search.
    if (const char *value = std::getenv("PALORA_SEARCH_SEEDS"))
        return std::max(1, std::atoi(value));
    return 8;
}

TEST(SearchDifferential, EngineAgreesWithTheReferenceOnRandomLibraries) {
    // With the default of 8 seeds this makes 880 searches.
    constexpr int QueriesPerLibrary = 110;
    // Limits the reports printed, not the run: further mismatches are still counted in the total.
    constexpr std::size_t MaxReported = 25;
    std::vector<std::string> reported;
    std::size_t mismatches = 0, found = 0, searched = 0;
    for (int seed = 1; seed <= SeedCount(); ++seed) {
        std::mt19937 libraryRng(static_cast<std::uint32_t>(seed));
        const writer::Library library = RandomLibrary(libraryRng);
        test::TempDir root;
        writer::WriteLibrary(root / "lib", library, {writer::CompressionLevel::Fast});
        // Even seeds get the random place tables and odd seeds keep the writer's, so both kinds
        // are covered from two seeds on. The tables continue the library's own generator, so they
        // must be made after the library and in this order to come out the same again.
        if (seed % 2 == 0) {
            WriteRandomPlaces(libraryRng, root / "lib" / "bible", Collection::Tipitaka,
                              library.tipitaka);
            WriteRandomPlaces(libraryRng, root / "lib" / "bible", Collection::Atthakatha,
                              library.atthakatha);
        }
        test::TempDir tables;
        for (int q = 0; q < QueriesPerLibrary; ++q) {
            // Each query has a generator of its own, so one can be replayed without running those
            // before it. There are far fewer queries than 100003, so no two pairs of seed and
            // query share a number: seed 2 with query 5 gives 200011.
            std::mt19937 queryRng(static_cast<std::uint32_t>(seed * 100003 + q));
            SearchRequest request = RandomRequest(queryRng, library);
            request.searchFolder = (root / "lib" / "bible").string();
            std::optional<Difference> difference;
            bool wasFound = false;
            try {
                difference = CompareOne(request, tables, wasFound);
            } catch (const std::exception &error) {
                difference = Difference{std::string("reference threw: ") + error.what()};
            }
            ++searched;
            // Adds 1 when the reference found something and 0 otherwise.
            found += wasFound;
            if (difference) {
                ++mismatches;
                if (reported.size() < MaxReported)
                    reported.push_back("seed " + std::to_string(seed) + " query " +
                                       std::to_string(q) + ": " + Describe(request) + "\n    " +
                                       difference->what);
            }
        }
    }
    // Reported after the loops, so that one run shows mismatches from several libraries.
    for (const std::string &report : reported)
        ADD_FAILURE() << report;
    EXPECT_EQ(mismatches, 0u) << "of " << searched << " searches";
    // Guard against a generator that stopped finding anything.
    EXPECT_GT(found, searched / 4);
}

} // namespace
} // namespace palora::searchproc
