// The demo's own random numbers: xoshiro256** seeded through splitmix64. The standard
// distributions differ between libraries; these give the same numbers everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace palora::writer::demo {

class Random {
public:
    // One stream per (seed, stream): volumes built on different threads stay independent.
    explicit Random(std::uint64_t seed, std::uint64_t stream = 0) {
        std::uint64_t state = seed ^ (stream * 0xD1B54A32D192ED03ull);
        for (std::uint64_t &word : m_state)
            word = SplitMix(state);
    }

    std::uint64_t next() {
        const std::uint64_t result = Rotate(m_state[1] * 5, 7) * 9;
        const std::uint64_t shifted = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= shifted;
        m_state[3] = Rotate(m_state[3], 45);
        return result;
    }

    // 0 <= value < bound (bound > 0), by multiplying the top 32 bits.
    std::uint32_t below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
    }

    // lowest <= value <= highest
    int between(int lowest, int highest) {
        return lowest + static_cast<int>(below(static_cast<std::uint32_t>(highest - lowest + 1)));
    }

    bool percent(int chance) { return static_cast<int>(below(100)) < chance; }

    template <typename T> const T &pick(const std::vector<T> &from) {
        return from[below(static_cast<std::uint32_t>(from.size()))];
    }

private:
    static std::uint64_t Rotate(std::uint64_t value, int by) {
        return (value << by) | (value >> (64 - by));
    }
    static std::uint64_t SplitMix(std::uint64_t &state) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t m_state[4];
};

} // namespace palora::writer::demo
