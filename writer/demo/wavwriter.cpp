/*
 * Lays a 44-byte header and then the samples into one string. The sizes are worked out first,
 * since the header states them ahead of the data.
 */
#include "writer/demo/wavwriter.h"

#include "writer/tablepacking.h"

#include <stdexcept>

namespace palora::writer::demo {

std::string EncodeWav(std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint16_t Channels = 1;
    constexpr std::uint16_t BitsPerSample = 16;
    constexpr std::uint16_t BlockAlign = Channels * BitsPerSample / 8;
    if (sampleRate <= 0)
        throw std::invalid_argument("a sound needs a positive sample rate");
    // The RIFF size field counts 36 header bytes besides the data, so at most 2147483629 samples
    // fit. The test has to come before the cast below, which would cut a larger count short.
    if (samples.size() > (0xFFFFFFFFu - 36) / BlockAlign)
        throw std::length_error("a sound this long does not fit a RIFF file");
    const std::uint32_t dataBytes = std::uint32_t(samples.size()) * BlockAlign;

    std::string bytes = "RIFF";
    bytes.reserve(44 + dataBytes);
    // 4 bytes for "WAVE", 24 for the whole "fmt " chunk and 8 for the head of the "data" chunk.
    AppendU32(bytes, 36 + dataBytes); // what follows this field
    bytes += "WAVEfmt ";
    AppendU32(bytes, 16);
    AppendU16(bytes, 1); // PCM
    AppendU16(bytes, Channels);
    AppendU32(bytes, std::uint32_t(sampleRate));
    // Bytes per second: a rate of 8000 gives 16000.
    AppendU32(bytes, std::uint32_t(sampleRate) * BlockAlign);
    AppendU16(bytes, BlockAlign);
    AppendU16(bytes, BitsPerSample);
    bytes += "data";
    AppendU32(bytes, dataBytes);
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
    for (std::int16_t sample : samples)
        AppendU16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

} // namespace palora::writer::demo
