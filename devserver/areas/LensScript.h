#pragma once
// LensScript: the events one lens run streams, frame by frame, each with the wait before it, and the
// lens the server keeps once the run's "done" goes out. Event i carries "id: i".
//
// Scripts:
//   normal          run, start, steps "s1", "s2" and a numeric one (3), sources (one twice, one with an
//                   empty address, a null), text every 20–50 ms, done (cost, exactCost, latencyMs, usage),
//                   end; the kept lens has neither exactCost nor latencyMs but a "status" (and its model
//                   under "model_id", where "done" has "model")
//   late-run        as normal, but "run" comes 1 s after "start"
//   drop            as normal, cut after the second text event (a network error for the client)
//   close           as normal, the stream ending cleanly after the second text event
//   error-message   start, then error {"message":"Modèle indisponible.","code":"model_down"}, end
//   error-field     start, then error {"error":"Quota dépassé"}, end
//   error-empty     start, then error {}, end
//   end-without-done start, a step, some text, end
//   done-bad-json   start, some text, a done whose data is not JSON, end
//   done-empty      start, done with an empty content and no source (kept as is), end
//   silent          run, start, a step, then silence until the client leaves or the server stops
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct LensFrame {
    std::string block;
    int waitMs = 0;
    bool stores = false;  // the kept lens is stored when this frame goes out
    bool cut = false;     // the connection is cut instead of writing this frame
    bool silence = false; // nothing more is written
};

struct LensRunScript {
    std::vector<LensFrame> frames;
    std::optional<std::string> kept; // the stored lens's JSON
};

struct LensRunRequest {
    std::string runId;
    std::string lensId; // the id of the lens the run stores
    std::string kind;
    std::string model;
    std::string provider; // who serves the model
};

class LensScript {
public:
    static bool isKnown(const std::string& script);
    static LensRunScript play(const std::string& script, const LensRunRequest& request);
    // The frames that end a run stopped after `next` frames: an empty lens, or an error.
    static std::vector<LensFrame> stopped(long long next, const LensRunRequest& request, bool asError);
    // The lens an honoured stop keeps: empty.
    static std::string emptyLens(const LensRunRequest& request);
};

} // namespace devserver
