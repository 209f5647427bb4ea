#pragma once
// Per-item timings of a benchmark reported as counters: median, 99th percentile and maximum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace parlane::bench {

inline void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
    state.SetItemsProcessed(static_cast<int64_t>(samples.size()));
}

} // namespace parlane::bench
