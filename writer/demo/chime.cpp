#include "writer/demo/chime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace palora::writer::demo {

namespace {

constexpr double Seconds = 7.0;
constexpr double AttackSeconds = 0.004; // fast enough to sound struck, slow enough not to click
constexpr double FadeSeconds = 0.8;     // the tail is eased to silence, not cut
constexpr double Peak = 0.6;            // of full scale

// A struck bar or small bell: the overtones sit at inharmonic ratios and die away faster the
// higher they are; a slightly detuned copy of the fundamental gives a slow shimmer.
struct Partial {
    double ratio;
    double amplitude;
    double decaySeconds;
};
constexpr Partial Partials[] = {
    {1.000, 1.00, 2.4}, {1.004, 0.35, 2.0}, {2.76, 0.42, 1.2}, {5.40, 0.20, 0.6}, {8.93, 0.08, 0.3},
};

struct Strike {
    double startSeconds;
    double fundamental;
    double loudness;
};
// A higher note, then a softer one a fourth below.
constexpr Strike Strikes[] = {{0.0, 660.0, 1.0}, {2.4, 495.0, 0.75}};

double StrikeAt(const Strike &strike, double t) {
    const double since = t - strike.startSeconds;
    if (since < 0)
        return 0;
    const double attack = since < AttackSeconds
                              ? 0.5 - 0.5 * std::cos(std::numbers::pi * since / AttackSeconds)
                              : 1.0;
    double value = 0;
    for (const Partial &partial : Partials)
        value += partial.amplitude * std::exp(-since / partial.decaySeconds) *
                 std::sin(2 * std::numbers::pi * strike.fundamental * partial.ratio * since);
    return strike.loudness * attack * value;
}

} // namespace

std::vector<std::int16_t> ChimeSamples() {
    const auto count = static_cast<std::size_t>(Seconds * ChimeSampleRate);
    const double last = double(count - 1) / ChimeSampleRate; // the fade reaches 0 here
    const double fadeStart = last - FadeSeconds;
    std::vector<double> wave(count);
    double loudest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / ChimeSampleRate;
        double value = 0;
        for (const Strike &strike : Strikes)
            value += StrikeAt(strike, t);
        if (t > fadeStart) {
            value *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - fadeStart) / FadeSeconds);
        }
        wave[i] = value;
        loudest = std::max(loudest, std::abs(value));
    }
    const double scale = loudest > 0 ? Peak * 32767 / loudest : 0;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(wave[i] * scale));
    return samples;
}

} // namespace palora::writer::demo
