// The Windows-874 codec of the user interface: one byte, one UTF-16 unit, undefined bytes and
// characters without a byte counted.
#include "platform/thaicodec.h"

#include <gtest/gtest.h>

#include <string>

namespace palora::platform {
namespace {

// The bytes Windows-874 leaves without a character.
bool Undefined(int byte) {
    return (byte >= 0x81 && byte <= 0x84) || (byte >= 0x86 && byte <= 0x90) ||
           (byte >= 0x98 && byte <= 0x9F) || (byte >= 0xDB && byte <= 0xDE) || byte >= 0xFC;
}

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST(ThaiCodec, EveryDefinedByteComesBackAndKeepsItsPlace) {
    std::size_t undefined = 99;
    const QString text = FromWindows874(AllBytes(), &undefined);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(undefined, 31u);
    for (int b = 0; b < 256; ++b) {
        if (Undefined(b)) {
            EXPECT_EQ(text[b].unicode(), 0xFFFD) << "byte " << b;
            continue;
        }
        std::size_t unmappable = 99;
        const std::string back = ToWindows874(text.mid(b, 1), &unmappable);
        EXPECT_EQ(back, std::string(1, static_cast<char>(b))) << "byte " << b;
        EXPECT_EQ(unmappable, 0u) << "byte " << b;
    }
}

TEST(ThaiCodec, KnownCharacters) {
    const struct {
        unsigned char byte;
        char16_t unit;
    } cases[] = {{'A', u'A'},       {0x80, u'\u20AC'}, {0x85, u'\u2026'}, {0x91, u'\u2018'},
                 {0x97, u'\u2014'}, {0xA0, u'\u00A0'}, {0xA1, u'\u0E01'}, {0xDA, u'\u0E3A'},
                 {0xDF, u'\u0E3F'}, {0xE8, u'\u0E48'}, {0xF0, u'\u0E50'}, {0xFB, u'\u0E5B'}};
    for (const auto &c : cases) {
        const QString text = FromWindows874(std::string(1, static_cast<char>(c.byte)));
        EXPECT_EQ(text, QString(QChar(c.unit))) << "byte " << int(c.byte);
    }
}

TEST(ThaiCodec, CharactersWithoutAByteBecomeQuestionMarksAndAreCounted) {
    const struct {
        QString text;
        std::string bytes;
        std::size_t unmappable;
    } cases[] = {
        {QStringLiteral("ก A"), "\xA1 A", 0},
        {QStringLiteral("ĀกЖ"), "?\xA1?", 2},
        // One character outside the basic plane is one question mark, not two.
        {QString::fromUtf8("x\xF0\x9F\x99\x8Fy"), "x?y", 1},
        // The replacement character itself has no byte.
        {QString(QChar(0xFFFD)), "?", 1},
        // A lone surrogate half is not a character either.
        {QString(QChar(0xD800)) + QStringLiteral("a"), "?a", 1},
        {QString(), "", 0},
    };
    for (const auto &c : cases) {
        std::size_t unmappable = 99;
        EXPECT_EQ(ToWindows874(c.text, &unmappable), c.bytes) << c.text.toStdString();
        EXPECT_EQ(unmappable, c.unmappable) << c.text.toStdString();
    }
}

TEST(ThaiCodec, CountsAreOptional) {
    EXPECT_EQ(FromWindows874("\xA1\xDB"), QStringLiteral("ก\uFFFD"));
    EXPECT_EQ(ToWindows874(QStringLiteral("กЖ")), "\xA1?");
}

} // namespace
} // namespace palora::platform
