/*
 * Shifts digits between ASCII and the Windows-874 range that starts at ThaiZero, one byte for one
 * byte, so a text keeps its length.
 */
#include "core/data/thaidigits.h"

namespace palora {

namespace {
constexpr unsigned char ThaiZero = 0xF0;
}

std::string ThaiDigits(long long number) { return ThaiDigitsIn(std::to_string(number)); }

std::string ThaiDigitsIn(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= '0' && c <= '9')
            c = static_cast<char>(ThaiZero + (c - '0'));
    }
    return out;
}

std::string ArabicDigits(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        // Compared as unsigned, because where char is signed 0xF3 would be negative and never
        // reach ThaiZero.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ThaiZero && byte <= ThaiZero + 9)
            c = static_cast<char>('0' + (byte - ThaiZero));
    }
    return out;
}

} // namespace palora
