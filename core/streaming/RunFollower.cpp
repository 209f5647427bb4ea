/*
 * Drives one run through a chain of streams. follow() opens the first, opened() checks the answer,
 * and received() parses chunks and hands frames on. A stream that stops early goes through
 * streamStopped() to retry(), which schedules reattach(), which opens the next stream from the
 * last index seen. Every ending passes through finish(), where m_following makes sure that `done`
 * runs once; the other entry points test the same flag to ignore late signals.
 */
#include "streaming/RunFollower.h"

#include "streaming/TurnEndpoint.h"

#include <algorithm>

namespace parlane {

namespace {

constexpr std::chrono::milliseconds longestDelay{15'000};

bool isGone(const APIError& error) {
    return error.kind == APIError::Kind::Server && (error.httpStatus == 404 || error.httpStatus == 410);
}

} // namespace

std::chrono::milliseconds RunFollower::reattachDelay(int attempt) {
    // The lower bound gives attempts below 1 a wait of 1 s; the upper one keeps the shift small
    // however high the count goes.
    const int exponent = std::clamp(attempt - 1, 0, 4); // 2^4 s already passes the cap
    return std::min(std::chrono::milliseconds(1000LL << exponent), longestDelay);
}

RunFollower::RunFollower(APIClient& api, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock) {}

RunFollower::~RunFollower() {
    m_following = false;
    closeStream();
}

void RunFollower::follow(int maxAttempts, FollowOwner& owner, StartRequest startRequest, FrameHandler onFrame,
                         Done done) {
    if (m_following) {
        return;
    }
    m_following = true;
    m_maxAttempts = maxAttempts;
    m_owner = &owner;
    m_onFrame = std::move(onFrame);
    m_done = std::move(done);
    m_failures = 0;
    m_firstRequest = true;
    // The request goes out last, once the handlers and counters it relies on are in place.
    open(startRequest(this));
}

void RunFollower::cancel() {
    finish(FollowOutcome::cancelled);
}

void RunFollower::open(EventStream* stream) {
    closeStream();
    m_stream = stream;
    connect(stream, &EventStream::opened, this, &RunFollower::opened);
    connect(stream, &EventStream::chunk, this, &RunFollower::received);
    connect(stream, &EventStream::finished, this, &RunFollower::streamFinished);
}

void RunFollower::opened(const StreamOpening& opening) {
    if (!m_following) {
        return;
    }
    if (opening.json) {
        closeStream(); // nothing follows a JSON answer
        if (m_firstRequest) {
            finish(APIError::decoding(QStringLiteral("Réponse inattendue du serveur.")));
        } else {
            finish(FollowOutcome::gone);
        }
        return;
    }
    if (m_firstRequest) {
        m_firstRequest = false;
        m_failures = 0;
    } else {
        setReconnecting(false);
    }
    m_streamOpen = true;
    // A fresh parser, so that half a frame left by the previous stream isn't joined to the first
    // bytes of this one.
    m_parser = SSEParser();
    // The baseline that streamStopped() compares with to tell whether this stream brought anything
    // new.
    m_lastAtOpening = m_last;
}

void RunFollower::received(const QByteArray& bytes) {
    if (!m_following || !m_streamOpen) {
        return;
    }
    // A handler may delete the follower, so `self` is tested before any member is read. The events
    // are a local list and outlive it, and `stream` is only compared, never dereferenced.
    const QPointer<RunFollower> self(this);
    const EventStream* stream = m_stream.data();
    // The follow may end, or the follower go, inside a handler: nothing more of this chunk then.
    const auto stillReading = [&] { return self && m_following && m_stream.data() == stream; };
    const QList<SSEEvent> events = m_parser.feed(bytes);
    for (const SSEEvent& event : events) {
        if (event.index) {
            // Recorded before the frame is handed on, so last() already counts it inside the
            // handler and a later re-attach doesn't ask for it again.
            m_last = *event.index;
        }
        if (event.event == u"end") {
            finish(FollowOutcome::finished); // frames after it in this chunk are not handed on
            return;
        }
        const JSONValue data = JSONValue::parse(event.data.toUtf8()).value_or(JSONValue());
        if (event.event == u"run") {
            const JSONValue* runId = data.find(QStringLiteral("runId"));
            const QString* text = runId != nullptr ? runId->stringRef() : nullptr;
            // A re-attached stream may name the run again; the same id is not announced twice.
            if (text != nullptr && !text->isEmpty() && m_runId != *text) {
                m_runId = *text;
                emit runIdentified(*text);
            }
        } else {
            m_onFrame(event.event, data);
        }
        if (!stillReading()) {
            return;
        }
    }
    if (m_parser.overflowed()) {
        streamStopped(); // a block that never ends counts as a lost connection
    }
}

void RunFollower::streamFinished(const std::optional<APIError>& error) {
    if (!m_following) {
        return;
    }
    // The stream had been accepted, so this is a lost connection. Below, it never opened: that is
    // final for the first request and a failed attempt for a re-attach.
    if (m_streamOpen) {
        streamStopped(); // how it ended does not matter: the run may go on without us
        return;
    }
    m_stream.clear();
    const APIError failure = error.value_or(APIError::unreadable());
    if (m_firstRequest) {
        finish(failure);
    } else {
        reattachFailed(failure);
    }
}

void RunFollower::streamStopped() {
    closeStream();
    // Opened at index 41 and stopped at 45, the stream made progress, so the next wait is back to
    // 1 s. Stopped still at 41, the count keeps climbing.
    if (m_last > m_lastAtOpening) {
        m_failures = 0; // the stream made progress
    }
    retry();
}

void RunFollower::retry() {
    if (!m_runId) {
        finish(FollowOutcome::dropped); // a run whose id never came cannot be re-attached
        return;
    }
    ++m_failures;
    // With 4 attempts allowed, failures 1 to 4 wait 1, 2, 4 and 8 s, and the fifth ends the
    // follow.
    if (m_failures > m_maxAttempts) {
        finish(FollowOutcome::dropped);
        return;
    }
    setReconnecting(true);
    m_wait = m_clock.schedule(reattachDelay(m_failures), [this] {
        m_retiredWait = std::move(m_wait);
        if (m_following) {
            reattach();
        }
    });
}

void RunFollower::reattach() {
    QueryItems query;
    // The id is always set here, since retry() ends the follow when there is none.
    query.insert(QStringLiteral("run"), *m_runId);
    query.insert(QStringLiteral("after"), QString::number(m_last));
    open(m_api.openStream(HTTPMethod::Get, runStreamPath(), query, std::nullopt, reattachTimeoutSeconds,
                          this));
}

void RunFollower::reattachFailed(const APIError& error) {
    // Tested before the switch, where a 404 or 410 would fall under the default and be retried.
    if (isGone(error)) {
        finish(FollowOutcome::gone);
        return;
    }
    switch (error.kind) {
    case APIError::Kind::Cancelled:
        finish(FollowOutcome::cancelled);
        return;
    case APIError::Kind::Locked:
        finish(error);
        return;
    default:
        retry(); // network, rate limit, other statuses…: one more attempt
        return;
    }
}

void RunFollower::closeStream() {
    m_streamOpen = false;
    if (EventStream* stream = m_stream.data()) {
        m_stream.clear();
        // Disconnected before the abort, so that a signal raised by aborting cannot come back as
        // another failed attempt.
        stream->disconnect(this);
        stream->abort();
    }
}

void RunFollower::setReconnecting(bool reconnecting) {
    if (m_owner != nullptr && m_owner->isReconnecting() != reconnecting) {
        m_owner->setReconnecting(reconnecting);
    }
}

void RunFollower::finish(Result<FollowOutcome, APIError> result) {
    if (!m_following) {
        return;
    }
    // Flag, stream and wait are all settled before `done` is called, so a cancel() made inside it
    // does nothing.
    m_following = false;
    closeStream();
    m_wait.cancel();
    // The frame handler stays: finish() may run inside it.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done) {
        done(std::move(result));
    }
}

} // namespace parlane
