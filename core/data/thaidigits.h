// Numbers in Thai digits (Windows-874 bytes 0xF0 to 0xF9) and back.
#pragma once

#include <string>
#include <string_view>

namespace palora {

std::string ThaiDigits(long long number);
// Thai digits become ASCII digits; every other byte is kept as it is.
std::string ArabicDigits(std::string_view text);
// ASCII digits become Thai digits ("33.1" as the reader shows it); every other byte is kept.
std::string ThaiDigitsIn(std::string_view text);

} // namespace palora
