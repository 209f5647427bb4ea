/*
 * Steps a wrapping 64-bit state and scrambles only a copy of it, so each draw depends on that
 * state alone.
 */
#include "text/SplitMix64.h"

namespace parlane {

std::uint64_t SplitMix64::next() {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SplitMix64::nextUnit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

} // namespace parlane
