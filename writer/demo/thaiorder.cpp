#include "writer/demo/thaiorder.h"

namespace palora::writer::demo {

namespace {

bool IsLeadingVowel(unsigned char byte) { return byte >= 0xE0 && byte <= 0xE4; }
bool IsConsonant(unsigned char byte) { return byte >= 0xA1 && byte <= 0xCE; }
// Maitaikhu, the four tone marks and thanthakhat.
bool IsTieMark(unsigned char byte) { return byte >= 0xE7 && byte <= 0xEC; }

constexpr char NoMark = '\x01';

} // namespace

std::string ThaiSortKey(std::string_view word) {
    std::string primary;
    std::string ties; // one byte per primary letter: the mark written on it, or NoMark
    primary.reserve(word.size());
    ties.reserve(word.size());
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(word[i]); };
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (IsTieMark(at(i))) {
            if (!ties.empty() && ties.back() == NoMark)
                ties.back() = word[i];
            continue;
        }
        if (IsLeadingVowel(at(i)) && i + 1 < word.size() && IsConsonant(at(i + 1))) {
            // The consonant first; a mark written on it stays with it.
            primary += word[i + 1];
            ties += i + 2 < word.size() && IsTieMark(at(i + 2)) ? word[i + 2] : NoMark;
            primary += word[i];
            ties += NoMark;
            i += i + 2 < word.size() && IsTieMark(at(i + 2)) ? 2 : 1;
            continue;
        }
        primary += word[i];
        ties += NoMark;
    }
    return primary + '\0' + ties;
}

bool ThaiLess(std::string_view a, std::string_view b) {
    // std::string compares through char_traits<char>, which orders bytes as unsigned.
    return ThaiSortKey(a) < ThaiSortKey(b);
}

} // namespace palora::writer::demo
