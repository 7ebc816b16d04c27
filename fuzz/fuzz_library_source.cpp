// The library source parser over any bytes, as each kind of source file.
#include "writer/librarysource.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    auto guarded = [](auto parse) {
        try {
            parse();
        } catch (const writer::SourceError &) {
        }
    };
    guarded([&] { writer::ParseCanonSource(text, "t.txt", canon::Collection::Tipitaka); });
    guarded([&] { writer::ParseCanonSource(text, "a.txt", canon::Collection::Atthakatha); });
    guarded([&] { writer::ParseSingleBookSource(text, "w.txt", singlebook::Book::Visuddhimagga); });
    guarded([&] { writer::ParseChantSource(text, "c.txt"); });
    guarded([&] { writer::ParseEncyclopediaSource(text, "e.txt"); });
    return 0;
}
