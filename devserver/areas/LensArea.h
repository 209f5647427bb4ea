#pragma once
// Lenses of an answer (signed in only):
//   GET    /api/lens?messageId=… → {"kinds":[…],"lenses":[…]}: the fixed answers of
//          devserver/data/conversations ("a/b c": key variants, a kind and a lens without id;
//          "msg_bad": a JSON array), else three kinds (none after `setEmptyKinds(true)`) and the lenses
//          runs kept for that message, newest first
//   DELETE /api/lens?id=…        → 204; 404 for a lens deleted before
//   POST   /api/lens {"messageId","lens","modelId"?} → a lens run's event stream (LensScript), paced,
//          with a keep-alive comment before every fourth event; its "done" keeps the lens
// Lens runs join the chat run routes (RunHost): "/api/chat/cancel" with their run id ends them as
// `setStopAnswer` says. Refusals and JSON answers go through DevState::script("/api/lens") as for
// every route (the path is shared by the three methods: script it right before the request).
#include "DataFiles.h"
#include "DevArea.h"
#include "RunHost.h"
#include "areas/LensScript.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class LensArea final : public DevArea, public RunHost {
public:
    // What "/api/chat/cancel" does to a lens run: end it with an empty "done" (kept, so the client
    // has to delete it), end it with an "error", or nothing at all.
    enum class StopAnswer { emptyDone, error, ignore };

    LensArea();
    void install(Routes& routes) override;
    bool serveRun(Routes& routes, const std::string& runId, long long after,
                  httplib::Response& response) override;
    bool cancelRun(const std::string& runId) override;

    // ---- test controls (thread-safe) ----
    // The script of the next runs (LensScript): "normal" by default.
    void setScript(const std::string& script);
    // Every wait between events becomes `milliseconds` (negative: the script's own waits).
    void setPace(int milliseconds);
    void setStopAnswer(StopAnswer answer);
    void setEmptyKinds(bool empty);
    // Run ids of the runs started so far, in order.
    std::vector<std::string> runIds() const;

    struct Run;

private:
    void startRun(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void serve(Routes& routes, std::shared_ptr<Run> run, long long after, httplib::Response& response);
    void keep(const std::string& messageId, const std::string& lensJson);
    std::string list(const std::string& messageId) const;

    const DataFiles m_data;
    mutable std::mutex m_lock;
    std::string m_script = "normal";
    int m_pace = -1;
    StopAnswer m_stopAnswer = StopAnswer::emptyDone;
    bool m_emptyKinds = false;
    long long m_counter = 0;
    std::map<std::string, std::shared_ptr<Run>> m_runs;
    std::vector<std::string> m_runOrder;
    // Kept lenses, oldest first: (message id, lens id, JSON).
    struct Kept {
        std::string messageId;
        std::string id;
        std::string json;
    };
    std::vector<Kept> m_kept;
    std::set<std::string> m_deleted;
};

} // namespace devserver
