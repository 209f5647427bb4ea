#pragma once
// The scripted model behind the chat turn endpoints:
//   POST /api/chat {"text","conversationId"?|"projectId"?,"attachmentIds"?,"modelId"?,…},
//        /api/chat/regenerate {"messageId",…}, /api/chat/edit {"messageId","text",…},
//        /api/chat/approve {"messageId","approve","deny"}  (each with "clientRequestId")
//        → a new run streamed as "text/event-stream"; a repeated client request id answers
//        {"deduplicated":true,"conversationId":…} instead; 404 for an unknown conversation or message
//        (a regenerate, edit or approve finds its conversation by its message)
//   GET  /api/chat/stream?run=R&after=N → the run's events after index N (−1: all), replayed exactly;
//        404 for an unknown run, 410 for a run that expired; a run the seed left going on (a
//        conversation's "liveRun") plays the demonstration answer from its start
//   POST /api/chat/cancel {"runId"} → the run ends with done "cancelled" after what was delivered
// Runs of other areas (RunHost: comparisons, lenses) are re-attached to and cancelled through the same two
// routes. Turns write into the conversation store (DevState::conversations()): a send without a conversation
// makes one, "conv_<n>"; the answer is stored "streaming" under a live run, and as it ended when its
// last event goes out or the run is cancelled. An accepted send clears its scope's draft (the
// conversation id, "new:<project>" or "new"). Approvals continue with the "continue" script.
// Every request needs a session. Events are paced (a realistic 15 ms by default) with a keep-alive
// comment every 8 events. Tests choose the script and ask for stream faults here; answer-level
// faults (refusals, JSON instead of a stream) go through DevState::script as for every route.
#include "DevArea.h"
#include "RunHost.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class ChatArea final : public DevArea {
public:
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    // The script of the next turns (see ChatScript): "auto" (the default, chosen by the prompt's
    // words), "answer", "tools", "approval", "trouble", "fail-early" or "flood".
    void setScript(const std::string& script);
    void setPace(std::chrono::milliseconds pace);
    // The next `times` streams served (turns or reattaches) cut the connection after writing
    // `events` events.
    void dropAfter(int events, int times = 1);
    // The next `times` streams go silent for `silence` after writing `events` events (the
    // connection stays open), then go on.
    void silenceAfter(int events, std::chrono::milliseconds silence, int times = 1);
    // Until release(), no stream writes an event past the first `events` of its run: a test acts on
    // a run that surely still goes on, however slow the machine.
    void holdAfter(long long events);
    void release();
    // Every run kept so far expires: reattaching answers 410.
    void expireRuns();
    // The next `times` turns send their "run" event only and end their stream without "end"; their
    // run is forgotten at once (reattaching answers 404). Unless `stored`, such a turn leaves nothing
    // in the conversation store: the owner's message never reached it.
    void loseTurns(int times, bool stored);
    // Another area's runs, served by the stream and cancel routes when no chat run has the id.
    void addRunHost(RunHost* host);
    // The events of a run as served, for comparing replays.
    std::vector<std::string> runEvents(const std::string& runId) const;

    struct Run;
    struct StreamFault {
        int afterEvents = -1;
        bool drop = false;
        std::chrono::milliseconds silence{0};
    };

private:
    void startTurn(Routes& routes, const std::string& endpoint, const std::string& body,
                   httplib::Response& response);
    // A lost turn's stream: its "run" event, then an end without "end"; its run is never kept.
    void serveLost(Routes& routes, const std::string& runId, const std::string& answerId,
                   const std::string& conversationId, httplib::Response& response);
    // Stores the answer of `run` as the first `delivered` events left it (all: as it ended).
    static void record(DevState& state, Run& run, size_t delivered);
    void serve(Routes& routes, std::shared_ptr<Run> run, long long after, httplib::Response& response);
    std::shared_ptr<Run> findRun(const std::string& id, bool& expired) const;
    // The rest of an answer the seed left being produced ("run_demo_live"): played from its first
    // event when a client reattaches to its run; none for any other id.
    std::shared_ptr<Run> seededRun(DevState& state, const std::string& runId);
    StreamFault takeFault();
    // A stream about to write its run's event `next` waits.
    bool held(long long next) const;
    std::vector<RunHost*> hosts() const;

    mutable std::mutex m_lock;
    std::string m_script = "auto";
    std::chrono::milliseconds m_pace{15};
    std::optional<long long> m_hold; // events a stream writes before it waits for release()
    std::deque<StreamFault> m_faults;
    std::deque<bool> m_lostTurns; // for each turn to lose: whether it is stored
    std::map<std::string, std::shared_ptr<Run>> m_runs;
    std::map<std::string, std::string> m_requestConversations; // client request id → conversation
    std::vector<RunHost*> m_hosts;
    long long m_counter = 0;
};

} // namespace devserver
