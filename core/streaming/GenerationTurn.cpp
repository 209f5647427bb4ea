/*
 * Drives one chat turn as a chain of callbacks: a request is opened, then its signals or a clock
 * wait choose the next step. A POST that opens a stream passes decoded events to the owner; if
 * that stream breaks off, the turn reattaches to the run the stream announced, after the last
 * event index seen. m_running gates every callback, and m_mode decides whether a failure follows
 * the POST or the reattach rules. A slot may cancel or destroy the turn during an update, so a
 * step goes on only when emitUpdate() returns true.
 */
#include "streaming/GenerationTurn.h"

#include "streaming/TurnEndpoint.h"

#include <algorithm>

namespace parlane {

namespace {

QString connectionLostWarning() {
    return QStringLiteral(
        "Connexion perdue. La réponse continue sur le serveur ; elle s'affichera au retour du "
        "réseau.");
}

bool isGoneStatus(const APIError& error) {
    return error.kind == APIError::Kind::Server && (error.httpStatus == 404 || error.httpStatus == 410);
}

} // namespace

// The preset network message serves when endNotSent() runs before any network failure has been
// recorded, as with postAttempts at 0.
GenerationTurn::GenerationTurn(const GenerationEngine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_lastNetworkMessage(QStringLiteral("Réseau indisponible : le message n'a pas été envoyé.")) {}

GenerationTurn::~GenerationTurn() {
    cancel();
}

// The flag drops before the request is aborted, so a callback that still arrives finds the turn
// stopped and does nothing.
void GenerationTurn::cancel() {
    m_running = false;
    stopReading();
    m_wait.cancel();
}

// ---- POST ----

void GenerationTurn::beginPost() {
    if (!m_running || !emitUpdate(GenerationUpdate::phase(GenerationPhase::Sending))) {
        return;
    }
    if (!m_body) {
        end(GenerationEnd::Refused{APIError::invalidRequest(
            QStringLiteral("Requête invalide\u00A0: valeur non représentable en JSON."))});
        return;
    }
    if (m_engine.m_timing.postAttempts <= 0) {
        endNotSent();
        return;
    }
    sendPost();
}

// Dereferences m_body, so it may run only after beginPost() has found a body. Repeats come
// straight here and emit no second Sending phase.
void GenerationTurn::sendPost() {
    open(HTTPMethod::Post, turnEndpointPath(m_endpoint), {}, *m_body);
}

void GenerationTurn::postFailed(const APIError& error) {
    switch (error.kind) {
    case APIError::Kind::Network: {
        if (!emitUpdate(GenerationUpdate::phase(GenerationPhase::Reconnecting))) {
            return;
        }
        m_lastNetworkMessage = error.message;
        // The shift uses the attempt number before it is incremented. With the defaults the four
        // waits are 800, 1600, 3200 and 6400 ms, the last one leading to endNotSent(). The cap of
        // 30 bounds the factor when postAttempts is set high.
        const std::chrono::milliseconds delay =
            m_engine.m_timing.postBackoff * (qint64(1) << std::min(m_attempt, 30));
        ++m_attempt;
        // The wait after the last attempt happens too, so the owner sees the same rhythm every time.
        wait(delay, m_attempt >= m_engine.m_timing.postAttempts ? &GenerationTurn::endNotSent
                                                                : &GenerationTurn::sendPost);
        return;
    }
    case APIError::Kind::Cancelled:
        stop();
        return;
    case APIError::Kind::Locked:
        end(GenerationEnd::SessionEnded{});
        return;
    default:
        end(GenerationEnd::Refused{error});
        return;
    }
}

// A JSON answer to the POST is accepted only as a duplicate notice: `deduplicated` must be the
// boolean true and `conversationId` a string. Anything else, such as a true flag without an id,
// ends the turn as refused.
void GenerationTurn::postAnsweredJSON(const JSONValue& json) {
    const JSONValue* deduplicated = json.find(QStringLiteral("deduplicated"));
    const JSONValue* conversationId = json.find(QStringLiteral("conversationId"));
    const bool* flag = deduplicated ? deduplicated->boolRef() : nullptr;
    const QString* id = conversationId ? conversationId->stringRef() : nullptr;
    if (flag && *flag && id) {
        end(GenerationEnd::Deduplicated{*id});
        return;
    }
    APIError error = APIError::decoding(QStringLiteral("Réponse inattendue du serveur."));
    error.code.reset();
    error.requestId.reset();
    end(GenerationEnd::Refused{error});
}

void GenerationTurn::endNotSent() {
    // Connectivity is asked now, after the last wait, and not taken from the failed attempts: a
    // machine that has come back online by then gets the last network message instead of the
    // offline one.
    const bool offline = !m_engine.m_isOnline();
    const QString message =
        offline ? QStringLiteral("Hors ligne : le message n'a pas été envoyé.") : m_lastNetworkMessage;
    end(GenerationEnd::NotSent{APIError::network(offline, message, QStringLiteral("network"))});
}

// ---- reattach ----

void GenerationTurn::beginReattach() {
    if (!m_running) {
        return;
    }
    m_mode = Mode::Reattach;
    // The counters start afresh, and the first reattach goes out at once: only a failed or lost
    // one goes through backOff().
    m_tries = 0;
    m_refusals = 0;
    if (emitUpdate(GenerationUpdate::phase(GenerationPhase::Reconnecting))) {
        sendReattach();
    }
}

void GenerationTurn::sendReattach() {
    QueryItems query;
    query.insert(QStringLiteral("run"), m_runId);
    query.insert(QStringLiteral("after"), QString::number(m_last));
    open(HTTPMethod::Get, runStreamPath(), query, std::nullopt);
}

void GenerationTurn::reattachFailed(const APIError& error) {
    // Tested before the switch, because a 404 or 410 has the Server kind and would otherwise be
    // counted as a refusal and retried.
    if (isGoneStatus(error)) {
        end(GenerationEnd::RunGone{});
        return;
    }
    switch (error.kind) {
    case APIError::Kind::Locked:
        end(GenerationEnd::SessionEnded{});
        return;
    case APIError::Kind::Cancelled:
        stop();
        return;
    case APIError::Kind::Network:
        // Only consecutive refusals count, so a network failure in between clears them. With the
        // default of 3, two refusals in a row back off and the third ends the turn.
        m_refusals = 0;
        break;
    default:
        // A refusal that no wait will change: give up rather than retry forever and then tell the
        // owner the connection was lost. A re-authentication request or a 403 gives up at once.
        ++m_refusals;
        if (error.kind == APIError::Kind::ReauthRequired || error.status() == 403 ||
            m_refusals >= m_engine.m_timing.refusalsBeforeGivingUp) {
            end(GenerationEnd::Refused{error});
            return;
        }
        break;
    }
    ++m_tries;
    backOff();
}

void GenerationTurn::backOff() {
    const GenerationTiming& timing = m_engine.m_timing;
    // Equality, not a threshold, so the warning comes once per climb of the counter: at 13 with
    // the default of 12. streamLost() sets the counter back to 1, after which a new climb can warn
    // again.
    if (m_tries == timing.warnAfterTries + 1 &&
        !emitUpdate(GenerationUpdate::Warning{connectionLostWarning()})) {
        return;
    }
    if (!emitUpdate(GenerationUpdate::phase(GenerationPhase::Reconnecting))) {
        return;
    }
    // With the defaults, tries 1, 2 and 3 wait 2, 4 and 8 s; try 4 gives 16 s, cut to 15 s. Jitter
    // is added after the cap, so the longest wait is 15.4 s.
    std::chrono::milliseconds delay = timing.reconnectBase * (1 << std::clamp(m_tries, 0, 4));
    delay = std::min(delay, timing.reconnectCap);
    delay += std::chrono::milliseconds(std::clamp(m_engine.m_jitter(), 0, GenerationEngine::maxJitterMs));
    wait(delay, &GenerationTurn::waitUntilOnline);
}

// Time spent offline leaves m_tries alone: polling neither lengthens the back-off nor brings the
// warning closer.
void GenerationTurn::waitUntilOnline() {
    if (!m_engine.m_isOnline()) {
        wait(m_engine.m_timing.onlinePoll, &GenerationTurn::waitUntilOnline);
        return;
    }
    if (emitUpdate(GenerationUpdate::phase(GenerationPhase::Reconnecting))) {
        sendReattach();
    }
}

// ---- reading one event stream ----

void GenerationTurn::open(HTTPMethod method, const QString& path, const QueryItems& query,
                          const std::optional<QByteArray>& body) {
    // The previous stream is disconnected and aborted first, so its late signals cannot be taken
    // for those of the new one.
    stopReading();
    m_streamOpen = false;
    EventStream* stream =
        m_engine.m_api.openStream(method, path, query, body, GenerationEngine::requestTimeoutSeconds, this);
    m_stream = stream;
    connect(stream, &EventStream::opened, this, &GenerationTurn::opened);
    connect(stream, &EventStream::chunk, this, &GenerationTurn::received);
    connect(stream, &EventStream::finished, this, &GenerationTurn::streamFinished);
}

void GenerationTurn::opened(const StreamOpening& opening) {
    if (!m_running) {
        return;
    }
    if (opening.json) {
        // Nothing follows a JSON answer; the stream's finished() is of no further interest.
        const JSONValue json = *opening.json;
        // The JSON was copied above because this call aborts the stream that delivered the
        // opening.
        stopReading();
        if (m_mode == Mode::Post) {
            postAnsweredJSON(json);
        } else {
            end(GenerationEnd::RunGone{});
        }
        return;
    }
    m_streamOpen = true;
    // A fresh parser keeps a half-received block of an earlier stream from being joined to the
    // first bytes of this one.
    m_parser = SSEParser();
    m_announcedRunId.reset();
    m_lastActivity = m_engine.m_clock.now();
    if (m_mode == Mode::Reattach) {
        m_refusals = 0;
    }
    if (emitUpdate(GenerationUpdate::phase(GenerationPhase::Streaming))) {
        watchSilence();
    }
}

void GenerationTurn::received(const QByteArray& bytes) {
    if (!m_running || !m_streamOpen) {
        return;
    }
    // Every chunk counts as activity, a keep-alive comment too.
    m_lastActivity = m_engine.m_clock.now();
    const QList<SSEEvent> events = m_parser.feed(bytes);
    for (const SSEEvent& sse : events) {
        if (sse.index) {
            // Stored before the event is emitted, so lastIndex() already includes it inside the
            // slot and a later reattach does not ask for it again.
            m_last = *sse.index;
        }
        ChatEvent event = ChatEvent::decode(sse);
        if (event.is<ChatEvent::End>()) {
            // Events after the end in the same chunk are dropped on purpose.
            end(GenerationEnd::Completed{});
            return;
        }
        // The id is copied out before the event is moved into its update. It is what lets
        // streamLost() turn a broken POST stream into a reattach.
        if (const auto* run = event.as<ChatEvent::Run>(); run && !run->runId.isEmpty()) {
            m_announcedRunId = run->runId;
        }
        if (!emitUpdate(GenerationUpdate::Event{std::move(event)})) {
            return;
        }
    }
    if (m_parser.overflowed()) {
        // A block past the cap is dropped like a lost connection. Once more on a reattach, the server
        // replays the same block after the same index: the run cannot be followed further.
        if (m_mode == Mode::Reattach) {
            end(GenerationEnd::RunGone{});
        } else {
            streamLost();
        }
    }
}

void GenerationTurn::streamFinished(const std::optional<APIError>& error) {
    if (!m_running) {
        return;
    }
    // Once the stream has opened, any finish without an end event is a loss, with or without an
    // error. Before that, it is a failed request and goes to the rules of the current mode.
    if (m_streamOpen) {
        streamLost();
        return;
    }
    m_stream.clear();
    const APIError failure = error.value_or(APIError::unreadable());
    if (m_mode == Mode::Post) {
        postFailed(failure);
    } else {
        reattachFailed(failure);
    }
}

void GenerationTurn::watchSilence() {
    // With the default 45 s the check runs every 5 s. The comparison is strict: if the last chunk
    // came at 0 s, a check at exactly 45 s lets the stream live and the one at 50 s drops it.
    const auto interval = std::max(std::chrono::milliseconds(20), m_engine.m_timing.silenceTimeout / 9);
    m_watchdog = m_engine.m_clock.schedule(interval, [this] {
        m_retiredWatchdog = std::move(m_watchdog);
        if (!m_running || !m_streamOpen) {
            return;
        }
        if (m_engine.m_clock.now() - m_lastActivity > m_engine.m_timing.silenceTimeout) {
            streamLost();
            return;
        }
        watchSilence();
    });
}

// The open stream ended without its end event: it finished, failed, went silent or overflowed.
void GenerationTurn::streamLost() {
    stopReading();
    if (m_mode == Mode::Post) {
        // Without an announced run id there is nothing to reattach to, so the turn ends here.
        if (!m_announcedRunId) {
            end(GenerationEnd::RunGone{});
            return;
        }
        m_runId = *m_announcedRunId;
        beginReattach();
        return;
    }
    // The run id stays the one the reattach started with.
    m_tries = 1;
    // The stream did open, so the back-off restarts low: 2 s plus jitter with the defaults,
    // however many tries came before.
    backOff();
}

// The pointer is cleared and the signals are disconnected before abort(), so a finished() raised
// by the abort cannot re-enter the turn as a failure.
void GenerationTurn::stopReading() {
    m_streamOpen = false;
    m_watchdog.cancel();
    if (EventStream* stream = m_stream.data()) {
        m_stream.clear();
        stream->disconnect(this);
        stream->abort();
    }
}

// ---- ending ----

bool GenerationTurn::emitUpdate(GenerationUpdate update) {
    // Returns whether the caller may go on. False means that the turn is stopped or already
    // destroyed, so the caller must return without touching a member; the QPointer detects the
    // destruction.
    if (!m_running) {
        return false;
    }
    const QPointer<GenerationTurn> self(this);
    emit this->update(update);
    return self && m_running;
}

void GenerationTurn::end(GenerationEnd end) {
    if (!m_running) {
        return;
    }
    // Stream and wait are stopped before the last update goes out. m_running falls only after the
    // emit, so isRunning() still reads true inside the slots, and the guard covers an owner that
    // deletes the turn there.
    stopReading();
    m_wait.cancel();
    const QPointer<GenerationTurn> self(this);
    emit update(GenerationUpdate::ended(std::move(end)));
    if (self) {
        m_running = false;
    }
}

void GenerationTurn::stop() {
    if (!m_running) {
        return;
    }
    // Cancelling first makes isRunning() false by the time slots hear stopped(). The emit stays
    // last because a slot may destroy the turn.
    cancel();
    emit stopped();
}

void GenerationTurn::wait(std::chrono::milliseconds delay, void (GenerationTurn::*next)()) {
    m_wait = m_engine.m_clock.schedule(delay, [this, next] {
        // Moving the handle away first leaves m_wait free, so `next` can schedule another wait
        // from inside this call.
        m_retiredWait = std::move(m_wait);
        if (m_running) {
            (this->*next)();
        }
    });
}

} // namespace parlane
