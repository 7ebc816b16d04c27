#include "writer/palithai.h"

#include "core/data/utf8.h"

#include <array>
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

// A character of the Thai block (U+0E00 to U+0E7F) in UTF-8.
void PutThai(std::string &out, char32_t cp) {
    const char bytes[3] = {static_cast<char>(0xE0), static_cast<char>(0xB8 + ((cp >> 6) & 1)),
                           static_cast<char>(0x80 + (cp & 0x3F))};
    out.append(bytes, 3);
}

// Writes one word's letters as they come, holding back the consonants that still wait for
// their vowel.
class ThaiWriter {
public:
    explicit ThaiWriter(std::string &out) : m_out(out) {}

    void consonant(int letter) {
        if (m_cluster.size() == 8)
            flush();
        if (m_cluster.empty())
            m_clusterStartsWord = !m_inWord;
        m_cluster.push_back(Letters[letter].thai);
        m_inWord = true;
    }

    void vowel(int letter) {
        const Letter &vowel = Letters[letter];
        if (m_cluster.empty()) {
            if (vowel.kind == Kind::PreVowel)
                put(vowel.thai);
            put(VowelCarrier);
        } else if (vowel.kind == Kind::PreVowel) {
            // Before the whole cluster at the start of a word (เทฺว), else before its last
            // consonant (ภิกฺขเว): the earlier ones close the syllable before.
            const std::size_t before = m_clusterStartsWord ? 0 : m_cluster.size() - 1;
            for (std::size_t i = 0; i < before; ++i)
                bare(m_cluster[i]);
            put(vowel.thai);
            for (std::size_t i = before; i + 1 < m_cluster.size(); ++i)
                bare(m_cluster[i]);
            put(m_cluster.back());
        } else {
            for (std::size_t i = 0; i + 1 < m_cluster.size(); ++i)
                bare(m_cluster[i]);
            put(m_cluster.back());
        }
        if (vowel.kind == Kind::Vowel && vowel.thai != 0)
            put(vowel.thai);
        m_cluster.clear();
        m_inWord = true;
    }

    void niggahita(int letter) {
        flush();
        put(Letters[letter].thai);
        m_inWord = true;
    }

    // A character that is not a letter ends the word.
    void other(int letter) {
        flush();
        put(Letters[letter].thai);
        m_inWord = false;
    }

    void raw(std::string_view bytes) {
        if (!m_cluster.empty())
            flush();
        m_out.append(bytes);
        m_inWord = false;
    }

    void flush() {
        for (char32_t consonant : m_cluster)
            bare(consonant);
        m_cluster.clear();
    }

private:
    void put(char32_t cp) { PutThai(m_out, cp); }
    void bare(char32_t consonant) {
        put(consonant);
        put(Phinthu);
    }

    // A cluster longer than Pali ever writes is closed early; the letters stay in order.
    struct Cluster {
        std::array<char32_t, 8> letters{};
        std::size_t count = 0;
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        char32_t operator[](std::size_t i) const { return letters[i]; }
        char32_t back() const { return letters[count - 1]; }
        void clear() { count = 0; }
        void push_back(char32_t letter) { letters[count++] = letter; }
        const char32_t *begin() const { return letters.data(); }
        const char32_t *end() const { return letters.data() + count; }
    };

    std::string &m_out;
    Cluster m_cluster;
    bool m_clusterStartsWord = false;
    bool m_inWord = false;
};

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
    const Index &index = TheIndex();
    std::string out;
    out.reserve(roman.size() * 3); // a Thai letter takes three bytes, a Roman one one or two
    ThaiWriter writer(out);
    std::size_t nextAnchor = 0;
    auto passAnchors = [&](std::size_t at) {
        while (anchors != nullptr && nextAnchor < anchors->size() && (*anchors)[nextAnchor] <= at)
            (*anchors)[nextAnchor++] = out.size();
    };
    for (std::size_t at = 0; at < roman.size();) {
        passAnchors(at);
        const auto byte = static_cast<unsigned char>(roman[at]);
        int letter = -1;
        std::size_t length = 1;
        if (byte < 0x80) {
            letter = index.asciiAnyCase[byte];
        } else {
            char32_t cp = 0;
            length = utf8::Decode(roman, at, cp);
            if (length == 0)
                length = 1;
            else
                letter = index.single(Lower(cp));
        }
        std::size_t used = length;
        if (letter >= 0 && index.aspirate[letter] >= 0 && at + length < roman.size() &&
            (roman[at + length] == 'h' || roman[at + length] == 'H')) {
            letter = index.aspirate[letter];
            ++used;
        }
        if (letter < 0) {
            writer.raw(roman.substr(at, length));
        } else {
            switch (Letters[letter].kind) {
            case Kind::Consonant: writer.consonant(letter); break;
            case Kind::Vowel:
            case Kind::PreVowel: writer.vowel(letter); break;
            case Kind::Niggahita: writer.niggahita(letter); break;
            case Kind::Digit:
            case Kind::Sign: writer.other(letter); break;
            }
        }
        at += used;
    }
    writer.flush();
    passAnchors(roman.size());
    return out;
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
