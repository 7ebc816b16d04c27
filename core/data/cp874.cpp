/*
 * Converts text between Windows-874 and Unicode, with one 256-entry table as the source for both
 * directions. Going to UTF-8, each byte picks a ready-made sequence, and ToUtf8 and AppendUtf8
 * both end in WriteUtf8. Coming back, FromUtf8 decodes one code point at a time and asks
 * FromUnicode for its byte, putting '?' where there is none and noting the first such place.
 */
#include "core/data/cp874.h"

#include "core/data/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace palora::cp874 {

namespace {

constexpr std::array<char16_t, 256> BuildTable() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    // The upper half starts as undefined and the lines below fill in what exists, so this loop
    // must run first. Bytes such as 0xDB to 0xDE keep the replacement value.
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
    // Thai letters lie in the same order in both sets, so a fixed offset serves: byte 0xC1 gives
    // 0x0E01 + 0x20 = U+0E21.
    for (int b = 0xA1; b <= 0xDA; ++b) // ก .. ฺ
        table[b] = static_cast<char16_t>(0x0E01 + (b - 0xA1));
    for (int b = 0xDF; b <= 0xFB; ++b) // ฿ .. ๛
        table[b] = static_cast<char16_t>(0x0E3F + (b - 0xDF));
    return table;
}

constexpr std::array<char16_t, 256> Table = BuildTable();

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
    // The rest (punctuation, the euro, the no-break space) by a table made once.
    static const std::array<std::pair<char32_t, unsigned char>, 0x21> Others = [] {
        std::array<std::pair<char32_t, unsigned char>, 0x21> others{};
        for (int b = 0x80; b <= 0xA0; ++b)
            others[std::size_t(b - 0x80)] = {Table[b], static_cast<unsigned char>(b)};
        // Byte order is not code point order (0x80 is U+20AC, 0x85 is U+2026), and the binary
        // search below needs the latter.
        std::sort(others.begin(), others.end());
        return others;
    }();
    const auto found = std::lower_bound(Others.begin(), Others.end(),
                                        std::pair<char32_t, unsigned char>(codePoint, 0));
    // Undefined bytes sit in this table as U+FFFD too, so that code point is refused explicitly;
    // otherwise it would come back as one of them.
    if (found != Others.end() && found->first == codePoint && codePoint != Replacement)
        return found->second;
    return std::nullopt;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    AppendUtf8(out, bytes);
    return out;
}

void AppendUtf8(std::string &out, std::string_view bytes) {
    const std::size_t start = out.size();
    // Grows to the worst case, writes, then cuts back to what was written. The input must not
    // point into `out`, since the resize may move its buffer.
    out.resize(start + Utf8Room(bytes.size()));
    out.resize(std::size_t(WriteUtf8(out.data() + start, bytes) - out.data()));
}

char *WriteUtf8(char *out, std::string_view bytes) {
    // Each byte's UTF-8 and its length in one word, worked out once: converting is then a copy of
    // four bytes, of which `length` count.
    struct Sequence {
        char bytes[3];
        unsigned char length; // copied too: overwritten next, or spare
    };
    static_assert(sizeof(Sequence) == 4);
    static const std::array<Sequence, 256> Sequences = [] {
        std::array<Sequence, 256> sequences{};
        for (int b = 0; b < 256; ++b) {
            std::string one;
            utf8::Append(one, Table[b]);
            sequences[b].length = static_cast<unsigned char>(one.size());
            one.copy(sequences[b].bytes, one.size());
        }
        return sequences;
    }();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    auto put = [&out](unsigned char c) {
        const Sequence &sequence = Sequences[c];
        // Moves four bytes whatever the length, so the last copy can run one byte past the text.
        // Three Thai letters take 9 bytes, but the third copy touches bytes 7 to 10, which is why
        // Utf8Room adds 1.
        std::memcpy(out, &sequence, 4);
        out += sequence.length;
    };
    // Four at a time: the loop's own steps cost as much as a byte's.
    for (; end - in >= 4; in += 4) {
        put(in[0]);
        put(in[1]);
        put(in[2]);
        put(in[3]);
    }
    for (; in < end; ++in)
        put(*in);
    return out;
}

Utf8Decoded FromUtf8(std::string_view utf8) {
    Utf8Decoded result;
    result.bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = utf8::Decode(utf8, at, cp);
        if (length == 0) {
            // Malformed input costs one byte and one '?', then decoding resumes at the next byte;
            // failedCodePoint stays 0 to tell this case from an unmappable character.
            if (result.ok())
                result.firstFailure = at;
            result.bytes += '?';
            ++at;
            continue;
        }
        if (const auto byte = FromUnicode(cp)) {
            result.bytes += static_cast<char>(*byte);
        } else {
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
