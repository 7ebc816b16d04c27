// The CST reader over any XML bytes, and the Pali transliteration over any text handed over in
// any two pieces: no crash, and a text cut between two characters comes out as the whole does.
#include "writer/cstxml.h"
#include "writer/palithai.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace {

constexpr std::size_t MaxInput = 1 << 16;

std::string StreamedText(std::string_view first, std::string_view second) {
    std::map<char32_t, std::size_t> escaped;
    palora::writer::pali::Windows874Stream stream(escaped);
    stream.begin();
    stream.write(first);
    stream.write(second);
    return std::string(stream.finish({}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0 || size > MaxInput)
        return 0;
    // The first byte says where the rest is cut.
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    try {
        palora::writer::cst::ParseText(text, "fuzz.xml", {data[0] % 2 == 0});
    } catch (const palora::writer::cst::XmlError &) {
    }

    const std::size_t cut = std::min<std::size_t>(data[0], text.size());
    const bool betweenCharacters =
        cut == text.size() || (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80;
    if (betweenCharacters &&
        StreamedText(text.substr(0, cut), text.substr(cut)) != StreamedText(text, {}))
        __builtin_trap();
    palora::writer::pali::ThaiToRoman(palora::writer::pali::RomanToThai(text));
    return 0;
}
