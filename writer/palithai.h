// Pali in Roman script to Thai script and back, by the rules Thai Pali editions follow:
// consonants carry an inherent a, e and o stand before their consonant (before a whole cluster
// at the start of a word, as in เทฺว), a vowel with no consonant stands on อ, a consonant with no
// vowel takes phinthu (U+0E3A), niggahita ṃ is U+0E4D and digits are Thai digits.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::pali {

// Roman Pali (UTF-8) to Thai script (UTF-8). Capitals read as their small letters. "§", which
// Windows-874 cannot hold, becomes "๏" (U+0E4F, the Thai sign that opens a section). Every other
// character passes unchanged, so Thai text stays as it is.
// `anchors` (optional): byte offsets into `roman` in increasing order; each is replaced by the
// offset in the result from which the text that followed it is written.
std::string RomanToThai(std::string_view roman, std::vector<std::size_t> *anchors = nullptr);

// The same, appended to `out` in Windows-874, as a library stores its text: a byte a character,
// a third of the UTF-8. A character the code page cannot hold is written as "{U+XXXX}" and
// counted in `escaped`. The anchors become offsets into `out`.
void AppendWindows874(std::string &out, std::string_view roman, std::vector<std::size_t> *anchors,
                      std::map<char32_t, std::size_t> &escaped);

// Roman Pali handed over in pieces, as an XML parser hands over a paragraph, written as it comes
// to Thai script in Windows-874 (as AppendWindows874 writes it). Runs of white space become one
// space, with none at the start or the end. The texts follow one another in one buffer, so that
// a file's paragraphs cost no allocation each.
class Windows874Stream {
public:
    explicit Windows874Stream(std::map<char32_t, std::size_t> &escaped)
        : m_text(&m_own), m_escaped(&escaped) {}
    // Writing into `buffer`, whose memory serves again for the next stream: what it holds is
    // written over.
    Windows874Stream(std::map<char32_t, std::size_t> &escaped, std::string &buffer)
        : m_text(&buffer), m_escaped(&escaped) {}
    Windows874Stream(const Windows874Stream &) = delete;
    Windows874Stream &operator=(const Windows874Stream &) = delete;

    void begin(); // a new text, after the last
    void write(std::string_view roman);
    // Takes back the space written last, when the text ends in one after what was written
    // before it: punctuation that follows belongs to the word before. False when there is none.
    bool dropSpace();
    // Where the text that is written next will start, from the start of this text.
    std::size_t mark() const { return m_used - m_start; }
    // Ends the text, which stays valid until the next write. Marks taken after its last letter
    // move to its end.
    std::string_view finish(std::span<std::size_t> marks);
    // Every text written, one after the other: each finished text is a part of it.
    std::string_view texts() const { return std::string_view(*m_text).substr(0, m_used); }

private:
    std::string m_own;
    std::string *m_text; // longer than the texts: pieces do not resize it
    std::size_t m_used = 0;
    std::size_t m_start = 0; // where the text being written starts
    std::size_t m_state = 0; // what the word written so far leaves open
    std::map<char32_t, std::size_t> *m_escaped;
};

// The inverse of RomanToThai over what it writes: RomanToThai's result read back gives the
// Roman text with its capitals made small.
std::string ThaiToRoman(std::string_view thai);

// The Roman text with the capitals of Pali letters (and ASCII) made small: what ThaiToRoman
// gives back, since Thai script has no capitals.
std::string LowerRoman(std::string_view roman);

} // namespace palora::writer::pali
