/*
 * Turns dollar amounts into integer millionths and back, scaling and rounding on the way in and
 * splitting by integer division on the way out.
 */
#include "DevCost.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace devserver::DevCost {

long long micros(const std::string& text) {
    double dollars = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, dollars);
    // The whole text must be the number: "1.5x" leaves a rest and gives 0.
    return error == std::errc() && stop == end ? micros(dollars) : 0;
}

long long micros(double dollars) {
    return std::llround(dollars * 1e6);
}

std::string text(long long micros) {
    const bool negative = micros < 0;
    const long long magnitude = std::llabs(micros);
    std::string fraction = std::to_string(magnitude % 1'000'000);
    // Restores the leading zeros that to_string drops: 2100 becomes "002100", which the loop trims
    // to "0021".
    fraction.insert(0, 6 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return (negative ? "-" : "") + std::to_string(magnitude / 1'000'000) +
           (fraction.empty() ? "" : "." + fraction);
}

} // namespace devserver::DevCost
