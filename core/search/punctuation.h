// Punctuation that stands at the edges of words in real text: quotes, brackets, commas, stops,
// dashes. It is no part of the word it touches, for the word index and the word checks alike;
// inside a word ("พ.ศ", an ellipsis between two words run together) it stays.
#pragma once

#include <array>
#include <string_view>

namespace palora::searchproc {

// Windows-874: ! " ' ( ) , . : ; ? [ ] { } and the ellipsis, curly quotes, en and em dash.
inline constexpr std::array<bool, 256> PunctuationBytes = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("!\"'(),.:;?[]{}"))
        table[c] = true;
    for (int c : {0x85, 0x91, 0x92, 0x93, 0x94, 0x96, 0x97})
        table[static_cast<std::size_t>(c)] = true;
    return table;
}();

inline bool IsPunctuation(char c) { return PunctuationBytes[static_cast<unsigned char>(c)]; }

// The word without the punctuation at its two ends; empty when it holds nothing else.
inline std::string_view TrimPunctuation(std::string_view word) {
    while (!word.empty() && IsPunctuation(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && IsPunctuation(word.back()))
        word.remove_suffix(1);
    return word;
}

} // namespace palora::searchproc
