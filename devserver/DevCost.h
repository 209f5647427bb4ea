#pragma once
// DevCost: amounts in US dollars as the devserver adds them up: whole millionths of a dollar, so
// that a total is exactly the sum of what it counts, and written back as the shortest decimal text.
#include <string>

namespace devserver::DevCost {

// The millionths of a dollar of a decimal text ("0.0021" → 2100); 0 when it does not read.
long long micros(const std::string& text);
// The millionths of `dollars`, rounded.
long long micros(double dollars);
// A decimal text for `micros` ("2100" → "0.0021", 2100000 → "2.1", 0 → "0").
std::string text(long long micros);

} // namespace devserver::DevCost
