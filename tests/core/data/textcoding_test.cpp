// Thai digits and the Windows-874 code page.
#include "core/data/cp874.h"
#include "core/data/thaidigits.h"
#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

namespace palora::test {
namespace {

// Each row is checked in both directions. Digit d is the byte 0xF0 + d, so 2600 becomes F2 F6 F0
// F0, and 0 still gives one digit instead of an empty string.
TEST(ThaiDigits, NumbersBecomeThaiDigitBytes) {
    const struct {
        long long number;
        std::string digits;
    } cases[] = {
        {0, "\xF0"},
        {7, "\xF7"},
        {2600, "\xF2\xF6\xF0\xF0"},
        {1234567890, "\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xF0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ThaiDigits(c.number), c.digits) << c.number;
        EXPECT_EQ(ArabicDigits(c.digits), std::to_string(c.number)) << c.number;
    }
}

TEST(ThaiDigits, EitherWayEveryOtherByteIsKept) {
    // The bytes are replaced one for one and not read as a number, so leading zeros stay.
    EXPECT_EQ(ArabicDigits("\xF0\xF0\xF0\xF0"), "0000");
    EXPECT_EQ(ArabicDigits(Tis("เล่ม ๑๒ หน้า ๓")), Tis("เล่ม 12 หน้า 3"));
    // Next to the digits: ๏ (0xEF) and ๚ (0xFA); ASCII digits and a zero byte stay too.
    const std::string others("\xEF\xFA"
                             "42"
                             "\0"
                             "\x80",
                             6);
    // No byte of this string is a Thai digit, so nothing may change, and the zero byte must not
    // end the conversion.
    EXPECT_EQ(ArabicDigits(others), others);
    EXPECT_EQ(ThaiDigitsIn(Tis("33.1 เล่ม 12")), Tis("๓๓.๑ เล่ม ๑๒"));
    // Only the ASCII 4 and 2 in the middle become F4 and F2. The substring from position 4 is the
    // zero byte and 0x80, which stay.
    EXPECT_EQ(ThaiDigitsIn(others), "\xEF\xFA\xF4\xF2" + others.substr(4));
}

// The code page from its definition: ASCII, a few punctuation marks, and the Thai block in two
// runs around the four bytes it leaves out.
char16_t ExpectedCodeUnit(int byte) {
    if (byte < 0x80)
        return static_cast<char16_t>(byte);
    // The offset is constant within each run: 0xA1 gives U+0E01 and 0xDA gives U+0E3A. The second
    // run starts again at 0xDF with U+0E3F and ends at 0xFB with U+0E5B.
    if (byte >= 0xA1 && byte <= 0xDA)
        return static_cast<char16_t>(0x0E01 + byte - 0xA1);
    if (byte >= 0xDF && byte <= 0xFB)
        return static_cast<char16_t>(0x0E3F + byte - 0xDF);
    switch (byte) {
    case 0x80: return 0x20AC;
    case 0x85: return 0x2026;
    case 0x91: return 0x2018;
    case 0x92: return 0x2019;
    case 0x93: return 0x201C;
    case 0x94: return 0x201D;
    case 0x95: return 0x2022;
    case 0x96: return 0x2013;
    case 0x97: return 0x2014;
    case 0xA0: return 0x00A0;
    // The replacement character marks a byte without a character, among them 0xDB to 0xDE and 0xFC
    // to 0xFF.
    default: return 0xFFFD;
    }
}

TEST(Cp874, EveryByteMapsAsTheCodePageDefinesIt) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        const auto b = static_cast<unsigned char>(byte);
        const char16_t expected = ExpectedCodeUnit(byte);
        EXPECT_EQ(cp874::ToUnicode(b), expected);
        EXPECT_EQ(cp874::IsDefined(b), expected != 0xFFFD);
        // The way back is checked only for defined bytes. Many undefined bytes share U+FFFD, which
        // has no byte of its own.
        if (expected != 0xFFFD) {
            EXPECT_EQ(cp874::FromUnicode(expected), b);
        }
    }
}

TEST(Cp874, CharactersOutsideTheCodePageHaveNoByte) {
    // Several of these lie right beside the mapped ranges: U+0E00 before the first run, U+0E3B and
    // U+0E3E at the ends of the gap, and U+0E5C after the second run.
    for (char32_t cp : {0xFFFDu, 0x0E00u, 0x0E3Bu, 0x0E3Eu, 0x0E5Cu, 0x00A9u, 0x200Bu, 0x1F600u})
        EXPECT_EQ(cp874::FromUnicode(cp), std::nullopt) << std::hex << std::uint32_t{cp};
}

TEST(Cp874, ToUtf8) {
    EXPECT_EQ(cp874::ToUtf8("\xA1\xD2\xC3 A\x80"), "การ A€");
    // The lengths are explicit because of the zero bytes. Each replacement character takes three
    // bytes in UTF-8, so the result has 3 + 1 + 3 = 7.
    EXPECT_EQ(cp874::ToUtf8(std::string("\xDB\0\xFF", 3)), std::string("\uFFFD\0\uFFFD", 7));
}

TEST(Cp874, FromUtf8ReportsTheFirstCharacterItCannotEncode) {
    const struct {
        const char *name;
        std::string utf8;
        std::string bytes;        // when every character is encoded
        // Counted in bytes of the UTF-8 input, not in characters: after ก, which takes three
        // bytes, the failure is at 3.
        std::size_t firstFailure; // npos when none
        // Tells a valid character without a byte, such as U+200B, from bytes that are no valid
        // UTF-8, such as an overlong form or a surrogate.
        char32_t failedCodePoint; // 0 for malformed UTF-8
    } cases[] = {
        {"Thai and ASCII", "กข A…", "\xA1\xA2 A\x85", cp874::Utf8Decoded::npos, 0},
        {"zero width space", "ก\u200Bข", "", 3, 0x200B},
        {"only the first is reported", "a\u2603b\u200B", "", 1, 0x2603},
        {"four-byte character", "\U0001F600", "", 0, 0x1F600},
        {"stray continuation byte", "a\x80z", "", 1, 0},
        {"sequence cut at the end", "ab\xE0\xB8", "", 2, 0},
        {"overlong zero", "\xC0\x80", "", 0, 0},
        {"surrogate", "x\xED\xA0\x80", "", 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const cp874::Utf8Decoded decoded = cp874::FromUtf8(c.utf8);
        EXPECT_EQ(decoded.firstFailure, c.firstFailure);
        EXPECT_EQ(decoded.failedCodePoint, c.failedCodePoint);
        EXPECT_EQ(decoded.ok(), c.firstFailure == cp874::Utf8Decoded::npos);
        // The bytes are compared only on success; for the failing rows the table's empty string
        // says nothing about what was decoded.
        if (decoded.ok()) {
            EXPECT_EQ(decoded.bytes, c.bytes);
        }
    }
}

TEST(Cp874, DefinedBytesSurviveARoundTrip) {
    std::string all;
    // Starts at 1, so the zero byte takes no part in this round trip.
    for (int byte = 1; byte < 256; ++byte) {
        if (cp874::IsDefined(static_cast<unsigned char>(byte)))
            all += static_cast<char>(byte);
    }
    const cp874::Utf8Decoded back = cp874::FromUtf8(cp874::ToUtf8(all));
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, all);
}

} // namespace
} // namespace palora::test
