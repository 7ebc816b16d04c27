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

// What the transliteration needs of a letter, packed small: it is looked up for every character.
struct LetterFacts {
    Kind kind;
    std::uint8_t thai;    // the Thai character's offset in U+0E00 to U+0E7F; 0 for the inherent a
    std::int8_t aspirate; // the letter it makes followed by h, or -1
};

// Every character the letters can start with, looked up by its code: ASCII directly, the two and
// three byte letters (all below U+0180 or in U+1E00 to U+1E7F) by their code point.
struct Lookup {
    std::array<LetterFacts, LetterCount> facts{};
    std::array<std::int8_t, 0x180> latin{}; // any case
    std::array<std::int8_t, 0x80> extended{};

    Lookup() {
        const Index &index = TheIndex();
        for (int i = 0; i < LetterCount; ++i) {
            const char32_t thai = Letters[i].thai;
            facts[i] = {Letters[i].kind, static_cast<std::uint8_t>(thai ? thai - 0x0E00 : 0),
                        static_cast<std::int8_t>(index.aspirate[i])};
        }
        latin.fill(-1);
        extended.fill(-1);
        auto set = [&](char32_t cp, int letter) {
            if (cp < latin.size())
                latin[cp] = static_cast<std::int8_t>(letter);
            else if (cp >= 0x1E00 && cp < 0x1E80)
                extended[cp - 0x1E00] = static_cast<std::int8_t>(letter);
        };
        for (char32_t cp = 0; cp < 0x80; ++cp)
            set(cp, index.asciiAnyCase[cp]);
        for (int i = 0; i < index.otherCount; ++i)
            set(index.other[i].first, index.other[i].second);
        for (const auto &[capital, small] : Capitals)
            set(capital, index.single(small));
    }
};

constexpr std::uint8_t PhinthuOffset = Phinthu - 0x0E00;
constexpr std::uint8_t CarrierOffset = VowelCarrier - 0x0E00;

enum class Form { Utf8, Windows874 };

// Roman to Thai, appended to `text`. The writing position and the word's state are local
// variables, so that they stay in registers while bytes are stored. A consonant waits for what
// follows: a vowel sign after it, or phinthu when another consonant comes; a cluster's
// consonants but its last are written bare at once, and e or o is put in before the whole
// cluster at the start of a word (เทฺว), else before its last consonant (ภิกฺขเว).
template <Form form>
void Transliterate(std::string &text, std::string_view roman, std::vector<std::size_t> *anchors,
                   std::map<char32_t, std::size_t> *escaped) {
    static const Lookup lookup;
    // The most the letters take: two Thai characters a Roman byte (a bare consonant, a vowel on
    // อ), three bytes each in UTF-8; an escape makes room of its own.
    constexpr std::size_t Widest = form == Form::Utf8 ? 6 : 2;
    const std::size_t start = text.size();
    text.resize(start + Widest * roman.size() + 16);
    char *base = text.data();
    char *out = base + start;
    char *end = base + text.size();

    auto put = [&](std::uint8_t offset) {
        if constexpr (form == Form::Utf8) {
            out[0] = static_cast<char>(0xE0);
            out[1] = static_cast<char>(0xB8 + (offset >> 6));
            out[2] = static_cast<char>(0x80 + (offset & 0x3F));
            out += 3;
        } else {
            *out++ = static_cast<char>(0xA0 + offset);
        }
    };
    constexpr std::size_t PutWidth = form == Form::Utf8 ? 3 : 1;
    auto putBefore = [&](char *at, std::uint8_t offset) {
        std::memmove(at + PutWidth, at, std::size_t(out - at));
        char *const after = out + PutWidth;
        out = at;
        put(offset);
        out = after;
    };
    auto room = [&](std::size_t bytes) {
        if (std::size_t(end - out) >= bytes)
            return;
        const std::size_t used = std::size_t(out - base);
        text.resize(text.size() * 2 + bytes);
        base = text.data();
        out = base + used;
        end = base + text.size();
    };
    auto raw = [&](std::string_view bytes) {
        if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
            *out++ = bytes[0];
            return;
        }
        if constexpr (form == Form::Utf8) {
            out = std::copy(bytes.begin(), bytes.end(), out);
        } else {
            char32_t cp = 0;
            if (utf8::Decode(bytes, 0, cp) != bytes.size())
                cp = 0xFFFD;
            if (const auto byte = cp874::FromUnicode(cp)) {
                *out++ = static_cast<char>(*byte);
                return;
            }
            const std::string name = "{" + utf8::CodePointName(cp) + "}";
            room(name.size());
            out = std::copy(name.begin(), name.end(), out);
            ++(*escaped)[cp];
        }
    };

    constexpr int MaxCluster = 8; // longer than Pali ever writes: closed early, kept in order
    std::uint8_t waiting = 0;     // the cluster's last consonant, not written yet
    int count = 0;                // consonants in the cluster
    std::size_t clusterStart = 0; // where its first consonant was written
    bool clusterStartsWord = false;
    bool inWord = false;
    auto bare = [&](std::uint8_t consonant) {
        put(consonant);
        put(PhinthuOffset);
    };
    auto flush = [&] {
        if (count > 0)
            bare(waiting);
        count = 0;
    };

    std::size_t nextAnchor = 0;
    constexpr std::size_t None = std::size_t(-1);
    auto anchorAt = [&] {
        return anchors != nullptr && nextAnchor < anchors->size() ? (*anchors)[nextAnchor] : None;
    };
    std::size_t anchor = anchorAt();
    const auto *const letters = reinterpret_cast<const unsigned char *>(roman.data());
    const std::size_t size = roman.size();
    auto continues = [&](std::size_t at) { return at < size && (letters[at] & 0xC0) == 0x80; };
    for (std::size_t at = 0; at < size;) {
        while (anchor <= at) {
            (*anchors)[nextAnchor++] = std::size_t(out - base);
            anchor = anchorAt();
        }
        const unsigned char byte = letters[at];
        int letter = -1;
        std::size_t length = 1;
        // The letters' own forms are read here; anything else goes through the decoder.
        if (byte < 0x80) {
            letter = lookup.latin[byte];
        } else if (byte >= 0xC2 && byte < 0xC6 && continues(at + 1)) {
            length = 2;
            letter = lookup.latin[std::size_t(byte & 0x1F) << 6 | (letters[at + 1] & 0x3F)];
        } else if (byte == 0xE1 && at + 2 < size &&
                   (letters[at + 1] == 0xB8 || letters[at + 1] == 0xB9) && continues(at + 2)) {
            length = 3;
            letter =
                lookup.extended[std::size_t(letters[at + 1] & 1) << 6 | (letters[at + 2] & 0x3F)];
        } else {
            char32_t cp = 0;
            length = std::max<std::size_t>(utf8::Decode(roman, at, cp), 1);
        }
        if (letter < 0) {
            // Not a letter: the word ends.
            flush();
            raw(roman.substr(at, length));
            inWord = false;
            at += length;
            continue;
        }
        LetterFacts facts = lookup.facts[std::size_t(letter)];
        at += length;
        switch (facts.kind) {
        case Kind::Consonant:
            if (facts.aspirate >= 0 && at < size && (letters[at] | 0x20) == 'h') {
                facts = lookup.facts[std::size_t(facts.aspirate)];
                ++at;
            }
            if (count == MaxCluster)
                flush();
            if (count == 0) {
                clusterStartsWord = !inWord;
                clusterStart = std::size_t(out - base);
            } else {
                bare(waiting);
            }
            waiting = facts.thai;
            ++count;
            inWord = true;
            break;
        case Kind::Vowel:
        case Kind::PreVowel:
            if (count == 0) {
                if (facts.kind == Kind::PreVowel)
                    put(facts.thai);
                put(CarrierOffset);
            } else if (facts.kind == Kind::PreVowel) {
                if (clusterStartsWord && count > 1)
                    putBefore(base + clusterStart, facts.thai);
                else
                    put(facts.thai);
                put(waiting);
            } else {
                put(waiting);
            }
            if (facts.kind == Kind::Vowel && facts.thai != 0)
                put(facts.thai);
            count = 0;
            inWord = true;
            break;
        case Kind::Niggahita:
            flush();
            put(facts.thai);
            inWord = true;
            break;
        case Kind::Digit:
        case Kind::Sign: // not a letter of a word: it ends one
            flush();
            put(facts.thai);
            inWord = false;
            break;
        }
    }
    flush();
    while (anchor != None) {
        (*anchors)[nextAnchor++] = std::size_t(out - base);
        anchor = anchorAt();
    }
    text.resize(std::size_t(out - base));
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
    Transliterate<Form::Utf8>(out, roman, anchors, nullptr);
    return out;
}

void AppendWindows874(std::string &out, std::string_view roman, std::vector<std::size_t> *anchors,
                      std::map<char32_t, std::size_t> &escaped) {
    Transliterate<Form::Windows874>(out, roman, anchors, &escaped);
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
