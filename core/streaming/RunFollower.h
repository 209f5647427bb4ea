#pragma once
// RunFollower: follows one long server run (an Arena comparison, a deep-research run) from its first
// request to its "end" frame, re-attaching when the stream stops early. The server keeps a run going
// when the connection drops, numbers its frames, and replays a run's frames after a given index on
// GET "/api/chat/stream?run=<id>&after=<index>"; the follower keeps the run id (from the "run" frame)
// and the index of the last frame received, and asks for exactly the frames it has not seen. It does
// not compare indexes itself: the server sends only the frames after "after".
//
// What the frames mean is the caller's: every frame but "run" and "end" goes to the frame handler
// with its name and its data read as JSON (null when the data is not JSON).
//
// Re-attaching: each stream that stops before "end" (finished, failed, or a block that outgrew the
// parser) costs one attempt; a re-attached stream that brought at least one new indexed frame gives
// the attempts back. Before attempt n the follower waits min(2^(n−1), 15) s on the clock, with the
// owner's `reconnecting` set; a re-attached stream clears it (on every other way out the caller
// resets it). A re-attach answered 404 or 410 (or with JSON) means the run is gone; a locked session
// ends the follow with that error; any other failure is one more attempt.
//
// Outcomes: `done` is called exactly once, from the event loop or from cancel(), with:
// - an error: the first request failed (it is never retried; a budget refusal, say), the first answer
//   was JSON ("Réponse inattendue du serveur.", kind decoding), or the session was locked;
// - `finished`, `gone`, `dropped` (no run id yet when the stream stopped, or the attempts ran out),
//   or `cancelled`.
// Destroying the follower ends everything silently (no callback).
//
// Main thread only; one follower follows one run (follow() is called once).
#include "api/APIClient.h"
#include "api/EventStream.h"
#include "models/Clock.h"
#include "streaming/FollowOutcome.h"
#include "streaming/FollowOwner.h"
#include "streaming/SSEParser.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace parlane {

class RunFollower final : public QObject {
    Q_OBJECT

public:
    // Opens the run's first request with `context` as the stream's context (the follower itself).
    using StartRequest = std::function<EventStream*(QObject* context)>;
    using FrameHandler = std::function<void(const QString& name, const JSONValue& data)>;
    using Done = std::function<void(Result<FollowOutcome, APIError>)>;

    static constexpr int reattachTimeoutSeconds = 60;
    // The wait before re-attach attempt `attempt` (1, 2, 3…): 1, 2, 4, 8 s, then 15 s.
    static std::chrono::milliseconds reattachDelay(int attempt);

    // `api` and `clock` must outlive the follower.
    RunFollower(APIClient& api, Clock& clock, QObject* parent = nullptr);
    ~RunFollower() override;

    // Follows the run that `startRequest` opens. `maxAttempts` re-attach attempts in a row without
    // progress are allowed (the Arena gives 4, deep research 12). `owner` must outlive the follow.
    void follow(int maxAttempts, FollowOwner& owner, StartRequest startRequest, FrameHandler onFrame,
                Done done);
    // Ends the follow at once with `cancelled`: the stream and any wait are abandoned. Nothing when the
    // follow has ended.
    void cancel();

    bool isFollowing() const { return m_following; }
    // The server's id of the run, once its "run" frame arrived.
    const std::optional<QString>& runId() const { return m_runId; }
    // The index of the last frame received; −1 before any indexed frame.
    qint64 last() const { return m_last; }

signals:
    // The "run" frame named the run (emitted when the id is new).
    void runIdentified(const QString& runId);

private:
    void open(EventStream* stream);
    void opened(const StreamOpening& opening);
    void received(const QByteArray& bytes);
    void streamFinished(const std::optional<APIError>& error);
    // The open stream stopped before "end".
    void streamStopped();
    // One more attempt, after its wait; or the end when that is not possible.
    void retry();
    void reattach();
    void reattachFailed(const APIError& error);
    void closeStream();
    void setReconnecting(bool reconnecting);
    void finish(Result<FollowOutcome, APIError> result);

    APIClient& m_api;
    Clock& m_clock;
    std::optional<QString> m_runId;
    qint64 m_last = -1;

    // the follow
    bool m_following = false;
    int m_maxAttempts = 0;
    FollowOwner* m_owner = nullptr;
    FrameHandler m_onFrame;
    Done m_done;
    int m_failures = 0;
    bool m_firstRequest = true;

    // the stream being read
    QPointer<EventStream> m_stream;
    bool m_streamOpen = false;
    SSEParser m_parser;
    qint64 m_lastAtOpening = -1;

    // A timer's handle moves to its "retired" slot when it fires: never destroyed inside its own call.
    ScheduledCall m_wait;
    ScheduledCall m_retiredWait;
};

} // namespace parlane
