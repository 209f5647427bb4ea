#pragma once
// The guard between a double held by a record and an encoder: an infinite or not-a-number value
// can be neither stored nor sent, so it is treated as absent rather than written or substituted.
#include <cmath>
#include <optional>

namespace parlane {

inline std::optional<double> finiteOrAbsent(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

inline std::optional<double> finiteOrAbsent(const std::optional<double>& value) {
    return value ? finiteOrAbsent(*value) : std::nullopt;
}

} // namespace parlane
