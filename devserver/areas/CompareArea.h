#pragma once
// The Arena's comparisons:
//   POST  /api/compare {"prompt","modelIds",["settings":{"effort"}],["projectId"]} → a comparison run
//         streamed as "text/event-stream" (CompareScript): run, start, interleaved reasoning and
//         text, model_error, model_done, done, end, each indexed. The run goes on by itself when the
//         connection drops; it is one of the chat area's hosted runs, so GET /api/chat/stream
//         ?run=&after= replays only its later frames and POST /api/chat/cancel ends it ("done" and
//         "end" right after what it had produced, or later when a test asks).
//   GET   /api/compare → {"comparisons":[…]} newest first (snake_case rows)
//   GET   /api/compare?id=… → {"comparison":{…}}; {} while a finished run is not stored yet; 404
//   PATCH /api/compare {"id","preferredModel"} → {}
//   POST  /api/compare/judge {"id","judgeModel"} → {"judge":{…}} (kept on the comparison)
//   POST  /api/conversations/<id>/adopt {"comparisonId","modelId"} → {"messageId":…}: the
//         conversation keeps the comparison's prompt and that model's answer; 404 for an unknown
//         conversation or comparison
//   GET   /api/compare/export?id=&format=md|json → the document with a Content-Disposition
// Two comparisons are stored from the start ("cmp_seed_quebec", "cmp_seed_haiku"); tests add others
// (addStored: one with eight models, as an older server kept). Every request
// needs a session. Refusals, JSON instead of a stream, delays, empty or malformed answers are scripted
// through DevState::script like for every route; the stream faults and the script are test controls
// here.
#include "DevArea.h"
#include "Fault.h"
#include "JsonRead.h"
#include "RunHost.h"
#include "areas/CompareScript.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class CompareArea final : public DevArea, public RunHost {
public:
    // How the export names its file.
    enum class Disposition { plain, extended, hostile, absent };

    CompareArea();
    ~CompareArea() override;

    void install(Routes& routes) override;
    bool serveRun(Routes& routes, const std::string& runId, long long after,
                  httplib::Response& response) override;
    bool cancelRun(const std::string& runId) override;

    // ---- test controls (thread-safe) ----
    // The script of the next runs.
    void setOptions(const CompareOptions& options);
    // The next `times` streams served (starts or re-attaches) cut the connection after writing `frames`
    // frames (0: before "run").
    void dropAfter(int frames, int times = 1);
    // The next `times` streams stop writing after `frames` frames and hold the connection open (the
    // run goes on on the server).
    void stallAfter(int frames, int times = 1);
    // A cancelled run sends "done" and "end" this long after the cancel (0: at once).
    void setCancelEndDelay(std::chrono::milliseconds delay);
    // A finished run's comparison is stored this long after its "done" (0: with it).
    void setStoreDelay(std::chrono::milliseconds delay);
    // The adoption answers its message id as a JSON number.
    void setAdoptIdAsNumber(bool asNumber);
    void setExportDisposition(Disposition disposition);
    // Stores a finished comparison (newest in the history) without running it: any number of model ids,
    // the server's own limit of six not checked (an older server kept more). Returns its id.
    std::string addStored(const std::string& prompt, const std::vector<std::string>& modelIds,
                          long long minutesAgo = 5);
    // A spending refusal: `status` with "code":"budget", or without any code.
    static Fault budgetRefusal(int status, bool withCode);

    // ---- what happened ----
    std::optional<std::string> lastRunId() const;
    std::optional<std::string> lastComparisonId() const;
    bool isStored(const std::string& comparisonId) const;
    std::optional<std::string> preferredModel(const std::string& comparisonId) const;
    // The frames of a run as produced so far (names only), for checking replays and cancels.
    std::vector<std::string> frameNames(const std::string& runId) const;

    // One comparison run: its frames, each produced at `started` + its time.
    struct Run {
        std::mutex lock;
        std::string id;
        std::string comparisonId;
        CompareOptions options;
        std::chrono::steady_clock::time_point started;
        std::vector<CompareFrame> frames;
        bool cancelled = false;
    };
    // One comparison as the server keeps it; a run's becomes visible at `storedAt`.
    struct Stored {
        std::string id;
        std::string prompt;
        std::vector<std::string> modelIds;
        std::vector<CompareResult> results;
        std::optional<std::string> judge; // a JSON object
        std::optional<std::string> preferred;
        std::optional<std::string> conversationId;
        std::string createdAt;
        std::chrono::steady_clock::time_point storedAt;

        std::string rowJson() const;
        std::string json() const;
    };
    struct StreamFault {
        int afterFrames = -1;
        bool drop = false;
    };

private:
    void start(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void answerGet(const httplib::Request& request, httplib::Response& response) const;
    void answerPreference(const httplib::Request& request, httplib::Response& response);
    void answerJudge(const httplib::Request& request, httplib::Response& response);
    void answerAdopt(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void answerExport(const httplib::Request& request, httplib::Response& response) const;
    // Runs `act` under the lock on the stored comparison that the body's `idKey` names; 404 without one.
    void onStored(const httplib::Request& request, httplib::Response& response, const std::string& idKey,
                  const std::function<void(Stored&, const JsonNode&)>& act);
    void serve(DevState& state, std::shared_ptr<Run> run, long long after, httplib::Response& response);
    void seed();
    StreamFault takeFault();
    std::shared_ptr<Run> findRun(const std::string& runId) const;
    // Under m_lock: the stored comparison of that id, visible or not; and only once its time has come.
    Stored* find(const std::string& comparisonId) const;
    Stored* visible(const std::string& comparisonId) const;

    mutable std::mutex m_lock;
    CompareOptions m_options;
    std::deque<StreamFault> m_faults;
    std::chrono::milliseconds m_cancelEndDelay{0};
    std::chrono::milliseconds m_storeDelay{0};
    bool m_adoptIdAsNumber = false;
    Disposition m_disposition = Disposition::plain;
    std::map<std::string, std::shared_ptr<Run>> m_runs;
    std::vector<std::unique_ptr<Stored>> m_stored; // oldest first
    long long m_counter = 0;
    std::optional<std::string> m_lastRunId;
    std::optional<std::string> m_lastComparisonId;
};

} // namespace devserver
