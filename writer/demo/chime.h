// A gentle two-strike bell chime drawn from a few decaying partials, for the greeting window.
#pragma once

#include <cstdint>
#include <vector>

namespace palora::writer::demo {

inline constexpr int ChimeSampleRate = 22050;

// About seven seconds of 16-bit mono samples at ChimeSampleRate: silent at both ends, its peak
// well below full scale.
std::vector<std::int16_t> ChimeSamples();

} // namespace palora::writer::demo
