/*
 * Works out from the search files what a query should find, in plain steps, and then walks through
 * the result as a reader would. Search trims, splits and classifies the query, refuses it or picks
 * one of the searches, and gathers phrases, rows, progress values and a packed table of hits in
 * one Outcome. A row points into that table by byte offset and record count, so the writers here
 * and the reader in Browser must agree on the record layout. Browser keeps a current word, volume,
 * place and record: TallyVolumes sets the word, TallyPlaces the volume, and FirstHitInPlace the
 * record from which NextHit and PreviousHit step.
 */
#include "tests/core/search/reference_search.h"

#include "core/data/cp874.h"
#include "core/data/uunpak.h"
#include "core/search/searchfiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace palora::reference {

namespace {

// A byte must occur fewer times than this to be picked as the rarest. If no phrase byte does,
// PickRarest gives nothing and the text scans find nothing.
constexpr std::int64_t NoRarestBelow = 10'000'000;
// Limits the full scan and the adjacent search. Further hits are dropped and the outcome is marked
// as cut.
constexpr std::size_t HitCapacity = 200'000;
// The number of different matched texts the adjacent search can hold, and so its number of rows.
constexpr std::size_t TextCapacity = 40'000;
constexpr std::size_t TextBytes = 255;
constexpr std::size_t PhraseSlots = 9;
constexpr std::size_t QueryBytes = 255;
// Place numbers 0 to 2600 can be tallied; TallyPlaces leaves out higher ones.
constexpr int PlaceSlots = 2601;

// Plain char may be signed, which would make Thai bytes negative. The cast keeps comparisons such
// as "at most 32" right and lets the value index the 256 counts.
unsigned char Byte(std::string_view text, std::int64_t at) {
    return static_cast<unsigned char>(text[static_cast<std::size_t>(at)]);
}

// Throws when a message has a character outside the code page, so a bad message text shows up at
// once instead of as a mismatch.
std::string FromUtf8(std::string_view utf8) {
    const cp874::Utf8Decoded decoded = cp874::FromUtf8(utf8);
    if (!decoded.ok())
        throw std::logic_error("reference message is not Windows-874");
    return decoded.bytes;
}

std::string Path(const std::string &folder, const std::string &name) {
    return (std::filesystem::path(folder) / name).string();
}

int LastVolume(Collection collection) { return collection == Collection::Tipitaka ? 53 : 88; }

// Writes the low byte first, so 0x0123 becomes 23 01. Bits above the sixteenth are lost.
void PutU16(std::string &out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Goes through the unsigned type so that the shifts work on plain bits, whatever the sign. GetI32
// undoes it.
void PutI32(std::string &out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
}

unsigned GetU16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned>(Byte(bytes, static_cast<std::int64_t>(at))) |
           (static_cast<unsigned>(Byte(bytes, static_cast<std::int64_t>(at + 1))) << 8);
}

std::int32_t GetI32(std::string_view bytes, std::size_t at) {
    std::uint32_t bits = 0;
    // Starts from the highest byte, which is stored last, and shifts the earlier ones in below it.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | Byte(bytes, static_cast<std::int64_t>(at) + i);
    return static_cast<std::int32_t>(bits);
}

// ---- query rules ----------------------------------------------------------------------------

std::string Trim(std::string_view query) {
    // Takes off spaces and control bytes, that is values up to 32. An all-blank query ends with
    // first equal to end and gives an empty string.
    std::size_t first = 0, end = query.size();
    while (first < end && Byte(query, static_cast<std::int64_t>(first)) <= 32)
        ++first;
    while (end > first && Byte(query, static_cast<std::int64_t>(end) - 1) <= 32)
        --end;
    return std::string(query.substr(first, end - first));
}

// The punctuation that words shed at their edges, byte by byte as Windows-874 has it.
bool Punctuation(unsigned char b) {
    // The star is not in the list, so shedding stops at it, which ShedPhrasePunctuation relies on.
    const bool ascii =
        b < 0x80 && std::string_view("!\"'(),.:;?[]{}").find(char(b)) != std::string_view::npos;
    // These are single bytes in Windows-874: 85 is the ellipsis, 91 to 94 the curly quotes, 96 and
    // 97 the dashes. The bullet at 95 is not shed.
    const bool ellipsisQuoteOrDash =
        b == 0x85 || (b >= 0x91 && b <= 0x94) || b == 0x96 || b == 0x97;
    return ascii || ellipsisQuoteOrDash;
}

std::string ShedPunctuation(std::string text) {
    while (!text.empty() && Punctuation(static_cast<unsigned char>(text.front())))
        text.erase(0, 1);
    while (!text.empty() && Punctuation(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// A typed phrase sheds the punctuation at its edges, inside the stars it has there.
std::string ShedPhrasePunctuation(const std::string &typed) {
    std::string text = ShedPunctuation(typed);
    // A lone star is both first and last. Without this return, the length 1 - 1 - 1 below would
    // wrap round.
    if (text.size() < 2)
        return text;
    const bool starFirst = text.front() == '*';
    const bool starLast = text.back() == '*';
    // The second pass works between the stars. For "*(ab)*" the first pass stops at the stars,
    // this one turns "(ab)" into "ab", and the stars go back on to give "*ab*".
    const std::string inner = ShedPunctuation(
        text.substr(starFirst ? 1 : 0, text.size() - (starFirst ? 1 : 0) - (starLast ? 1 : 0)));
    return (starFirst ? "*" : "") + inner + (starLast ? "*" : "");
}

std::vector<std::string> Split(const std::string &trimmed) {
    std::vector<std::string> phrases;
    std::string current;
    // Runs at each space and once after the last byte. Runs of spaces and pieces of mere
    // punctuation come out empty here and are not added, so callers get no empty phrase.
    auto finish = [&] {
        current = ShedPhrasePunctuation(current);
        if (!current.empty())
            phrases.push_back(current);
        current.clear();
    };
    for (char c : trimmed) {
        if (c == ' ')
            finish();
        else
            current += c;
    }
    finish();
    return phrases;
}

// Needs text that is not empty, which Split provides, as it reads the first and last byte
// unchecked.
PhraseForm Classify(std::string_view text) {
    const std::size_t n = text.size();
    // Stars inside are looked for first, so "***" is refused here and never reaches the contains
    // form below. With fewer than three bytes there is no inside.
    if (n >= 3) {
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (text[i] == '*')
                return PhraseForm::FormInvalid;
    }
    const bool first = text.front() == '*';
    const bool last = text.back() == '*';
    if (first && last) {
        if (n == 1)
            return PhraseForm::FormAny;
        if (n == 2)
            return PhraseForm::FormInvalid;
        return PhraseForm::FormContains;
    }
    if (first)
        return PhraseForm::FormEnds;
    if (last)
        return PhraseForm::FormBegins;
    return PhraseForm::FormWhole;
}

// Relies on the form having come from Classify on the same text: the begins and ends forms then
// have at least two bytes, and contains at least three. An invalid phrase is returned with its
// stars.
std::string Strip(const std::string &text, PhraseForm form) {
    switch (form) {
    case PhraseForm::FormBegins: return text.substr(0, text.size() - 1);
    case PhraseForm::FormEnds: return text.substr(1);
    case PhraseForm::FormContains: return text.substr(1, text.size() - 2);
    case PhraseForm::FormAny: return {};
    default: return text;
    }
}

bool Valid(const std::vector<Phrase> &phrases, bool together, bool resultsOpen) {
    if (phrases.size() == 1) {
        if (together)
            return false;
        const Phrase &only = phrases[0];
        if (only.form == PhraseForm::FormInvalid || only.form == PhraseForm::FormAny)
            return false;
        // The length is taken after stripping, so "ก*" counts as one byte, just as "ก" does.
        if (!resultsOpen && only.text.size() == 1)
            return false;
        return true;
    }
    // allAny starts as true, so a query without any phrase also ends in the refusal below.
    bool allAny = true, someAny = false;
    for (const Phrase &phrase : phrases) {
        if (phrase.form == PhraseForm::FormInvalid)
            return false;
        allAny = allAny && phrase.form == PhraseForm::FormAny;
        someAny = someAny || phrase.form == PhraseForm::FormAny;
    }
    if (allAny)
        return false;
    // The same-place search reads the first byte of each phrase, and a bare star has no text to
    // read.
    if (someAny && together)
        return false;
    return true;
}

// ---- shared mechanics -----------------------------------------------------------------------

std::vector<int> Volumes(const searchproc::SearchRequest &request) {
    if (request.volumeChoice != searchproc::AllVolumes)
        return {request.volumeChoice};
    std::vector<int> all;
    for (int v = 1; v <= LastVolume(request.collection); ++v)
        all.push_back(v);
    return all;
}

// 80 × v / last, halves to even.
int ProgressAfter(int volume, int last, bool singleVolume) {
    if (singleVolume)
        return 80;
    // Whole-number arithmetic keeps the rounding exact. Volume 1 of 53 gives 80 / 53 = 1 remainder
    // 27; twice 27 is 54, more than 53, so the value is 2. With 32 volumes, volume 3 gives 7
    // remainder 16, an exact half, and the odd 7 becomes 8.
    const std::int64_t num = 80LL * volume;
    std::int64_t q = num / last;
    const std::int64_t twice = 2 * (num % last);
    if (twice > last || (twice == last && q % 2 == 1))
        ++q;
    return static_cast<int>(q);
}

// Says which byte to look for, in which phrase it stands and how far into it, so that a scan can
// work back from a found byte to where a match would begin.
struct Rarest {
    unsigned char ch = 0;
    std::size_t phrase = 0;
    std::int64_t position = 0;
};

// Scans search for the least frequent byte because it gives the fewest places to test. Bare stars
// have empty text and offer no candidate.
std::optional<Rarest> PickRarest(const std::vector<Phrase> &phrases,
                                 const std::array<std::int32_t, 256> &counts) {
    std::int64_t min = NoRarestBelow;
    std::optional<Rarest> rarest;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::string &text = phrases[i].text;
        for (std::size_t j = 0; j < text.size(); ++j) {
            const unsigned char b = Byte(text, static_cast<std::int64_t>(j));
            // Strictly less, so the first of equally rare bytes wins: with counts 50, 7, 7 the
            // second byte is taken. The scans depend on this position being the byte's first in
            // its phrase order.
            if (counts[b] < min) {
                min = counts[b];
                rarest = Rarest{b, i, static_cast<std::int64_t>(j)};
            }
        }
    }
    return rarest;
}

// Phrase comparison with line breaks: a CR where a phrase byte is due is passed over with the
// byte after it, once per phrase byte; no text byte at or past `limit` is taken.
bool MatchAt(std::string_view text, std::int64_t start, std::string_view phrase,
             std::int64_t limit) {
    // The limit must not lie past the end of the text, as it is the only bound checked before a
    // byte is read.
    if (start < 0)
        return false;
    std::int64_t at = start;
    for (char c : phrase) {
        if (at >= limit)
            return false;
        // With the phrase "ab" and the text "a\r\nb", b is due at 1, the CR there moves on to 3,
        // and b matches. Two line breaks in a row do not match, because one is passed over per
        // phrase byte.
        if (text[static_cast<std::size_t>(at)] == '\r')
            at += 2;
        // Passing over a line break may have gone beyond the limit, so it is tested again before
        // the read.
        if (at >= limit)
            return false;
        if (text[static_cast<std::size_t>(at)] != c)
            return false;
        ++at;
    }
    return true;
}

// Where the rarest byte at `q` says the phrase starts: k before it, or two more for one line
// break in between. Nothing before the text's first byte.
std::optional<std::int64_t> CandidateStart(std::string_view text, std::int64_t q, std::int64_t k,
                                           std::string_view phrase) {
    // For the phrase "abc" with c as rarest, k is 2. In "a\r\nbc" the c is at 4, and 4 - 2 = 2
    // holds LF instead of a, so the start becomes 0. This is a guess from one byte, and the caller
    // still has to run MatchAt on it.
    std::int64_t s = q - k;
    if (s < 0)
        return std::nullopt;
    if (text[static_cast<std::size_t>(s)] != phrase[0])
        s -= 2;
    if (s < 0)
        return std::nullopt;
    return s;
}

// CR and LF are not separators, so a word broken over two lines stays in one stretch.
bool Separator(unsigned char b) { return b == ' ' || b == '\t'; }

// A stretch of a volume text between spaces and tabs, and the word in it: the stretch less the
// CR, LF and punctuation bytes at its two ends. A stretch of nothing but these holds no word.
struct Stretch {
    std::int64_t from = 0, to = 0;     // the stretch, first and last byte
    std::int64_t first = 0, last = -1; // its word; last < first when there is none
    bool hasWord() const { return first <= last; }
};

bool LineBreak(unsigned char b) { return b == '\r' || b == '\n'; }

// Cuts the text in one pass from left to right, so the stretches come out sorted by position and
// do not overlap. Adjacent needs that order for its binary search.
std::vector<Stretch> Stretches(std::string_view text) {
    std::vector<Stretch> stretches;
    const auto size = static_cast<std::int64_t>(text.size());
    for (std::int64_t at = 0; at < size;) {
        if (Separator(Byte(text, at))) {
            ++at;
            continue;
        }
        Stretch s;
        s.from = at;
        while (at < size && !Separator(Byte(text, at)))
            ++at;
        s.to = at - 1;
        s.first = s.from;
        s.last = s.to;
        auto edge = [&](std::int64_t i) {
            return LineBreak(Byte(text, i)) || Punctuation(Byte(text, i));
        };
        // For "(ab)," the word shrinks from 0..4 to 1..2. If the whole stretch is edge bytes,
        // first passes last here and the second loop does not run, which leaves the no-word state.
        while (s.first <= s.last && edge(s.first))
            ++s.first;
        while (s.last >= s.first && edge(s.last))
            --s.last;
        // Stretches without a word are kept too, so that each byte outside the separators can be
        // traced to a stretch.
        stretches.push_back(s);
    }
    return stretches;
}

// The word check of the adjacent search, for the word a..b.
bool WordMatches(std::string_view text, std::int64_t a, std::int64_t b, const Phrase &phrase) {
    // A bare star accepts any word, but there must be one: Adjacent passes only stretches that
    // have a word.
    if (phrase.form == PhraseForm::FormAny)
        return true;
    const std::string &t = phrase.text;
    const auto n = static_cast<std::int64_t>(t.size());
    const auto size = static_cast<std::int64_t>(text.size());
    if (b - a + 1 < n)
        return false;
    const bool fromStartOnly =
        phrase.form == PhraseForm::FormWhole || phrase.form == PhraseForm::FormBegins;
    // The whole and begins forms may start only at the word's first byte. The others may start
    // anywhere that leaves n bytes: in a word of 5 bytes at 0..4, a phrase of 2 can start at 0 to
    // 3.
    const std::int64_t lastStart = fromStartOnly ? a : a + (b - a + 1 - n);
    for (std::int64_t start = a; start <= lastStart; ++start) {
        if (text[static_cast<std::size_t>(start)] != t[0])
            continue;
        // e follows the last text byte matched, so that the forms tied to the word's end can
        // compare it with b.
        std::int64_t at = start, e = -1;
        bool same = true;
        for (std::int64_t i = 0; i < n && same; ++i) {
            // A byte of 13 or less stands for a line break and is passed over with the byte after
            // it, once per phrase byte.
            if (at < size && Byte(text, at) <= 13)
                at += 2;
            if (at >= size ||
                text[static_cast<std::size_t>(at)] != t[static_cast<std::size_t>(i)]) {
                same = false;
                break;
            }
            e = at;
            ++at;
        }
        if (!same)
            continue;
        switch (phrase.form) {
        // Matching began at the word's first byte, so reaching its last byte means the phrase
        // covers it all.
        case PhraseForm::FormWhole: return e >= b;
        case PhraseForm::FormEnds:
            // A match that stops short is not the end of it, as a later one may fit. "*ab" on
            // "abab" first matches at 0 and stops at 1, then matches at 2 and reaches 3.
            if (e >= b)
                return true;
            continue;
        default: return true;
        }
    }
    return false;
}

std::string ReadWholeFile(const std::string &path) {
    // Binary mode keeps the line-end bytes as they stand in the file, for ListLines to interpret.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// CR, LF and CR LF each end one line, and blank lines are kept, because a line's position is the
// number of its index entry. "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> ListLines(const std::string &bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    // A last line without a line end still counts, while a line end at the very end adds no extra
    // empty line.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// The ends form subtracts the lengths, so the word must be at least as long as the phrase.
// WordIndexLookUp checks that before it calls.
bool FormMatchesWord(const Phrase &phrase, std::string_view word) {
    const std::string_view t = phrase.text;
    switch (phrase.form) {
    case PhraseForm::FormWhole: return word == t;
    case PhraseForm::FormBegins: return word.substr(0, t.size()) == t;
    case PhraseForm::FormEnds: return word.substr(word.size() - t.size()) == t;
    case PhraseForm::FormContains: return word.find(t) != std::string_view::npos;
    default: return false;
    }
}

// Six bytes in all: two for the volume and four for the offset. Browser reads them back at the
// same positions.
void AppendHit(std::string &table, int volume, std::int64_t offset) {
    PutU16(table, static_cast<unsigned>(volume));
    PutI32(table, static_cast<std::int32_t>(offset));
}

// Lets the searches share one request and one outcome. It holds references, so both must outlive
// it.
struct Run {
    const searchproc::SearchRequest &request;
    Outcome &out;
    void progress(int value) { out.progress.push_back(value); }
    // The last volume of the request is the scale. A request for one volume goes straight to 80.
    void afterVolume(int volume) {
        const std::vector<int> volumes = Volumes(request);
        progress(ProgressAfter(volume, volumes.back(), volumes.size() == 1));
    }
};

// ---- the single-phrase search ---------------------------------------------------------------

void WordIndexLookUp(Run &run) {
    // Matches the phrase against the word list instead of the texts, and copies the stored hits of
    // the words that fit. It reports no progress, so a search settled here leaves the progress
    // list empty.
    const searchproc::SearchRequest &request = run.request;
    Outcome &out = run.out;
    const Phrase &phrase = out.phrases[0];
    const std::vector<std::string> words =
        ListLines(ReadWholeFile(Path(request.searchFolder, searchproc::WordListFile)));
    const searchproc::WordIndex index(request.searchFolder, request.collection);
    out.tableWritten = true;
    out.tableBytes.clear();
    // The line number in the word list picks the index entry, so no line may be dropped or
    // reordered.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        if (word.size() < phrase.text.size() || !FormMatchesWord(phrase, word))
            continue;
        const searchproc::WordIndexEntry entry = index.entry(i);
        if (entry.hitCount <= 0)
            continue;
        const std::vector<searchproc::HitRecord> hits = index.hits(entry);
        // Taken before the word's hits are appended, so it is the byte offset of its first record.
        const auto start = static_cast<std::int64_t>(out.tableBytes.size());
        std::int64_t written = 0;
        for (const searchproc::HitRecord &hit : hits) {
            if (request.volumeChoice != searchproc::AllVolumes &&
                hit.volume != request.volumeChoice)
                continue;
            AppendHit(out.tableBytes, hit.volume, hit.offset);
            ++written;
        }
        // Over all volumes the count comes from the index entry. For one volume it is the number
        // of records just copied, and a word without hits there gets no row.
        if (request.volumeChoice == searchproc::AllVolumes)
            out.rowsAdded.push_back({word, entry.hitCount, start});
        else if (written > 0)
            out.rowsAdded.push_back({word, written, start});
    }
}

// Used when the word index gives no row. It compares the stripped text alone, so the star form
// plays no part and a match may lie inside a longer word.
void FullScan(Run &run, const std::array<std::int32_t, 256> &counts) {
    const searchproc::SearchRequest &request = run.request;
    Outcome &out = run.out;
    const std::string &t = out.phrases[0].text;
    const std::optional<Rarest> rarest = PickRarest(out.phrases, counts);
    std::vector<std::pair<int, std::int64_t>> hits;
    run.progress(0);
    for (int v : Volumes(request)) {
        const std::string text = ReadVolume(request.searchFolder, request.collection, v);
        const auto size = static_cast<std::int64_t>(text.size());
        // Without a rarest byte the loop is skipped, but the volumes are still read and their
        // progress reported.
        for (std::int64_t p = 0; rarest && p < size;) {
            const std::size_t found =
                text.find(static_cast<char>(rarest->ch), static_cast<std::size_t>(p));
            if (found == std::string::npos)
                break;
            const auto q = static_cast<std::int64_t>(found);
            const std::optional<std::int64_t> s = CandidateStart(text, q, rarest->position, t);
            if (s && MatchAt(text, *s, t, size)) {
                // Two finds can lead to one start. With "abcdc" and c as rarest, the c at 2 gives
                // start 0; the c at 4 gives 2, where there is no a, so it too falls back to 0.
                // Comparing with the last hit drops the repeat.
                const bool again = !hits.empty() && hits.back() == std::pair{v, *s};
                if (!again) {
                    if (hits.size() < HitCapacity)
                        hits.push_back({v, *s});
                    else
                        out.cut = true;
                }
            }
            // Moves on by one byte, not past the match, so overlapping matches are found.
            p = q + 1;
        }
        run.afterVolume(v);
    }
    out.tableBytes.clear();
    for (const auto &[volume, offset] : hits)
        AppendHit(out.tableBytes, volume, offset);
    // All hits belong to the one phrase, so a single row starting at byte 0 covers the table.
    if (!hits.empty())
        out.rowsAdded.push_back({t, static_cast<std::int64_t>(hits.size()), 0});
    run.progress(100);
}

// ---- the adjacent-phrase search -------------------------------------------------------------

void Adjacent(Run &run, const std::array<std::int32_t, 256> &counts) {
    // Finds runs of neighbouring words that fit the phrases in order, and groups the hits by the
    // text matched. The rarest byte only picks the words to try; WordMatches then checks each
    // phrase with its star form.
    const searchproc::SearchRequest &request = run.request;
    Outcome &out = run.out;
    const std::vector<Phrase> &phrases = out.phrases;
    const std::optional<Rarest> rarest = PickRarest(phrases, counts);
    struct Hit {
        // An index into texts, so that hits with the same wording share one copy.
        std::size_t text;
        int volume;
        std::int64_t offset;
    };
    std::vector<Hit> hits;
    std::vector<std::string> texts;
    run.progress(0);
    for (int v : Volumes(request)) {
        const std::string text = ReadVolume(request.searchFolder, request.collection, v);
        const auto size = static_cast<std::int64_t>(text.size());
        const std::vector<Stretch> stretches = Stretches(text);
        // The words in text order, and each stretch's place among them.
        std::vector<const Stretch *> words;
        std::vector<std::int64_t> wordNumber;
        for (const Stretch &s : stretches) {
            wordNumber.push_back(s.hasWord() ? static_cast<std::int64_t>(words.size()) : -1);
            // The pointers hold because stretches is complete and does not change while this
            // volume is scanned.
            if (s.hasWord())
                words.push_back(&s);
        }
        for (std::int64_t p = 0; rarest && p < size;) {
            const std::size_t found =
                text.find(static_cast<char>(rarest->ch), static_cast<std::size_t>(p));
            if (found == std::string::npos)
                break;
            const auto q = static_cast<std::int64_t>(found);
            // Split cuts at spaces alone, so a phrase may contain a tab. A tab lies in no stretch,
            // and the lookup below would give the wrong one or step before the first.
            if (Separator(rarest->ch)) { // no word holds a tab
                p = q + 1;
                continue;
            }
            // Finds the first stretch that begins after q and steps back one. With stretches
            // beginning at 0, 5 and 9, a q of 6 gives the one at 5.
            const auto holder = std::prev(
                std::upper_bound(stretches.begin(), stretches.end(), q,
                                 [](std::int64_t at, const Stretch &s) { return at < s.from; }));
            // Continues after the whole stretch, so a word with several rarest bytes is tried
            // once. It is set before the tests below, whose continue would otherwise repeat the
            // same find forever.
            p = holder->to + 1;
            const std::int64_t number =
                wordNumber[static_cast<std::size_t>(holder - stretches.begin())];
            if (number < 0)
                continue;
            // Phrase j stands on word first + j.
            const std::int64_t first = number - static_cast<std::int64_t>(rarest->phrase);
            // If the rarest byte belongs to phrase 1 and was found in word 7, two phrases cover
            // words 6 and 7. A run that would begin before the first word or end after the last is
            // passed over.
            const std::int64_t last = first + static_cast<std::int64_t>(phrases.size()) - 1;
            if (first < 0 || last >= static_cast<std::int64_t>(words.size()))
                continue;
            bool ok = true;
            for (std::size_t j = 0; ok && j < phrases.size(); ++j) {
                const Stretch &word = *words[static_cast<std::size_t>(first) + j];
                ok = WordMatches(text, word.first, word.last, phrases[j]);
            }
            if (ok) {
                const std::int64_t from = words[static_cast<std::size_t>(first)]->first;
                const std::int64_t to = words[static_cast<std::size_t>(last)]->last;
                std::string matched;
                for (std::int64_t i = from; i <= to; ++i) {
                    unsigned char c = Byte(text, i);
                    // Tabs must become spaces before the next test, which drops bytes below 14 and
                    // would drop them too. Losing the line breaks lets a match over two lines
                    // share its row with the same words on one line.
                    if (c == '\t')
                        c = ' ';
                    if (c < 14)
                        continue;
                    matched += static_cast<char>(c);
                }
                // Shortened before the comparison, so two matches that differ only after 255 bytes
                // fall in one row.
                if (matched.size() > TextBytes) {
                    matched.resize(TextBytes);
                    out.cut = true;
                }
                std::size_t index = 0;
                while (index < texts.size() && texts[index] != matched)
                    ++index;
                // Room for the hit is checked before a new text is added, so no text is left
                // without a hit. When the texts are full, hits on a known text are still kept.
                bool keep = hits.size() < HitCapacity;
                if (keep && index == texts.size()) {
                    if (texts.size() < TextCapacity)
                        texts.push_back(matched);
                    else
                        keep = false;
                }
                if (keep)
                    hits.push_back({index, v, from});
                else
                    out.cut = true;
            }
        }
        run.afterVolume(v);
    }
    out.tableBytes.clear();
    // Rows come in the order their texts were first found. One pass over the hits per text keeps
    // its records together and in volume order, which Browser needs to stop early.
    for (std::size_t w = 0; w < texts.size(); ++w) {
        Row row{texts[w], 0, static_cast<std::int64_t>(out.tableBytes.size())};
        for (const Hit &hit : hits) {
            if (hit.text == w) {
                AppendHit(out.tableBytes, hit.volume, hit.offset);
                ++row.count;
            }
        }
        out.rowsAdded.push_back(row);
    }
    run.progress(100);
}

// ---- the same-place search ------------------------------------------------------------------

void SamePlace(Run &run, const std::array<std::int32_t, 256> &counts) {
    // Finds places that hold all the phrases, in any order. The scan looks for the phrase with the
    // rarest byte, and the place around that match is then searched for each phrase. Star forms
    // play no part.
    const searchproc::SearchRequest &request = run.request;
    Outcome &out = run.out;
    const std::vector<Phrase> &phrases = out.phrases;
    const std::optional<Rarest> rarest = PickRarest(phrases, counts);
    std::int64_t records = 0;
    // Remembers the last record written, so that a place met twice is recorded once.
    int lastVolume = -1, lastNumber = -1;
    out.tableBytes.clear();
    run.progress(0);
    for (int v : Volumes(request)) {
        const std::string text = ReadVolume(request.searchFolder, request.collection, v);
        const std::vector<PlaceRecord> places =
            searchproc::ReadPlaceTable(request.searchFolder, request.collection, v);
        const auto size = static_cast<std::int64_t>(text.size());
        for (std::int64_t p = 0; rarest && p < size;) {
            const std::size_t found =
                text.find(static_cast<char>(rarest->ch), static_cast<std::size_t>(p));
            if (found == std::string::npos)
                break;
            const auto q = static_cast<std::int64_t>(found);
            const std::string &t = phrases[rarest->phrase].text;
            const std::optional<std::int64_t> s = CandidateStart(text, q, rarest->position, t);
            if (!s || !MatchAt(text, *s, t, size)) {
                p = q + 1;
                continue;
            }
            // The place is looked up by the start of the phrase, not by the rarest byte, which may
            // already lie in the next place.
            const std::optional<PlaceRecord> place = LookUpPlace(places, *s);
            if (!place) {
                p = q + 1;
                continue;
            }
            // A place table may claim bytes past the text; no byte there is taken.
            const std::int64_t end = std::min<std::int64_t>(place->end, size);
            // Takes the first occurrence of each phrase, in phrase order. A phrase that is not
            // found adds nothing, so a short list means the place does not qualify.
            std::vector<std::int32_t> offsets;
            for (const Phrase &phrase : phrases) {
                for (std::int64_t x = std::max<std::int64_t>(place->start, 0); x < end; ++x) {
                    // The first byte is tested here because MatchAt would pass over a CR at x and
                    // report a start two bytes too early.
                    if (text[static_cast<std::size_t>(x)] == phrase.text[0] &&
                        MatchAt(text, x, phrase.text, end)) {
                        offsets.push_back(static_cast<std::int32_t>(x));
                        break;
                    }
                }
            }
            if (offsets.size() == phrases.size() &&
                !(lastVolume == v && lastNumber == place->number)) {
                // Two bytes each for volume and place number, then four for each phrase's offset:
                // three phrases make a record of 16 bytes.
                PutU16(out.tableBytes, static_cast<unsigned>(v));
                PutU16(out.tableBytes, place->number);
                for (std::int32_t offset : offsets)
                    PutI32(out.tableBytes, offset);
                ++records;
                lastVolume = v;
                lastNumber = place->number;
            }
            // Resumes at the end of the place, since one record per place is enough. The q + 1
            // makes sure the scan moves on even when the place ends at or before q.
            p = std::max<std::int64_t>(place->end, q + 1);
        }
        run.afterVolume(v);
    }
    if (records > 0) {
        std::string joined;
        // The row's text is the stripped phrases joined by single spaces, and its count is a
        // number of places, not of occurrences.
        for (const Phrase &phrase : phrases)
            joined += (joined.empty() ? "" : " ") + phrase.text;
        out.rowsAdded.push_back({joined, records, 0});
    }
    run.progress(100);
}

} // namespace

// ---- public pieces --------------------------------------------------------------------------

std::string RefusedMessage() { return FromUtf8("ใช้กฎการค้นหาไม่ถูกต้อง."); }

// The query is put in as given and not converted, so it must already be in the same encoding as
// the message.
std::string NotFoundMessage(std::string_view query) {
    return FromUtf8("ไม่พบคำ") + " \"" + std::string(query) + "\"";
}

std::string VolumeLabel(Collection collection, int volume) {
    if (collection == Collection::Atthakatha)
        return std::to_string(volume);
    // Some books are divided into parts, so label and volume number drift apart: volume 33 is
    // "33.1" and volume 36 is "34". Volumes count from 1, hence the minus one below.
    static const char *const labels[] = {
        "1",    "2",    "3",    "4",    "5",    "6",    "7",    "8",    "9",   "10", "11",
        "12",   "13",   "14",   "15",   "16",   "17",   "18",   "19",   "20",  "21", "22",
        "23",   "24",   "25",   "26",   "27",   "28",   "29",   "30",   "31",  "32", "33.1",
        "33.2", "33.3", "34",   "35",   "36.1", "36.2", "37",   "38",   "39",  "40", "41",
        "42",   "43",   "44.1", "44.2", "44.3", "44.4", "45.1", "45.2", "45.3"};
    // Ties the list to the 53 volumes that LastVolume gives for this collection.
    static_assert(std::size(labels) == 53);
    return labels[volume - 1];
}

// Builds the full series for a scan of these volumes: 0, a value after each volume, then 100. For
// a single volume that is 0, 80, 100.
std::vector<int> ExpectedProgress(int firstVolume, int lastVolume) {
    std::vector<int> values{0};
    for (int v = firstVolume; v <= lastVolume; ++v)
        values.push_back(ProgressAfter(v, lastVolume, firstVolume == lastVolume));
    values.push_back(100);
    return values;
}

// A binary search, so the places must be sorted by offset. Both start and end count as inside.
std::optional<PlaceRecord> LookUpPlace(const std::vector<PlaceRecord> &places,
                                       std::int64_t offset) {
    // Signed bounds let hi fall to -1, which ends the loop for an empty table or an offset before
    // the first place.
    std::int64_t lo = 0, hi = static_cast<std::int64_t>(places.size()) - 1;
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

// Unpacks the volume's text from the collection's archive on each call and keeps no copy, so
// callers should hold on to the result.
std::string ReadVolume(const std::string &searchFolder, Collection collection, int volume) {
    std::string text;
    uunpak::UnpakMember(Path(searchFolder, canon::ArchiveName(collection, canon::Kind::Text)),
                        canon::MemberName(collection, canon::Kind::Text, volume), text);
    return text;
}

// Stretches a span counted in phrase bytes over the line breaks in the text. In "ab\r\ncd" a span
// of 4 from 0 meets one CR and grows to 6. Breaks are counted within the original length only.
MarkSpan OverLineBreaks(std::string_view text, MarkSpan span) {
    const auto size = static_cast<std::int64_t>(text.size());
    std::int64_t breaks = 0;
    for (std::int64_t i = span.start; i < span.start + span.length && i < size; ++i)
        breaks += text[static_cast<std::size_t>(i)] == '\r';
    // Ends the span at the end of the text, and gives length 0 when it starts beyond that.
    span.length = std::min(span.length + 2 * breaks, std::max<std::int64_t>(size - span.start, 0));
    return span;
}

Outcome Search(const searchproc::SearchRequest &request) {
    Outcome out;
    const std::string trimmed = Trim(request.query);
    const std::vector<std::string> split = Split(trimmed);
    // Comes before the phrases are classified, and returns with a flag but no message. The length
    // is measured after trimming.
    if (trimmed.size() > QueryBytes || split.size() > PhraseSlots) {
        out.refusedByLimits = true;
        return out;
    }
    for (const std::string &typed : split) {
        const PhraseForm form = Classify(typed);
        out.phrases.push_back({Strip(typed, form), form});
    }
    if (!Valid(out.phrases, request.searchTogether, request.resultsViewOpen)) {
        out.message = RefusedMessage();
        return out;
    }

    Run run{request, out};
    const std::array<std::int32_t, 256> counts =
        searchproc::ReadCharacterCounts(request.searchFolder, request.collection);
    if (out.phrases.size() == 1) {
        out.mode = SearchMode::Single;
        WordIndexLookUp(run);
        // The scan through the texts is the fallback for when no listed word has hits; any row
        // from the index is enough to skip it.
        if (out.rowsAdded.empty())
            FullScan(run, counts);
    } else if (request.searchTogether) {
        out.mode = SearchMode::SamePlace;
        out.tableWritten = true;
        SamePlace(run, counts);
    } else {
        out.mode = SearchMode::Adjacent;
        out.tableWritten = true;
        Adjacent(run, counts);
    }

    // rowsAdded keeps the order of finding and rows is sorted by byte value. Each row carries its
    // own start, so the table need not be reordered.
    out.rows = out.rowsAdded;
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const Row &x, const Row &y) { return x.text < y.text; });
    if (out.rowsAdded.empty()) {
        out.kind = Outcome::Kind::NothingFound;
        // Quotes the query as it was typed, not the trimmed text.
        out.message = NotFoundMessage(request.query);
    } else {
        out.kind = Outcome::Kind::Found;
    }
    return out;
}

// ---- browsing -------------------------------------------------------------------------------

Browser::Browser(const Outcome &outcome, std::string searchFolder, Collection collection)
    : m_outcome(outcome), m_searchFolder(std::move(searchFolder)), m_collection(collection) {}

// Follows the two layouts the searches write: for same-place results with two phrases 4 + 8 = 12
// bytes, otherwise 6.
std::size_t Browser::recordBytes() const {
    return samePlace() ? 4 + 4 * m_outcome.phrases.size() : 6;
}

std::int64_t Browser::recordCount() const {
    return static_cast<std::int64_t>(m_outcome.tableBytes.size() / recordBytes());
}

// Reads one record without a range check, so the index must be below recordCount. Only same-place
// records carry a place number; the others hold a single offset.
Browser::Record Browser::record(std::int64_t index) const {
    const std::string_view bytes = m_outcome.tableBytes;
    const std::size_t at = static_cast<std::size_t>(index) * recordBytes();
    Record r;
    r.volume = static_cast<int>(GetU16(bytes, at));
    if (samePlace()) {
        r.number = static_cast<int>(GetU16(bytes, at + 2));
        for (std::size_t j = 0; j < m_outcome.phrases.size(); ++j)
            r.offsets.push_back(GetI32(bytes, at + 4 + 4 * j));
    } else {
        r.offsets.push_back(GetI32(bytes, at + 2));
    }
    return r;
}

std::optional<int> Browser::placeNumberOf(int volume, std::int32_t offset) {
    // The place table of one volume is kept, so a run of hits in the same volume reads the file
    // once.
    if (volume != m_placesVolume) {
        m_places = searchproc::ReadPlaceTable(m_searchFolder, m_collection, volume);
        m_placesVolume = volume;
    }
    const std::optional<PlaceRecord> place = LookUpPlace(m_places, offset);
    if (!place)
        return std::nullopt;
    return place->number;
}

// The row is an index into the sorted rows. It is remembered as the current word, which
// TallyPlaces, FirstHitInPlace and MarkHits then use.
std::vector<VolumeTally> Browser::TallyVolumes(int row) {
    m_currentWord = row;
    const int last = LastVolume(m_collection);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(last) + 1, 0);
    const Row &r = m_outcome.rows[static_cast<std::size_t>(row)];
    // Turns the byte offset into a record number: with 6-byte records a start of 24 is record 4.
    const std::int64_t first = r.start / static_cast<std::int64_t>(recordBytes());
    for (std::int64_t i = 0; i < r.count; ++i) {
        const int volume = record(first + i).volume;
        // Keeps a volume number from outside the collection from indexing past the counts. The
        // extra slot lets volumes index from 1.
        if (volume >= 1 && volume <= last)
            ++counts[static_cast<std::size_t>(volume)];
    }
    std::vector<VolumeTally> tally;
    for (int v = 1; v <= last; ++v) {
        if (counts[static_cast<std::size_t>(v)] > 0)
            tally.push_back({v, VolumeLabel(m_collection, v), counts[static_cast<std::size_t>(v)]});
    }
    return tally;
}

std::vector<PlaceTally> Browser::TallyPlaces(int volume) {
    m_currentVolume = volume;
    std::vector<std::int64_t> counts(PlaceSlots, 0);
    const Row &r = m_outcome.rows[static_cast<std::size_t>(m_currentWord)];
    const std::int64_t first = r.start / static_cast<std::int64_t>(recordBytes());
    for (std::int64_t i = 0; i < r.count; ++i) {
        const Record rec = record(first + i);
        // Stopping here is right because a row's records stand in rising volume order.
        if (rec.volume > volume)
            break;
        if (rec.volume != volume)
            continue;
        std::optional<int> number;
        if (samePlace())
            number = rec.number;
        else
            number = placeNumberOf(volume, rec.offsets[0]);
        // A hit that lies in no place, or whose number is beyond the slots, is left out of the
        // tally.
        if (number && *number < PlaceSlots)
            ++counts[static_cast<std::size_t>(*number)];
    }
    std::vector<PlaceTally> tally;
    for (int place = 0; place < PlaceSlots; ++place) {
        if (counts[static_cast<std::size_t>(place)] > 0)
            tally.push_back({place, counts[static_cast<std::size_t>(place)]});
    }
    return tally;
}

std::optional<std::int32_t> Browser::FirstHitInPlace() {
    if (samePlace()) {
        // Same-place results have a single row, so the whole table is searched. The offset
        // returned is that of the first phrase.
        for (std::int64_t i = 0; i < recordCount(); ++i) {
            const Record rec = record(i);
            if (rec.volume == m_currentVolume && rec.number == m_currentPlace) {
                m_currentRecord = i;
                return rec.offsets[0];
            }
        }
        return std::nullopt;
    }
    const Row &r = m_outcome.rows[static_cast<std::size_t>(m_currentWord)];
    const std::int64_t first = r.start / 6;
    // Stays within the current word's records. If none fits, the current record is left as it was.
    for (std::int64_t i = first; i < first + r.count; ++i) {
        const Record rec = record(i);
        if (rec.volume != m_currentVolume)
            continue;
        const std::optional<int> number = placeNumberOf(rec.volume, rec.offsets[0]);
        if (number && *number == m_currentPlace) {
            m_currentRecord = i;
            return rec.offsets[0];
        }
    }
    return std::nullopt;
}

// Steps one record through the table and returns its offset, or -1 when that record is in another
// volume, after stepping back so the position is kept. At the end of the table the step is held at
// the last record. FirstHitInPlace must have set the position.
std::int32_t Browser::NextHit() {
    const std::int64_t n = recordCount();
    m_currentRecord = std::min(m_currentRecord + 1, n - 1);
    const Record rec = record(m_currentRecord);
    if (rec.volume == m_currentVolume)
        return rec.offsets[0];
    m_currentRecord -= 1;
    return -1;
}

std::int32_t Browser::PreviousHit() {
    // Held at the first record, so going back from there gives that record again.
    m_currentRecord = std::max<std::int64_t>(m_currentRecord - 1, 0);
    const Record rec = record(m_currentRecord);
    if (rec.volume == m_currentVolume)
        return rec.offsets[0];
    m_currentRecord += 1;
    return -1;
}

// Marks the hits of the whole current volume, not just those of the current place. Lengths are
// those of the phrase or row text, without line breaks; OverLineBreaks can widen them to fit the
// text.
std::vector<MarkSpan> Browser::MarkHits() {
    std::vector<MarkSpan> spans;
    if (samePlace()) {
        for (std::int64_t i = 0; i < recordCount(); ++i) {
            const Record rec = record(i);
            if (rec.volume > m_currentVolume)
                break;
            if (rec.volume != m_currentVolume)
                continue;
            // Each phrase has its own offset in the record and gets its own span, in phrase order.
            for (std::size_t j = 0; j < m_outcome.phrases.size(); ++j)
                spans.push_back(
                    {rec.offsets[j], static_cast<std::int64_t>(m_outcome.phrases[j].text.size())});
        }
        return spans;
    }
    const Row &r = m_outcome.rows[static_cast<std::size_t>(m_currentWord)];
    const std::int64_t first = r.start / 6;
    for (std::int64_t i = first; i < first + r.count; ++i) {
        const Record rec = record(i);
        if (rec.volume > m_currentVolume)
            break;
        if (rec.volume == m_currentVolume)
            spans.push_back({rec.offsets[0], static_cast<std::int64_t>(r.text.size())});
    }
    return spans;
}

} // namespace palora::reference
