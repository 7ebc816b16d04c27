// Thai dictionary order for Windows-874 words, as the encyclopedia's headword list needs it.
#pragma once

#include <string>
#include <string_view>

namespace palora::writer::demo {

// A key whose byte order is the dictionary order: a leading vowel (เ แ โ ใ ไ) sorts after the
// consonant it is written before, consonants come before vowels, and the tone marks and the
// signs written above (็ ่ ้ ๊ ๋ ์) only break ties between otherwise equal words.
std::string ThaiSortKey(std::string_view word);

bool ThaiLess(std::string_view a, std::string_view b);

} // namespace palora::writer::demo
