#pragma once
// SyncTiming: the tuning of the live event stream. The defaults are the production values.
#include <chrono>

namespace parlane {

struct SyncTiming {
    using Duration = std::chrono::milliseconds;

    // The unit of every reconnection wait: base × 2^failed openings (1 after a stream that had
    // opened), never more than `reconnectCap`, plus 0–300 ms of jitter added after the cap.
    Duration reconnectBase{1'000};
    Duration reconnectCap{30'000};
    // A stream (or an opening) that receives no byte for this long has failed.
    Duration silenceTimeout{70'000};
    // While offline, the stream asks again after this long.
    Duration onlinePoll{2'000};

    bool operator==(const SyncTiming&) const = default;
};

} // namespace parlane
