/*
 * Converts text between Windows-874 and UTF-16 one character at a time, counting what has no
 * counterpart on the other side. Both directions substitute and carry on, so a caller learns of
 * losses only through the optional counter.
 */
#include "platform/thaicodec.h"

#include "core/data/cp874.h"

namespace palora::platform {

QString FromWindows874(std::string_view bytes, std::size_t *undefined) {
    // The units start uninitialized; the loop must fill every one.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    std::size_t missing = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char16_t unit = cp874::ToUnicode(static_cast<unsigned char>(bytes[i]));
        missing += unit == cp874::Replacement ? 1 : 0;
        out[i] = QChar(unit);
    }
    if (undefined != nullptr)
        *undefined = missing;
    return text;
}

std::string ToWindows874(const QString &text, std::size_t *unmappable) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    std::size_t missing = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A surrogate pair is looked up as one character, so it costs one '?' and one count, not
        // two.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (const auto byte = cp874::FromUnicode(codePoint)) {
            bytes += static_cast<char>(*byte);
        } else {
            bytes += '?';
            ++missing;
        }
    }
    if (unmappable != nullptr)
        *unmappable = missing;
    return bytes;
}

} // namespace palora::platform
