#include "writer/palithai.h"

#include "core/data/cp874.h"
#include "core/data/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace palora::writer::pali {

namespace {

enum class Kind { Consonant, Vowel, PreVowel, Niggahita, Digit, Sign };

struct Letter {
    std::u32string_view roman; // small letters
    char32_t thai;             // 0 for the inherent a
    Kind kind;
};

constexpr char32_t Phinthu = 0x0E3A;
constexpr char32_t VowelCarrier = 0x0E2D; // อ

// The one table: every Pali letter, digit and sign with its Thai form.
constexpr Letter Letters[] = {
    {U"k", 0x0E01, Kind::Consonant},  {U"kh", 0x0E02, Kind::Consonant},
    {U"g", 0x0E04, Kind::Consonant},  {U"gh", 0x0E06, Kind::Consonant},
    {U"ṅ", 0x0E07, Kind::Consonant},  {U"c", 0x0E08, Kind::Consonant},
    {U"ch", 0x0E09, Kind::Consonant}, {U"j", 0x0E0A, Kind::Consonant},
    {U"jh", 0x0E0C, Kind::Consonant}, {U"ñ", 0x0E0D, Kind::Consonant},
    {U"ṭ", 0x0E0F, Kind::Consonant},  {U"ṭh", 0x0E10, Kind::Consonant},
    {U"ḍ", 0x0E11, Kind::Consonant},  {U"ḍh", 0x0E12, Kind::Consonant},
    {U"ṇ", 0x0E13, Kind::Consonant},  {U"t", 0x0E15, Kind::Consonant},
    {U"th", 0x0E16, Kind::Consonant}, {U"d", 0x0E17, Kind::Consonant},
    {U"dh", 0x0E18, Kind::Consonant}, {U"n", 0x0E19, Kind::Consonant},
    {U"p", 0x0E1B, Kind::Consonant},  {U"ph", 0x0E1C, Kind::Consonant},
    {U"b", 0x0E1E, Kind::Consonant},  {U"bh", 0x0E20, Kind::Consonant},
    {U"m", 0x0E21, Kind::Consonant},  {U"y", 0x0E22, Kind::Consonant},
    {U"r", 0x0E23, Kind::Consonant},  {U"l", 0x0E25, Kind::Consonant},
    {U"v", 0x0E27, Kind::Consonant},  {U"s", 0x0E2A, Kind::Consonant},
    {U"h", 0x0E2B, Kind::Consonant},  {U"ḷ", 0x0E2C, Kind::Consonant},
    {U"a", 0, Kind::Vowel},           {U"ā", 0x0E32, Kind::Vowel},
    {U"i", 0x0E34, Kind::Vowel},      {U"ī", 0x0E35, Kind::Vowel},
    {U"u", 0x0E38, Kind::Vowel},      {U"ū", 0x0E39, Kind::Vowel},
    {U"e", 0x0E40, Kind::PreVowel},   {U"o", 0x0E42, Kind::PreVowel},
    {U"ṃ", 0x0E4D, Kind::Niggahita},  {U"0", 0x0E50, Kind::Digit},
    {U"1", 0x0E51, Kind::Digit},      {U"2", 0x0E52, Kind::Digit},
    {U"3", 0x0E53, Kind::Digit},      {U"4", 0x0E54, Kind::Digit},
    {U"5", 0x0E55, Kind::Digit},      {U"6", 0x0E56, Kind::Digit},
    {U"7", 0x0E57, Kind::Digit},      {U"8", 0x0E58, Kind::Digit},
    {U"9", 0x0E59, Kind::Digit},      {U"§", 0x0E4F, Kind::Sign},
};

constexpr int LetterCount = static_cast<int>(std::size(Letters));

// Capitals of the letters in the table, with their small letters.
constexpr std::pair<char32_t, char32_t> Capitals[] = {
    {0x00D1, 0x00F1}, {0x0100, 0x0101}, {0x012A, 0x012B}, {0x016A, 0x016B}, {0x1E0C, 0x1E0D},
    {0x1E36, 0x1E37}, {0x1E42, 0x1E43}, {0x1E44, 0x1E45}, {0x1E46, 0x1E47}, {0x1E6C, 0x1E6D},
};

// Lookups built from the table once: a single Roman letter, its aspirate (letter + h), and the
// Thai character back to its row.
struct Index {
    std::array<int, 128> ascii{};
    std::array<int, 128> asciiAnyCase{}; // capitals read as their small letters
    std::array<std::pair<char32_t, int>, 16> other{};
    int otherCount = 0;
    std::array<int, LetterCount> aspirate{};
    std::array<int, 0x80> thai{};

    Index() {
        ascii.fill(-1);
        asciiAnyCase.fill(-1);
        aspirate.fill(-1);
        thai.fill(-1);
        for (int i = 0; i < LetterCount; ++i) {
            const Letter &letter = Letters[i];
            if (letter.thai != 0)
                thai[letter.thai - 0x0E00] = i;
            if (letter.roman.size() == 2) {
                aspirate[single(letter.roman[0])] = i;
                continue;
            }
            const char32_t cp = letter.roman[0];
            if (cp < 128) {
                ascii[cp] = i;
                if (cp >= 'a' && cp <= 'z')
                    asciiAnyCase[cp - 32] = i;
                asciiAnyCase[cp] = i;
            } else {
                other[otherCount++] = {cp, i};
            }
        }
    }

    int single(char32_t cp) const {
        if (cp < 128)
            return ascii[cp];
        for (int i = 0; i < otherCount; ++i) {
            if (other[i].first == cp)
                return other[i].second;
        }
        return -1;
    }

    int fromThai(char32_t cp) const { return cp >= 0x0E00 && cp < 0x0E80 ? thai[cp - 0x0E00] : -1; }
};

const Index &TheIndex() {
    static const Index index;
    return index;
}

char32_t Lower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z')
        return TheIndex().single(cp + 32) >= 0 ? cp + 32 : cp;
    if (cp < 0xC0)
        return cp;
    for (const auto &[capital, small] : Capitals) {
        if (cp == capital)
            return small;
    }
    return cp;
}

bool IsConsonant(int letter) { return letter >= 0 && Letters[letter].kind == Kind::Consonant; }

constexpr std::uint8_t PhinthuOffset = Phinthu - 0x0E00;
constexpr std::uint8_t CarrierOffset = VowelCarrier - 0x0E00;

constexpr char Windows874(std::uint8_t offset) { return static_cast<char>(0xA0 + offset); }
constexpr char PhinthuByte = Windows874(PhinthuOffset);

// A Thai consonant in Windows-874 (ก to ฮ).
bool IsConsonantByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0xA1 && byte <= 0xCE;
}

// The transliteration is a machine over the letters: its state is what the word written so far
// leaves open (a consonant waiting for its vowel, the cluster it ends), and each step writes at
// most three bytes. The steps are worked out once from the table of letters, so that a letter
// costs a lookup and a store rather than a chain of branches: the canon has 60 million of them.
//
// A consonant waits for what follows: a vowel sign after it, or phinthu when another consonant
// comes, or h that makes it an aspirate. A cluster's consonants but its last are written bare
// at once; e or o is put in before the whole cluster at the start of a word (เทฺว), else before
// its last consonant (ภิกฺขเว).
namespace machine {

// What the steps read: a row of the table of letters, or one of these.
constexpr int Space = LetterCount;      // folded into one when the writer folds spaces
constexpr int Other = LetterCount + 1;  // an ASCII character that is not a letter: passes
constexpr int Silent = LetterCount + 2; // a character the slow path writes: ends the word
constexpr int Symbols = LetterCount + 3;

// The states: outside a word, just after a space (where another is dropped), inside a word with
// no consonant waiting, and a consonant waiting alone or at the end of a longer cluster, with
// whether the cluster began the word.
constexpr int Outside = 0;
constexpr int AfterSpace = 1;
constexpr int InWord = 2;
constexpr int Consonants = static_cast<int>(
    std::count_if(std::begin(Letters), std::end(Letters),
                  [](const Letter &letter) { return letter.kind == Kind::Consonant; }));
constexpr int Clusters = 3;
constexpr int States = Clusters + 2 * Consonants * 2;

constexpr int ClusterState(bool alone, int consonant, bool startsWord) {
    return Clusters + (alone ? 0 : 2 * Consonants) + 2 * consonant + (startsWord ? 1 : 0);
}

// A step: up to three bytes to write, how many, what else to do, and the next state's row.
using Step = std::uint64_t;
constexpr Step Special = Step(1) << 24; // one of these, rare enough for a branch:
constexpr Step Raw = Step(1) << 25;     // the character read follows the bytes
constexpr Step Before = Step(1) << 26;  // e or o goes in before the cluster
constexpr Step LengthShift = 32;
constexpr Step NextShift = 48;

struct Table {
    std::array<Step, States * Symbols> steps{};
    std::array<std::uint8_t, 128> ascii{};        // ASCII byte to symbol, any case
    std::array<std::uint8_t, 0x180> latin{};      // U+0000 to U+017F: a letter, or Other
    std::array<std::uint8_t, 0x80> extended{};    // U+1E00 to U+1E7F
    std::array<std::uint8_t, 0x40> punctuation{}; // U+2000 to U+203F in Windows-874; 0: none

    Table() {
        const Index &index = TheIndex();
        std::array<int, LetterCount> consonantOf{};
        std::array<int, Consonants> letterOf{};
        int consonants = 0;
        for (int i = 0; i < LetterCount; ++i) {
            consonantOf[i] = -1;
            if (Letters[i].kind == Kind::Consonant) {
                letterOf[consonants] = i;
                consonantOf[i] = consonants++;
            }
        }
        auto thai = [](int letter) {
            return static_cast<std::uint8_t>(Letters[letter].thai - 0x0E00);
        };
        for (int state = 0; state < States; ++state) {
            const bool waiting = state >= Clusters;
            const bool alone = waiting && state < Clusters + 2 * Consonants;
            const int consonant = waiting ? (state - Clusters) % (2 * Consonants) / 2 : 0;
            const bool startsWord = waiting && (state - Clusters) % 2 == 1;
            const bool inWord = waiting || state == InWord;
            const std::uint8_t last = waiting ? thai(letterOf[consonant]) : 0;
            for (int symbol = 0; symbol < Symbols; ++symbol) {
                std::uint8_t bytes[3] = {};
                int length = 0;
                Step flags = 0;
                int next = Outside;
                auto write = [&](std::uint8_t offset) { bytes[length++] = Windows874(offset); };
                auto flush = [&] {
                    if (waiting) {
                        write(last);
                        write(PhinthuOffset);
                    }
                };
                const Kind kind = symbol < LetterCount ? Letters[symbol].kind : Kind::Sign;
                if (symbol == Space) {
                    if (state == AfterSpace) {
                        next = AfterSpace;
                    } else {
                        flush();
                        bytes[length++] = ' ';
                        next = AfterSpace;
                    }
                } else if (symbol == Other || symbol == Silent) {
                    flush();
                    flags = symbol == Other ? Special | Raw : 0;
                } else if (kind == Kind::Consonant) {
                    const int aspirate = index.aspirate[letterOf[consonant]];
                    if (waiting && symbol == index.ascii['h'] && aspirate >= 0) {
                        next = ClusterState(alone, consonantOf[aspirate], startsWord);
                    } else if (!waiting) {
                        next = ClusterState(true, consonantOf[symbol], !inWord);
                    } else {
                        flush();
                        next = ClusterState(false, consonantOf[symbol], startsWord);
                    }
                } else if (kind == Kind::Vowel) {
                    write(waiting ? last : CarrierOffset);
                    if (Letters[symbol].thai != 0)
                        write(thai(symbol));
                    next = InWord;
                } else if (kind == Kind::PreVowel) {
                    if (!waiting) {
                        write(thai(symbol));
                        write(CarrierOffset);
                    } else if (!alone && startsWord) {
                        write(last); // the vowel goes in before the cluster afterwards
                        flags = Special | Before;
                    } else {
                        write(thai(symbol));
                        write(last);
                    }
                    next = InWord;
                } else if (kind == Kind::Niggahita) {
                    flush();
                    write(thai(symbol));
                    next = InWord;
                } else { // a digit or a sign: not a letter of a word
                    flush();
                    write(thai(symbol));
                }
                steps[std::size_t(state * Symbols + symbol)] =
                    Step(bytes[0]) | Step(bytes[1]) << 8 | Step(bytes[2]) << 16 | flags |
                    Step(length) << LengthShift | Step(next * Symbols) << NextShift;
            }
        }
        latin.fill(Other);
        extended.fill(Other);
        auto set = [&](char32_t cp, int letter) {
            const auto symbol = static_cast<std::uint8_t>(letter >= 0 ? letter : Other);
            if (cp < latin.size())
                latin[cp] = symbol;
            else if (cp >= 0x1E00 && cp < 0x1E80)
                extended[cp - 0x1E00] = symbol;
        };
        for (char32_t cp = 0; cp < 0x80; ++cp)
            set(cp, index.asciiAnyCase[cp]);
        for (int i = 0; i < index.otherCount; ++i)
            set(index.other[i].first, index.other[i].second);
        for (const auto &[capital, small] : Capitals)
            set(capital, index.single(small));
        for (int b = 0; b < 0x80; ++b)
            ascii[b] = latin[b];
        for (char c : {' ', '\t', '\r', '\n'})
            ascii[static_cast<unsigned char>(c)] = Space;
        for (char32_t cp = 0x2000; cp < 0x2040; ++cp)
            punctuation[cp - 0x2000] = cp874::FromUnicode(cp).value_or(0);
    }
};

const Table &TheTable() {
    static const Table table;
    return table;
}

} // namespace machine

// Where the writer appends: `text` is kept longer than what is written, so that a piece does
// not resize it; `used` bytes of it hold the text. `state` is what the word written so far
// leaves open, carried from one piece to the next.
struct Output {
    std::string *text;
    std::size_t used;
    std::size_t start; // where the text began
    std::size_t state;
    // Characters Windows-874 cannot hold: escaped and counted, or (when this is set) kept aside
    // in order, a byte 0xFF holding each one's place.
    std::map<char32_t, std::size_t> *escaped = nullptr;
    std::vector<std::string_view> *kept = nullptr;
};

// A character that is not a letter and not ASCII, as it is in Windows-874, or kept aside, or
// escaped.
[[gnu::noinline]] char *PutOther(char *out, const unsigned char *bytes, std::size_t length,
                                 const Output &output) {
    char32_t cp = 0;
    const std::string_view sequence(reinterpret_cast<const char *>(bytes), length);
    if (utf8::Decode(sequence, 0, cp) != length)
        cp = 0xFFFD;
    if (const auto byte = cp874::FromUnicode(cp)) {
        *out++ = static_cast<char>(*byte);
        return out;
    }
    if (output.kept != nullptr) {
        output.kept->push_back(sequence);
        *out++ = static_cast<char>(0xFF); // a byte Windows-874 leaves undefined
        return out;
    }
    const std::string name = "{" + utf8::CodePointName(cp) + "}";
    ++(*output.escaped)[cp];
    return std::copy(name.begin(), name.end(), out);
}

// The most a Roman byte takes: two Thai characters (a bare consonant, a vowel on อ); an escape
// takes eight for a byte that is not UTF-8 and at most ten for a character of two bytes or more.
constexpr std::size_t Widest = 8;

// Room in the output for `roman`, and for the four bytes a step stores.
void MakeRoom(Output &output, std::string_view roman) {
    const std::size_t needed = output.used + Widest * roman.size() + 16;
    if (output.text->size() < needed)
        output.text->resize(std::max(output.text->size() * 2, needed));
}

// A run of Roman text being written: where it is read and written, and the state its words
// leave. The writing position and the state are local to the writer, so that they stay in
// registers while bytes are stored.
struct Lane {
    const unsigned char *at;
    const unsigned char *stop;
    char *out;
    char *floor; // where the run's output begins: a cluster is not looked for before it
    std::size_t state;
};

// One letter, or one other character, of the lane.
template <bool fold>
[[gnu::always_inline]] inline void Advance(Lane &lane, const machine::Table &table,
                                           const Output &output) {
    using namespace machine;
    const unsigned char byte = *lane.at++;
    std::size_t symbol;
    if (byte < 0x80) [[likely]] {
        symbol = table.ascii[byte];
        if constexpr (!fold)
            symbol = symbol == Space ? Other : symbol;
    } else {
        // The letters' own forms are read here; anything else goes the long way.
        const unsigned char *const at = lane.at;
        const std::size_t left = std::size_t(lane.stop - at);
        symbol = Other;
        if (byte >= 0xC2 && byte < 0xC6 && left >= 1 && (at[0] & 0xC0) == 0x80) {
            symbol = table.latin[std::size_t(byte & 0x1F) << 6 | (at[0] & 0x3F)];
            lane.at += symbol != Other ? 1 : 0;
        } else if (byte == 0xE1 && left >= 2 && (at[0] == 0xB8 || at[0] == 0xB9) &&
                   (at[1] & 0xC0) == 0x80) {
            symbol = table.extended[std::size_t(at[0] & 1) << 6 | (at[1] & 0x3F)];
            lane.at += symbol != Other ? 2 : 0;
        }
        if (symbol == Other) {
            // Not a letter: the word ends, and the character is written as it is.
            const Step step = table.steps[lane.state + Silent];
            std::memcpy(lane.out, &step, 4);
            lane.out += static_cast<std::uint8_t>(step >> LengthShift);
            lane.state = step >> NextShift;
            std::uint8_t known = 0;
            if (byte == 0xE2 && left >= 2 && at[0] == 0x80 && (at[1] & 0xC0) == 0x80)
                known = table.punctuation[at[1] & 0x3F];
            if (known != 0) {
                *lane.out++ = static_cast<char>(known);
                lane.at += 2;
                return;
            }
            char32_t cp = 0;
            const std::string_view rest(reinterpret_cast<const char *>(at - 1), left + 1);
            const std::size_t length = std::max<std::size_t>(utf8::Decode(rest, 0, cp), 1);
            lane.out = PutOther(lane.out, at - 1, length, output);
            lane.at += length - 1;
            return;
        }
    }
    const Step step = table.steps[lane.state + symbol];
    std::memcpy(lane.out, &step, 4);
    lane.out += static_cast<std::uint8_t>(step >> LengthShift);
    lane.state = step >> NextShift;
    if (step & Special) [[unlikely]] {
        if (step & Raw) {
            *lane.out++ = static_cast<char>(byte);
        } else {
            // The cluster's last consonant is written: e or o goes in before its first, past
            // the bare consonants before it (the word began with the cluster).
            char *cluster = lane.out - 1;
            while (cluster >= lane.floor + 2 && cluster[-1] == PhinthuByte &&
                   IsConsonantByte(cluster[-2]))
                cluster -= 2;
            std::memmove(cluster + 1, cluster, std::size_t(lane.out - cluster));
            *cluster = Windows874(static_cast<std::uint8_t>(Letters[symbol].thai - 0x0E00));
            ++lane.out;
        }
    }
}

// Roman to Thai in Windows-874, appended to the output, in pieces: the word being written
// carries over from one piece to the next.
template <bool fold> void Write(Output &output, std::string_view roman) {
    using namespace machine;
    const Table &table = TheTable();
    MakeRoom(output, roman);
    char *const base = output.text->data();
    const auto *const first = reinterpret_cast<const unsigned char *>(roman.data());
    Lane one{first, first + roman.size(), base + output.used, base + output.start, output.state};
    // Each step waits for the state the step before leaves. A longer piece is cut after a
    // space near its middle, where every state leads to the same one, and its halves are
    // written side by side, the second a little further on, then moved up to the first.
    const void *space = nullptr;
    if constexpr (fold) {
        const std::size_t middle = roman.size() / 2;
        if (roman.size() >= 32)
            space = std::memchr(roman.data() + middle, ' ', roman.size() - middle - 1);
    }
    if (space != nullptr) {
        const std::size_t split = std::size_t(static_cast<const char *>(space) - roman.data()) + 1;
        char *const second = one.out + Widest * split + 8;
        Lane two{first + split, one.stop, second, second, std::size_t(AfterSpace) * Symbols};
        one.stop = first + split;
        while (one.at < one.stop && two.at < two.stop) {
            Advance<fold>(one, table, output);
            Advance<fold>(two, table, output);
        }
        while (one.at < one.stop)
            Advance<fold>(one, table, output);
        while (two.at < two.stop)
            Advance<fold>(two, table, output);
        const std::size_t written = std::size_t(two.out - second);
        std::memmove(one.out, second, written);
        one.out += written;
        one.state = two.state;
    } else {
        while (one.at < one.stop)
            Advance<fold>(one, table, output);
    }
    output.used = std::size_t(one.out - base);
    output.state = one.state;
}

// Ends the text: the last consonant waiting is written.
void Close(Output &output) {
    MakeRoom(output, {});
    const machine::Step step = machine::TheTable().steps[output.state + machine::Silent];
    std::memcpy(output.text->data() + output.used, &step, 4);
    output.used += static_cast<std::uint8_t>(step >> machine::LengthShift);
    output.state = machine::Outside;
}

// The whole text at once, spaces as they are, in Windows-874 (or UTF-8, with the characters
// Windows-874 cannot hold as they came); each anchor is resolved where its text starts.
void Transliterate(std::string &text, std::string_view roman, std::vector<std::size_t> *anchors,
                   std::map<char32_t, std::size_t> *escaped, bool utf8) {
    std::string windows874;
    std::vector<std::string_view> kept;
    const std::size_t start = utf8 ? 0 : text.size();
    Output output{utf8 ? &windows874 : &text, start,   start,
                  machine::Outside,           escaped, utf8 ? &kept : nullptr};
    std::size_t from = 0;
    std::size_t resolved = 0;
    if (anchors != nullptr) {
        for (; resolved < anchors->size() && (*anchors)[resolved] < roman.size(); ++resolved) {
            const std::size_t anchor = std::max((*anchors)[resolved], from);
            Write<false>(output, roman.substr(from, anchor - from));
            from = anchor;
            (*anchors)[resolved] = output.used;
        }
    }
    Write<false>(output, roman.substr(from));
    Close(output);
    if (anchors != nullptr) {
        for (; resolved < anchors->size(); ++resolved)
            (*anchors)[resolved] = output.used;
    }
    output.text->resize(output.used);
    if (!utf8)
        return;
    // To UTF-8, the anchors moving with their text.
    std::size_t next = 0;
    std::size_t keptAt = 0;
    for (std::size_t i = start; i <= windows874.size(); ++i) {
        for (; anchors != nullptr && next < anchors->size() && (*anchors)[next] == i; ++next)
            (*anchors)[next] = text.size();
        if (i == windows874.size())
            break;
        if (static_cast<unsigned char>(windows874[i]) == 0xFF && keptAt < kept.size())
            text += kept[keptAt++];
        else
            cp874::AppendUtf8(text, std::string_view(windows874).substr(i, 1));
    }
}

} // namespace

std::string LowerRoman(std::string_view roman) {
    std::string out;
    out.reserve(roman.size());
    for (std::size_t at = 0; at < roman.size();) {
        char32_t cp = 0;
        const std::size_t length = utf8::Decode(roman, at, cp);
        if (length == 0) {
            out += roman[at++];
            continue;
        }
        const char32_t lower = Lower(cp);
        if (lower == cp)
            out.append(roman.substr(at, length));
        else
            utf8::Append(out, lower);
        at += length;
    }
    return out;
}

std::string RomanToThai(std::string_view roman, std::vector<std::size_t> *anchors) {
    std::string out;
    Transliterate(out, roman, anchors, nullptr, true);
    return out;
}

void AppendWindows874(std::string &out, std::string_view roman, std::vector<std::size_t> *anchors,
                      std::map<char32_t, std::size_t> &escaped) {
    Transliterate(out, roman, anchors, &escaped, false);
}

void Windows874Stream::begin() {
    m_start = m_used;
    m_state = std::size_t(machine::AfterSpace) * machine::Symbols; // leading spaces are dropped
}

void Windows874Stream::write(std::string_view roman) {
    Output output{m_text, m_used, m_start, m_state, m_escaped};
    Write<true>(output, roman);
    m_used = output.used;
    m_state = output.state;
}

bool Windows874Stream::dropSpace() {
    // A space is written only as the step into AfterSpace, and is the last byte then.
    if (m_state != std::size_t(machine::AfterSpace) * machine::Symbols || m_used == m_start)
        return false;
    --m_used;
    m_state = std::size_t(machine::Outside) * machine::Symbols;
    return true;
}

std::string_view Windows874Stream::finish(std::span<std::size_t> marks) {
    // Marks taken after the last letter, among the spaces that end the text or at its very end,
    // go to the end of the text.
    const bool endsInSpace =
        m_state == std::size_t(machine::AfterSpace) * machine::Symbols && m_used > m_start;
    std::size_t tail = m_used;
    if (endsInSpace) {
        // The space, after the consonant it wrote bare when one was waiting.
        tail = m_used - 1;
        if (tail - m_start >= 2 && (*m_text)[tail - 1] == PhinthuByte &&
            IsConsonantByte((*m_text)[tail - 2]))
            tail -= 2;
    }
    tail -= m_start;
    Output output{m_text, m_used, m_start, m_state, m_escaped};
    Close(output);
    m_used = output.used;
    m_state = output.state;
    if (endsInSpace)
        --m_used;
    for (std::size_t &mark : marks) {
        if (mark >= tail)
            mark = m_used - m_start;
    }
    return std::string_view(*m_text).substr(m_start, m_used - m_start);
}

std::string ThaiToRoman(std::string_view thai) {
    const Index &index = TheIndex();
    std::vector<char32_t> cps;
    cps.reserve(thai.size());
    for (std::size_t at = 0; at < thai.size();) {
        char32_t cp = 0;
        const std::size_t length = utf8::Decode(thai, at, cp);
        if (length == 0) {
            cps.push_back(0xFFFD);
            ++at;
            continue;
        }
        cps.push_back(cp);
        at += length;
    }
    auto roman = [&](int letter, std::string &out) {
        for (char32_t cp : Letters[letter].roman)
            utf8::Append(out, cp);
    };
    auto letterAt = [&](std::size_t i) { return i < cps.size() ? index.fromThai(cps[i]) : -1; };
    auto isVowelSign = [&](std::size_t i) {
        const int letter = letterAt(i);
        return letter >= 0 && Letters[letter].kind == Kind::Vowel;
    };
    std::string out;
    out.reserve(thai.size());
    for (std::size_t i = 0; i < cps.size();) {
        const char32_t cp = cps[i];
        const int letter = letterAt(i);
        if (letter >= 0 && Letters[letter].kind == Kind::PreVowel) {
            std::size_t j = i + 1;
            if (j < cps.size() && cps[j] == VowelCarrier) {
                ++j;
            } else {
                while (IsConsonant(letterAt(j))) {
                    roman(letterAt(j), out);
                    const bool bare = j + 1 < cps.size() && cps[j + 1] == Phinthu;
                    j += bare ? 2 : 1;
                    if (!bare)
                        break;
                }
            }
            roman(letter, out);
            i = j;
        } else if (IsConsonant(letter) || cp == VowelCarrier) {
            if (cp != VowelCarrier)
                roman(letter, out);
            if (i + 1 < cps.size() && cps[i + 1] == Phinthu && cp != VowelCarrier) {
                i += 2;
            } else if (isVowelSign(i + 1)) {
                roman(letterAt(i + 1), out);
                i += 2;
            } else {
                out += 'a';
                ++i;
            }
        } else if (letter >= 0) {
            roman(letter, out);
            ++i;
        } else {
            utf8::Append(out, cp);
            ++i;
        }
    }
    return out;
}

} // namespace palora::writer::pali
