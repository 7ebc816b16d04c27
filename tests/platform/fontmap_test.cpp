// The font map: the windows' Thai font names resolve to installed fonts whose letters come out
// as large as the originals', and the symbol font's arrows become Unicode arrows.
#include "platform/fontmap.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace palora::platform {
namespace {

// Height in pixels of the Thai letter น drawn in `font`: the size a reader sees.
double ThaiLetterHeight(const QFont &font) {
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("น"));
    return path.boundingRect().height();
}

const struct {
    const char *name;
    const char *family;
} Substitutes[] = {
    {"AngsanaUPC", "Kinnari"},  {"EucrosiaUPC", "Norasi"},   {"DilleniaUPC", "Norasi"},
    {"JasmineUPC", "Norasi"},   {"KodchiangUPC", "Kinnari"}, {"FreesiaUPC", "Garuda"},
    {"BrowalliaUPC", "Garuda"}, {"CordiaUPC", "Laksaman"},   {"IrisUPC", "Waree"},
    {"LilyUPC", "Umpush"},      {"Tahoma", "Loma"},          {"MS Sans Serif", "Waree"},
};

TEST(FontMap, EveryNamedFontResolvesToAnInstalledThaiFont) {
    for (const auto &s : Substitutes) {
        const QFont font = MapFont(QString::fromLatin1(s.name), 27);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(s.family)) << s.name;
    }
}

TEST(FontMap, NamesMatchWhateverTheirCase) {
    EXPECT_EQ(SubstituteFor(QStringLiteral("angsanaupc")).family, QStringLiteral("Kinnari"));
    EXPECT_EQ(SubstituteFor(QStringLiteral(" ms sans serif ")).family, QStringLiteral("Waree"));
}

TEST(FontMap, ATwentySevenPixelAngsanaBecomesATwentyPixelKinnari) {
    EXPECT_EQ(MapFont(QStringLiteral("AngsanaUPC"), 27).pixelSize(), 20);
}

// The originals of the UPC family share one letter size; whichever substitute stands in, a
// line of Thai must keep that size, or windows laid out for the originals overflow or gape.
TEST(FontMap, TheUpcFontsKeepOneLetterSize) {
    const double reference = ThaiLetterHeight(MapFont(QStringLiteral("AngsanaUPC"), 27));
    EXPECT_NEAR(reference, 0.45 * 27, 1.0);
    for (const auto &s : Substitutes) {
        const QString name = QString::fromLatin1(s.name);
        if (!name.endsWith(QStringLiteral("UPC")))
            continue;
        for (const int height : {21, 27, 40}) {
            const double expected = reference * height / 27;
            EXPECT_NEAR(ThaiLetterHeight(MapFont(name, height)), expected, expected * 0.1)
                << s.name << " at " << height;
        }
    }
}

TEST(FontMap, InterfaceFontsKeepTheirSize) {
    EXPECT_EQ(MapFont(QStringLiteral("Tahoma"), 16).pixelSize(), 16);
    EXPECT_NEAR(MapFont(QStringLiteral("MS Sans Serif"), 13).pixelSize(), 12, 1);
}

TEST(FontMap, UnknownNamesAreLeftToTheFontSystem) {
    const FontSubstitute substitute = SubstituteFor(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(substitute.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(substitute.sizeFactor, 1.0);
    EXPECT_EQ(MapFont(QStringLiteral("DejaVu Sans"), 15).pixelSize(), 15);
    EXPECT_EQ(SubstituteFor(QString()).family, QStringLiteral("Kinnari"));
    EXPECT_GE(MapFont(QStringLiteral("AngsanaUPC"), 0).pixelSize(), 1);
}

TEST(FontMap, WingdingsArrowsBecomeUnicodeArrows) {
    const struct {
        char16_t code;
        char16_t arrow;
    } cases[] = {
        {0xE7, u'←'},
        {0xE8, u'→'},
        {0xE9, u'↑'},
        {0xEA, u'↓'},
        {0xDF, u'←'},
        {0xE0, u'→'},
        {0xE1, u'↑'},
        {0xE2, u'↓'},
        {0xEF, u'⇦'},
        {0xF0, u'⇨'},
        {0xD7, u'◀'},
        {0xD8, u'▶'},
        {0xD9, u'▲'},
        {0xDA, u'▼'},
        // The same codes after a Windows-874 decode: 0xE7 and 0xE8 are Thai marks there.
        {0x0E47, u'←'},
        {0x0E48, u'→'},
        // Other characters stay.
        {u'A', u'A'},
        {0x0E01, 0x0E01},
        {0x2190, 0x2190},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FromWingdings(QString(QChar(c.code))), QString(QChar(c.arrow)))
            << "code " << int(c.code);
    }
    EXPECT_EQ(FromWingdings(QString(QChar(0xE7)) + QChar(0xE8)), QStringLiteral("←→"));
}

TEST(FontMap, WingdingsDrawsArrowsInTheBodyFontAtFullSize) {
    EXPECT_TRUE(IsWingdings(QStringLiteral("wingdings")));
    EXPECT_FALSE(IsWingdings(QStringLiteral("AngsanaUPC")));
    const QFont font = MapFont(QStringLiteral("Wingdings"), 27);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Kinnari"));
    EXPECT_EQ(font.pixelSize(), 27);
    // The arrow must really be drawn (from a fallback font if the body font has none).
    QImage image(40, 40, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, FromWingdings(QString(QChar(0xE8))));
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.constScanLine(y)[x] < 128;
    EXPECT_GT(ink, 20);
}

} // namespace
} // namespace palora::platform
