#pragma once
// SyncCoordinator: keeps the signed-in application in step with changes made elsewhere (another
// device, the web, the server itself). It remembers the position of the last change taken into
// account (`cursor`, mirrored in Preferences::syncSeq), catches up with the change feed, then follows
// the event stream of the SyncClient, merges the invalidations it receives and, syncDebounce after the
// first of a burst, applies the merged value once: deleted conversations leave the chat registry and
// the cache, the conversation list and the catalogue store reload what changed, idle open chats that
// the change concerns reload, idle new chats pull their server draft, and syncApplied() tells every
// other observer. The draft outbox is flushed after each completed catch-up and whenever the stream
// reconnects (not on its first connection).
//
// Main thread only. Built by AppEnvironment, which sets itself as the environment right after; every
// step that needs the environment stops quietly once it is gone. The launch routine and the windows
// start it, the application's activation asks for a catch-up (or a start when nothing is followed),
// and the sign-out stops it and forgets the cursor.
//
// A stream that ends by itself (a locked session, a transport cancellation) is forgotten and the state
// goes back to idle, so the next start (a sign-in, an activation) follows again. stop() makes every
// answer still on its way (a feed read, a refresh, a flush) change nothing more.
#include "cache/SyncInvalidation.h"
#include "cache/SyncUpdate.h"
#include "models/ClockTimer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace parlane {

class AppEnvironment;
class Clock;
class Preferences;
class SyncClient;
class SyncStream;

class SyncCoordinator final : public QObject {
    Q_OBJECT

public:
    enum class State { idle, connecting, live, reconnecting };
    Q_ENUM(State)
    using Finished = std::function<void()>;

    // The wait between the first change of a burst and its application.
    static constexpr std::chrono::milliseconds syncDebounce{350};

    // The cursor starts at Preferences::syncSeq. `client`, `preferences` and `clock` must outlive it.
    SyncCoordinator(SyncClient& client, Preferences& preferences, Clock& clock, QObject* parent = nullptr);
    ~SyncCoordinator() override;

    void setEnvironment(AppEnvironment* environment) { m_environment = environment; }

    State state() const { return m_state; }
    // The position of the last change taken into account; 0: none yet.
    qint64 cursor() const { return m_cursor; }
    // When changes were last applied.
    const std::optional<QDateTime>& lastChangeAt() const { return m_lastChangeAt; }
    // A catch-up or the event stream runs: start() would do nothing.
    bool isFollowing() const { return m_following; }
    // Changes received and waiting for the debounce to run out.
    bool hasPendingChanges() const { return m_applyTimer.isActive(); }
    // Those changes, merged.
    const SyncInvalidation& pendingChanges() const { return m_pending; }

    // Catches up, then follows the event stream, unless already following, the environment is gone,
    // the session is not signed in, or the run is hosted by tests without `forceSync`.
    void start();
    // Stops following and drops the changes not yet applied; `forgetCursor` (sign-out) also sets the
    // cursor and "syncSeq" to 0.
    void stop(bool forgetCursor);
    // Reads the feed from the cursor and applies it, then flushes the outbox; nothing at all while the
    // cursor is 0 or the session is not signed in. Never fails; `finished` runs at the end while
    // `context` lives.
    void catchUp(QObject* context = nullptr, Finished finished = {});
    // Applies one invalidation now (the debounced merge of the stream, a catch-up's feed). `finished`
    // runs once the refreshes have answered and the chats' reloads are asked for.
    void apply(const SyncInvalidation& invalidation, QObject* context = nullptr, Finished finished = {});

    // For the observers of syncApplied(): runs `action` when the invalidation marks everything, or when
    // `concerns` accepts it.
    static void dispatch(const SyncInvalidation& invalidation,
                         const std::function<bool(const SyncInvalidation&)>& concerns,
                         const std::function<void()>& action);

signals:
    void stateChanged(parlane::SyncCoordinator::State state);
    void cursorChanged(qint64 cursor);
    // After each application, with what was applied: screens that reload by themselves (memories,
    // prompts, presets, providers) look at it.
    void syncApplied(const parlane::SyncInvalidation& invalidation);

private:
    void setState(State state);
    // Moves the cursor and writes "syncSeq" when it changes.
    void setCursor(qint64 cursor);
    bool signedIn() const;
    void openStream();
    void onUpdate(const SyncUpdate& update);
    void onStreamFinished();
    void applyPending();
    void flushOutbox(Finished finished);
    void reloadChats(const SyncInvalidation& invalidation);
    void closeStream();

    SyncClient& m_client;
    Preferences& m_preferences;
    State m_state = State::idle;
    qint64 m_cursor = 0;
    std::optional<QDateTime> m_lastChangeAt;
    QPointer<AppEnvironment> m_environment;

    // Bumped by stop(): what an older run asked for changes nothing when it answers.
    quint64 m_run = 0;
    bool m_following = false;
    QPointer<SyncStream> m_stream;
    ClockTimer m_applyTimer;
    SyncInvalidation m_pending;
};

} // namespace parlane
