#pragma once
// GenerationTiming: the tuning of the generation engine. The defaults are the production values.
#include <chrono>

namespace parlane {

struct GenerationTiming {
    using Duration = std::chrono::milliseconds;

    // POST attempts of one turn (not negative); only network failures are repeated.
    int postAttempts = 4;
    // Wait after the network failure of attempt n (from 0): postBackoff × 2^n.
    Duration postBackoff{800};
    // An open stream silent for longer than this is abandoned; checked every ninth of it (≥ 20 ms).
    Duration silenceTimeout{45'000};
    // Reattach back-off: reconnectBase × 2^min(tries, 4), at most reconnectCap, plus 0–400 ms jitter.
    Duration reconnectBase{1'000};
    Duration reconnectCap{15'000};
    // The "connection lost" warning comes when the reattach counter reaches warnAfterTries + 1.
    int warnAfterTries = 12;
    // While offline, the engine asks again after this long.
    Duration onlinePoll{1'000};
    // Consecutive refusals (any non-network failure but a gone run or a locked session) after
    // which a reattach gives up with `refused`; a re-authentication request or a 403 gives up at once.
    int refusalsBeforeGivingUp = 3;

    bool operator==(const GenerationTiming&) const = default;
};

} // namespace parlane
