/*
 * Moves a cursor along the server's change history and reloads what the changes touch. start()
 * runs catchUp() and then openStream(); the pulled feed and the merged stream updates both end in
 * apply(), which moves the cursor, refreshes the stores and, once they have answered, reloads the
 * open chats. Asynchronous steps capture m_run and compare it when they resume, so work begun
 * before a stop() cannot act on a later run.
 */
#include "services/SyncCoordinator.h"

#include "api/ContextCallback.h"
#include "cache/CacheStore.h"
#include "cache/DraftOutbox.h"
#include "cache/SyncClient.h"
#include "cache/SyncStream.h"
#include "services/AppEnvironment.h"
#include "shell/Preferences.h"

#include <memory>
#include <utility>

namespace parlane {

namespace {

// Runs `then` once every step started through `step()` has called back (at once when none was).
class Join {
public:
    // The count starts at 1, a share held until close(). With two steps it goes to 3; if the first
    // calls back immediately it drops to 2, close() makes it 1 and the last step 0, which runs
    // `then`. Without that share, a step answering at once would end the join before the others
    // were added.
    explicit Join(std::function<void()> then)
        : m_state(std::make_shared<State>(State{1, std::move(then)})) {}
    // The returned callback shares ownership of the state, so the Join itself may go out of scope
    // first. It must be called exactly once, since each call takes one off the count.
    std::function<void()> step() {
        ++m_state->waiting;
        return [state = m_state] { done(*state); };
    }
    // No more steps: `then` runs when the last one calls back.
    void close() { done(*m_state); }

private:
    struct State {
        int waiting = 0;
        std::function<void()> then;
    };
    static void done(State& state) {
        if (--state.waiting == 0 && state.then) {
            std::exchange(state.then, nullptr)();
        }
    }
    std::shared_ptr<State> m_state;
};

} // namespace

SyncCoordinator::SyncCoordinator(SyncClient& client, Preferences& preferences, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_preferences(preferences)
    , m_cursor(preferences.syncSeq())
    , m_applyTimer(clock) {}

SyncCoordinator::~SyncCoordinator() {
    closeStream();
}

void SyncCoordinator::setState(State state) {
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

// The cursor may move either way here; callers decide whether going back is allowed. The value is
// stored before the signal, so receivers read the new one.
void SyncCoordinator::setCursor(qint64 cursor) {
    if (m_cursor == cursor) {
        return;
    }
    m_cursor = cursor;
    m_preferences.setSyncSeq(cursor);
    emit cursorChanged(cursor);
}

bool SyncCoordinator::signedIn() const {
    return m_environment && m_environment->session().phase() == SessionStore::Phase::SignedIn;
}

// ---- following ----

void SyncCoordinator::start() {
    if (m_following || !m_environment || !signedIn()) {
        return;
    }
    const LaunchOptions& options = m_environment->options();
    if (options.isHostedTest && !options.forceSync) {
        return;
    }
    setState(State::connecting);
    // Set before the catch-up answers, so a second start() in the meantime does nothing.
    m_following = true;
    // m_following alone would not be enough: after a stop() and a new start() it is true again,
    // but run 0 no longer equals m_run 1, so the old catch-up does not open a second stream.
    const quint64 run = m_run;
    catchUp(this, [this, run] {
        if (run == m_run && m_following) {
            openStream();
        }
    });
}

void SyncCoordinator::openStream() {
    // The cursor is read now, after the catch-up, so the stream continues from where that left
    // off.
    m_stream = m_client.events(m_cursor, this);
    connect(m_stream, &SyncStream::update, this, &SyncCoordinator::onUpdate);
    connect(m_stream, &SyncStream::finished, this, &SyncCoordinator::onStreamFinished);
}

void SyncCoordinator::onUpdate(const SyncUpdate& update) {
    if (const auto* connected = update.as<SyncUpdate::Connected>()) {
        // Read before setState() overwrites it; it tells a reconnection from a first connection.
        const State before = m_state;
        setState(State::live);
        if (m_cursor == 0) {
            // A first connection starts from the present: history is never replayed.
            setCursor(connected->head);
        }
        if (before == State::reconnecting) {
            flushOutbox({});
        }
    } else if (const auto* invalidate = update.as<SyncUpdate::Invalidate>()) {
        m_pending.merge(invalidate->invalidation);
        // A running timer is not restarted, so a steady flow cannot postpone the reload: changes
        // at 0, 200 and 340 ms are applied together at 350, and one at 400 waits until 750.
        if (!m_applyTimer.isActive()) {
            m_applyTimer.start(syncDebounce, [this] { applyPending(); });
        }
    } else if (update.is<SyncUpdate::Disconnected>()) {
        setState(State::reconnecting);
    } else if (update.is<SyncUpdate::SessionEnded>()) {
        setState(State::idle);
    }
}

void SyncCoordinator::onStreamFinished() {
    // Ended by itself: forgotten, so that the next start follows again.
    closeStream();
    m_following = false;
    setState(State::idle);
}

// Disconnecting comes first, so a finished signal emitted during stop() does not re-enter
// onStreamFinished(). Deletion is deferred because that very signal may be what led here.
void SyncCoordinator::closeStream() {
    if (m_stream) {
        m_stream->disconnect(this);
        m_stream->stop();
        m_stream->deleteLater();
    }
    m_stream = nullptr;
}

// The dropped changes have not moved the cursor, as only apply() does that for them, so a later
// catch-up from a kept cursor can read them again.
void SyncCoordinator::stop(bool forgetCursor) {
    ++m_run;
    closeStream();
    m_following = false;
    m_applyTimer.stop();
    m_pending = SyncInvalidation();
    setState(State::idle);
    if (forgetCursor) {
        setCursor(0);
        // Written even when the cursor already was 0: the stored value may be older.
        m_preferences.setSyncSeq(0);
    }
}

void SyncCoordinator::applyPending() {
    // Emptied before applying, so changes arriving from now on form a new batch.
    SyncInvalidation taken = std::exchange(m_pending, SyncInvalidation());
    apply(taken);
}

// ---- catching up ----

void SyncCoordinator::catchUp(QObject* context, Finished finished) {
    const ContextCallback<> callback(context, std::move(finished));
    if (!signedIn() || m_cursor <= 0) {
        // Queued, so that in this case `finished` runs after catchUp() has returned.
        QMetaObject::invokeMethod(
            this, [callback] { callback(); }, Qt::QueuedConnection);
        return;
    }
    const quint64 run = m_run;
    const qint64 from = m_cursor;
    m_client.pull(from, this, [this, run, from, callback](Result<SyncFeed, APIError> answer) {
        // A failed pull still calls back, which lets start() go on and open the stream from the
        // unchanged cursor.
        if (run != m_run || !answer.ok() || !m_environment) {
            callback();
            return;
        }
        const SyncFeed& feed = answer.value();
        auto flushThenEnd = [this, run, callback] {
            if (run != m_run) {
                callback();
                return;
            }
            flushOutbox([callback] { callback(); });
        };
        // For example, cursor 120 and head 40: the cursor returns to 40 and everything is
        // reloaded.
        if (feed.head < m_cursor) {
            // The server's history went back: everything is stale, and the cursor follows it back.
            SyncInvalidation everything;
            everything.markEverything(feed.head);
            setCursor(feed.head);
            apply(everything, this, flushThenEnd);
            return;
        }
        const SyncInvalidation reduced = SyncInvalidation::reduce(feed, from);
        if (reduced.isEmpty()) {
            // Nothing to reload, but the cursor still advances, so the next pull starts at this
            // head.
            setCursor(std::max(m_cursor, feed.head));
            flushThenEnd();
            return;
        }
        apply(reduced, this, flushThenEnd);
    });
}

void SyncCoordinator::flushOutbox(Finished finished) {
    if (!m_environment) {
        if (finished) {
            finished();
        }
        return;
    }
    m_environment->outbox().flush(m_environment->api(), this, [finished = std::move(finished)](int) {
        if (finished) {
            finished();
        }
    });
}

// ---- applying ----

void SyncCoordinator::apply(const SyncInvalidation& invalidation, QObject* context, Finished finished) {
    const ContextCallback<> callback(context, std::move(finished));
    if (!m_environment) {
        callback();
        return;
    }
    AppEnvironment& environment = *m_environment;
    // An ordinary invalidation only moves the cursor forward: at 120, a head of 118 is ignored.
    // One that marks everything sets it even backwards.
    if (invalidation.everything || m_cursor < invalidation.head) {
        setCursor(invalidation.head);
    }
    m_lastChangeAt = QDateTime::currentDateTimeUtc();

    for (const QString& id : invalidation.deletedConversations) {
        environment.dropChat(id);
        if (environment.cache() != nullptr) {
            environment.cache()->deleteConversation(id); // a failure leaves a row the next list evicts
        }
    }

    const quint64 run = m_run;
    const bool all = invalidation.everything;
    // The invalidation is captured by value because the caller's object, such as the local in
    // applyPending(), may be gone when the refreshes answer. After a stop() the reload is skipped,
    // yet `finished` is still called.
    Join refreshed([this, run, invalidation, callback] {
        if (run == m_run && m_environment) {
            reloadChats(invalidation);
            emit syncApplied(invalidation);
        }
        callback();
    });
    if (all || invalidation.conversationList) {
        environment.conversations().refreshQuietly(this, refreshed.step());
    }
    CatalogStore& catalog = environment.catalog();
    if (all || invalidation.models) {
        catalog.refreshModels(this, refreshed.step());
    }
    if (all || invalidation.settings) {
        catalog.refreshSettings(this, refreshed.step());
    }
    if (all || invalidation.projects) {
        catalog.refreshProjects(this, refreshed.step());
    }
    if (all || invalidation.presets) {
        catalog.refreshPresets(this, refreshed.step());
    }
    if (all || invalidation.prompts) {
        catalog.refreshPrompts(this, refreshed.step());
    }
    // Memories and providers have no store here: their screens look at syncApplied().
    refreshed.close();
}

void SyncCoordinator::reloadChats(const SyncInvalidation& invalidation) {
    bool newDraftChanged = false;
    for (const QString& scope : invalidation.drafts) {
        // Scopes beginning with "new" concern chats without a conversation id; the others are
        // matched against ids below.
        newDraftChanged = newDraftChanged || scope.startsWith(QLatin1String("new"));
    }
    const bool everyChat = invalidation.attachments || invalidation.artifacts;
    // Each chat's reload runs on its own: a chat that answers late holds no other.
    for (ChatViewModel* chat : m_environment->liveChats()) {
        const std::optional<QString>& id = chat->conversationId();
        if (!id) {
            if (newDraftChanged) {
                chat->pullServerDraft();
            }
            continue;
        }
        // A chat sending or streaming is left alone: its turn reconciles when it ends.
        if ((everyChat || invalidation.touchesConversation(*id)) && chat->didLoad() &&
            chat->phase() == GenerationPhase::Idle) {
            chat->load(true);
        }
        // Independent of the check above, so a chat that is streaming still pulls its draft.
        if (invalidation.drafts.contains(*id)) {
            chat->pullServerDraft();
        }
    }
}

void SyncCoordinator::dispatch(const SyncInvalidation& invalidation,
                               const std::function<bool(const SyncInvalidation&)>& concerns,
                               const std::function<void()>& action) {
    // An empty `concerns` is allowed; `action` then runs only when everything is marked.
    if (invalidation.everything || (concerns && concerns(invalidation))) {
        action();
    }
}

} // namespace parlane
