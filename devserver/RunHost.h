#pragma once
// RunHost: runs of another area that the chat run routes also serve: "/api/chat/stream?run=&after="
// re-attaches to them and "/api/chat/cancel" stops them (the Arena's comparisons are such runs).
// The chat area asks its hosts about any run id it does not hold itself.
#include "Routes.h"

#include <httplib.h>

#include <string>

namespace devserver {

class RunHost {
public:
    virtual ~RunHost() = default;
    // Serves run `runId`'s frames after index `after` and returns true; false when the run is not
    // this host's.
    virtual bool serveRun(Routes& routes, const std::string& runId, long long after,
                          httplib::Response& response) = 0;
    // Stops run `runId` and returns true; false when the run is not this host's.
    virtual bool cancelRun(const std::string& runId) = 0;
};

} // namespace devserver
