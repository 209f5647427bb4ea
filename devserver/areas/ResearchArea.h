#pragma once
// Deep research (signed in only):
//   GET    /api/research → {"runs":[…]} newest first (snake_case rows, "live" while a run executes)
//   GET    /api/research/<id> → {"run":{…},"live":<server run id>?}: the stored run as far as its
//          run has gone (status, plan, steps, sources, report), "live" while it executes; 404
//   GET    /api/research/<id>?format=md|docx|json → the export, named as `setExportName` says; 400
//          for another format
//   POST   /api/research {"question","modelId","depth"} → a new run's event stream (ResearchScript),
//          400 without a question or a model
//   POST   /api/research/<id>/resume → a new run of that research ("resumed"); 409 while it runs
//   DELETE /api/research/<id> → 204; 404 for an unknown run, 409 while it runs
// Runs go on by themselves when the connection drops. They are runs of the chat run routes
// (RunHost): GET /api/chat/stream?run=&after= replays the frames whose id is above "after" and
// continues, POST /api/chat/cancel ends a run with "error" {"status":"cancelled"} and "end".
// Stored from the start: "rs_seed_complete" (plan, steps, five sources, report), "rs_seed_interrupted",
// "rs_seed_error", "rs_seed_cancelled" and "rs_seed_stale" (marked "searching" with no run).
// Refusals and JSON answers (a 402 budget refusal on start, 404, 410, locked or JSON on re-attachment)
// are scripted through DevState::script on the path, like for every route; the stream faults, the
// script and the delays are test controls here.
#include "DevArea.h"
#include "Fault.h"
#include "RunHost.h"
#include "areas/ResearchScript.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class ResearchArea final : public DevArea, public RunHost {
public:
    // How an export names its file: a plain name, none, or one that tries to leave its folder.
    enum class ExportName { named, unnamed, hostile };

    ResearchArea();
    ~ResearchArea() override;

    void install(Routes& routes) override;
    bool serveRun(Routes& routes, const std::string& runId, long long after,
                  httplib::Response& response) override;
    bool cancelRun(const std::string& runId) override;

    // ---- test controls (thread-safe) ----
    // The script of the next runs.
    void setOptions(const ResearchOptions& options);
    // The next `times` streams served (starts, resumes or re-attaches) cut the connection after
    // writing `frames` frames (0: before "run").
    void dropAfter(int frames, int times = 1);
    // Runs held by ResearchOptions::holdAfter go on, from the frame they held at.
    void release();
    // Opening research `id` (GET /api/research/<id>) answers this late.
    void setOpenDelay(const std::string& id, std::chrono::milliseconds delay);
    void setExportName(ExportName name);
    // A spending refusal with the code "budget", for DevState::script("/api/research", …).
    static Fault budgetRefusal();

    // ---- what happened ----
    std::optional<std::string> lastRunId() const;
    std::optional<std::string> lastResearchId() const;
    bool contains(const std::string& researchId) const;

    struct Run;
    struct Research;

private:
    void start(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void resume(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void answerList(httplib::Response& response) const;
    void answerRun(Routes& routes, const httplib::Request& request, httplib::Response& response);
    void answerExport(const Research& research, const std::string& format, httplib::Response& response) const;
    void answerDelete(const httplib::Request& request, httplib::Response& response);
    // Under m_lock: a new run of `research`, kept as its latest.
    std::shared_ptr<Run> launch(Research& research, bool resumed);
    void serve(DevState& state, std::shared_ptr<Run> run, long long after, httplib::Response& response);
    std::optional<int> takeDrop();
    void seed();
    // Under m_lock.
    Research* find(const std::string& id) const;
    std::shared_ptr<Run> findRun(const std::string& runId) const;

    mutable std::mutex m_lock;
    ResearchOptions m_options;
    std::deque<int> m_drops;
    std::map<std::string, std::chrono::milliseconds> m_openDelays;
    ExportName m_exportName = ExportName::named;
    std::vector<std::unique_ptr<Research>> m_research; // oldest first
    std::map<std::string, std::shared_ptr<Run>> m_runs;
    long long m_counter = 0;
    std::optional<std::string> m_lastRunId;
    std::optional<std::string> m_lastResearchId;
};

} // namespace devserver
