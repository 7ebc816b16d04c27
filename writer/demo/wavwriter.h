// RIFF/WAVE files of 16-bit mono PCM, the sound format of the greeting window.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace palora::writer::demo {

// The file bytes: the RIFF header, a 16-byte "fmt " chunk and the "data" chunk.
std::string EncodeWav(std::span<const std::int16_t> samples, int sampleRate);

} // namespace palora::writer::demo
