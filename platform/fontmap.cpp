#include "platform/fontmap.h"

#include "core/data/cp874.h"

#include <QFontInfo>

#include <array>
#include <cmath>
#include <optional>

namespace palora::platform {

namespace {

struct Entry {
    const char *name;
    const char *family;
    double sizeFactor;
};

// The originals of the "UPC" family draw their Thai letters at about 0.45 of the character
// height; the tlwg fonts at 0.57 to 0.63. Each factor is 0.45 over the substitute's measured
// height of "น", so a 27-pixel AngsanaUPC becomes a 20-pixel Kinnari. Tahoma and MS Sans Serif
// have ordinary proportions.
constexpr std::array<Entry, 13> Map{{
    {"AngsanaUPC", "Kinnari", 0.74},   // looped serif, Times-like Latin
    {"EucrosiaUPC", "Norasi", 0.79},   // looped serif, heavier
    {"DilleniaUPC", "Norasi", 0.79},   // looped serif
    {"JasmineUPC", "Norasi", 0.79},    // looped serif
    {"KodchiangUPC", "Kinnari", 0.74}, // looped, traditional
    {"FreesiaUPC", "Garuda", 0.76},    // looped sans
    {"BrowalliaUPC", "Garuda", 0.76},  // looped sans, Helvetica-like Latin
    {"CordiaUPC", "Laksaman", 0.73},   // looped sans, narrow
    {"IrisUPC", "Waree", 0.75},        // looped sans
    {"LilyUPC", "Umpush", 0.71},       // looped, rounded
    {"Tahoma", "Loma", 1.0},           // the interface sans
    {"MS Sans Serif", "Waree", 0.9},   // dialog font of the installer
    {"Wingdings", "Kinnari", 1.0},     // arrows only, at full size
}};

constexpr const char *BodyFamily = "Kinnari";

std::optional<Entry> Find(const QString &name) {
    for (const Entry &entry : Map) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

// Wingdings codes of the arrows and triangles.
char16_t WingdingsArrow(unsigned char code) {
    switch (code) {
    case 0xD7: return u'\u25C0'; // ◀
    case 0xD8: return u'\u25B6'; // ▶
    case 0xD9: return u'\u25B2'; // ▲
    case 0xDA: return u'\u25BC'; // ▼
    case 0xDF:
    case 0xE7: return u'\u2190'; // ←
    case 0xE0:
    case 0xE8: return u'\u2192'; // →
    case 0xE1:
    case 0xE9: return u'\u2191'; // ↑
    case 0xE2:
    case 0xEA: return u'\u2193'; // ↓
    case 0xE3:
    case 0xEB: return u'\u2196'; // ↖
    case 0xE4:
    case 0xEC: return u'\u2197'; // ↗
    case 0xE5:
    case 0xED: return u'\u2199'; // ↙
    case 0xE6:
    case 0xEE: return u'\u2198'; // ↘
    case 0xEF: return u'\u21E6'; // ⇦
    case 0xF0: return u'\u21E8'; // ⇨
    case 0xF1: return u'\u21E7'; // ⇧
    case 0xF2: return u'\u21E9'; // ⇩
    default: return 0;
    }
}

} // namespace

FontSubstitute SubstituteFor(const QString &name) {
    if (const auto entry = Find(name.trimmed()))
        return {QString::fromLatin1(entry->family), entry->sizeFactor};
    return {name.trimmed().isEmpty() ? QString::fromLatin1(BodyFamily) : name.trimmed(), 1.0};
}

QFont MapFont(const QString &name, int pixelHeight) {
    const FontSubstitute substitute = SubstituteFor(name);
    QFont font(substitute.family);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(pixelHeight * substitute.sizeFactor))));
    return font;
}

bool IsWingdings(const QString &name) {
    return name.trimmed().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
}

QString FromWingdings(const QString &text) {
    QString result = text;
    for (QChar &character : result) {
        const char16_t unit = character.unicode();
        std::optional<unsigned char> code;
        if (unit < 0x100)
            code = static_cast<unsigned char>(unit);
        else
            code = cp874::FromUnicode(unit);
        if (code) {
            if (const char16_t arrow = WingdingsArrow(*code))
                character = QChar(arrow);
        }
    }
    return result;
}

} // namespace palora::platform
