// LzoDecompress over any stream and any declared output size: it never writes past the room it
// is given, and what it gives back survives a round trip through the writer's compressor.
#include "core/data/uunpak.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"
#include "writer/lzocompress.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    fuzz::Input input(data, size);
    const std::size_t capacity = input.u32() % (fuzz::MaxLzoCapacity + 1);
    const std::string_view stream = input.rest();

    // Exactly `capacity` bytes on the heap, so that a write past them is a sanitizer report.
    std::vector<char> output(capacity);
    const auto produced = uunpak::LzoDecompress(stream, output.data(), output.size());
    if (!produced)
        return 0;
    if (*produced > capacity)
        __builtin_trap();
    const std::string_view unpacked(output.data(), *produced);

    // More room changes nothing for a stream that fit.
    std::vector<char> roomy(capacity + 64);
    const auto again = uunpak::LzoDecompress(stream, roomy.data(), roomy.size());
    if (!again || *again != *produced || std::string_view(roomy.data(), *again) != unpacked)
        __builtin_trap();

    const std::string packed = writer::LzoCompress(unpacked, writer::CompressionLevel::Fast);
    std::vector<char> back(unpacked.size());
    const auto restored = uunpak::LzoDecompress(packed, back.data(), back.size());
    if (!restored || *restored != unpacked.size() ||
        std::string_view(back.data(), back.size()) != unpacked)
        __builtin_trap();
    return 0;
}
