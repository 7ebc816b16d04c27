// UTF-8 for the places that meet Unicode text: tools, the library source and imports.
#pragma once

#include <string>
#include <string_view>

namespace palora::utf8 {

// One code point at `at`; returns its length in bytes, or 0 when the UTF-8 is malformed there
// (including overlong forms, surrogates and values past U+10FFFF).
std::size_t Decode(std::string_view in, std::size_t at, char32_t &codePoint);
void Append(std::string &out, char32_t codePoint);
// "U+200B"
std::string CodePointName(char32_t codePoint);

} // namespace palora::utf8
