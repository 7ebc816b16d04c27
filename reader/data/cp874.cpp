/*
 * Converts text between Windows-874 bytes and UTF-8 through one 256-entry table built at compile
 * time. Going out, a byte is looked up in the table and its character written as UTF-8. Coming in,
 * a UTF-8 sequence is decoded and checked, then turned back into a byte by range arithmetic, with
 * a table search for what the ranges leave over. Neither direction stops at what it cannot
 * convert: an undefined byte comes out as Replacement, an unconvertible character as '?', and
 * FromUtf8 also keeps the offset of the first failure.
 */
#include "reader/data/cp874.h"

#include <array>

namespace palora::cp874 {

namespace {

constexpr std::array<char16_t, 256> BuildTable() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    // The upper half starts out undefined, so bytes not assigned below, such as 0x81 or 0xDB to
    // 0xDE, stay Replacement.
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = Replacement;
    table[0x80] = 0x20AC; // euro sign
    table[0x85] = 0x2026; // ellipsis
    table[0x91] = 0x2018;
    table[0x92] = 0x2019;
    table[0x93] = 0x201C;
    table[0x94] = 0x201D;
    table[0x95] = 0x2022;
    table[0x96] = 0x2013;
    table[0x97] = 0x2014;
    table[0xA0] = 0x00A0;
    // Thai takes two runs because both sides have a gap after 0xDA: this one ends at U+0E3A, and
    // the next starts at 0xDF with U+0E3F.
    for (int b = 0xA1; b <= 0xDA; ++b) // ก .. ฺ
        table[b] = static_cast<char16_t>(0x0E01 + (b - 0xA1));
    for (int b = 0xDF; b <= 0xFB; ++b) // ฿ .. ๛
        table[b] = static_cast<char16_t>(0x0E3F + (b - 0xDF));
    return table;
}

constexpr std::array<char16_t, 256> Table = BuildTable();

// Example: U+0E01 takes the three-byte branch and becomes E0 B8 81.
void AppendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `at`; returns its length, or 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view in, std::size_t at, char32_t &cp) {
    const auto lead = static_cast<unsigned char>(in[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop so that in[at + i] stays inside the view.
    if (at + length > in.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(in[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C1 81 decodes to 0x41, below the 0x80 a
    // two-byte sequence must reach.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

char16_t ToUnicode(unsigned char byte) { return Table[byte]; }

bool IsDefined(unsigned char byte) { return Table[byte] != Replacement; }

std::optional<unsigned char> FromUnicode(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<unsigned char>(codePoint);
    if (codePoint >= 0x0E01 && codePoint <= 0x0E3A)
        return static_cast<unsigned char>(0xA1 + (codePoint - 0x0E01));
    if (codePoint >= 0x0E3F && codePoint <= 0x0E5B)
        return static_cast<unsigned char>(0xDF + (codePoint - 0x0E3F));
    // Covers the upper bytes the two Thai ranges don't. Undefined entries are skipped, or
    // Replacement itself would be encoded as the first undefined byte.
    for (int b = 0x80; b <= 0xA0; ++b) {
        if (Table[b] != Replacement && Table[b] == codePoint)
            return static_cast<unsigned char>(b);
    }
    return std::nullopt;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    // A table entry is below 0x10000 and so needs at most three UTF-8 bytes; the string does not
    // grow again.
    out.reserve(bytes.size() * 3);
    for (char c : bytes)
        AppendUtf8(out, Table[static_cast<unsigned char>(c)]);
    return out;
}

Utf8Decoded FromUtf8(std::string_view utf8) {
    Utf8Decoded result;
    result.bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, at, cp);
        if (length == 0) {
            if (result.ok())
                result.firstFailure = at;
            result.bytes += '?';
            // Moves one byte, not a whole sequence, so decoding picks up at the next good lead
            // byte. A text ending in a cut-off E0 B8 therefore gives two '?'.
            ++at;
            continue;
        }
        if (const auto byte = FromUnicode(cp)) {
            result.bytes += static_cast<char>(*byte);
        } else {
            // A well-formed character without a byte also leaves its code point in the result, and
            // gives one '?' however long its sequence was.
            if (result.ok()) {
                result.firstFailure = at;
                result.failedCodePoint = cp;
            }
            result.bytes += '?';
        }
        at += length;
    }
    return result;
}

} // namespace palora::cp874
