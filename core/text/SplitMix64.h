#pragma once
// SplitMix64: Steele, Lea and Flood's 64-bit generator, exactly as published (increment
// 0x9E3779B97F4A7C15 and its two mixing multipliers), so a seed gives the same stream everywhere.
// Not for secrets.
#include <cstdint>

namespace parlane {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed)
        : m_state(seed) {}

    // Advances the state by the increment (wrapping), then returns the mix of the new state.
    std::uint64_t next();
    // A uniform number in [0, 1) from the top 53 bits of the next draw.
    double nextUnit();

private:
    std::uint64_t m_state;
};

} // namespace parlane
