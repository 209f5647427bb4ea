#pragma once
// Paced server-sent events:
//   GET|POST /api/dev/events?count=N&interval=<ms>&size=<bytes of padding>
//   → "text/event-stream", N events "id: i\ndata: {"seq":i,"pad":"…"}\n\n", one every <interval> ms,
//     each written as its own chunk.
#include "DevArea.h"

namespace devserver {

class StreamsArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
