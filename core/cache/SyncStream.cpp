#include "cache/SyncStream.h"

#include "cache/SyncClient.h"
#include "cache/SyncEndpoints.h"
#include "cache/SyncEvent.h"

#include <algorithm>

namespace parlane {

namespace {

const QString eventsPath = QStringLiteral("/api/events");

// The transport's idle limit, in whole seconds, never below the silence limit.
int idleSeconds(std::chrono::milliseconds silence) {
    return int(std::max<qint64>(1, (silence.count() + 999) / 1000));
}

} // namespace

SyncStream::SyncStream(const SyncClient& client, qint64 after, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_cursor(std::max<qint64>(after, 0)) {}

SyncStream::~SyncStream() {
    stop();
}

void SyncStream::stop() {
    m_running = false;
    stopReading();
    m_wait.cancel();
}

void SyncStream::begin() {
    // The first opening does not ask whether the network is up: the answer says it.
    if (m_running) {
        open();
    }
}

void SyncStream::open() {
    stopReading();
    EventStream* stream =
        m_client.m_api.openStream(HTTPMethod::Get, eventsPath, SyncEndpoints::eventsQuery(m_cursor),
                                  std::nullopt, idleSeconds(m_client.m_timing.silenceTimeout), this);
    m_stream = stream;
    connect(stream, &EventStream::opened, this, &SyncStream::opened);
    connect(stream, &EventStream::chunk, this, &SyncStream::received);
    connect(stream, &EventStream::finished, this, &SyncStream::streamFinished);
    // An opening that gets no answer at all fails like one that is refused.
    armWatchdog();
}

void SyncStream::opened(const StreamOpening& opening) {
    if (!m_running) {
        return;
    }
    if (opening.json) {
        stopReading();
        openingFailed(APIError::decoding(QStringLiteral("Flux de synchronisation inattendu.")));
        return;
    }
    m_open = true;
    m_parser = SSEParser();
    armWatchdog();
}

void SyncStream::received(const QByteArray& bytes) {
    if (!m_running || !m_open) {
        return;
    }
    // Every byte counts as life, keep-alive comments included.
    armWatchdog();
    SyncInvalidation batch;
    batch.head = m_cursor;
    for (const SSEEvent& sse : m_parser.feed(bytes)) {
        const SyncEvent event = SyncEvent::fromSSE(sse);
        if (const auto* hello = std::get_if<SyncEvent::Hello>(&event.value)) {
            if (!emitUpdate(SyncUpdate::connected(hello->head))) {
                return;
            }
            // The server is behind this client (restored, or its log reset): nothing we hold is sure.
            if (hello->head < m_cursor) {
                batch.markEverything(hello->head);
                m_cursor = hello->head;
            }
        } else if (const auto* change = std::get_if<SyncEvent::Change>(&event.value)) {
            if (change->change.seq > m_cursor) {
                batch.apply(change->change);
                m_cursor = change->change.seq;
            }
        } else if (const auto* resync = std::get_if<SyncEvent::Resync>(&event.value)) {
            batch.markEverything(resync->head);
            m_cursor = std::max<qint64>(resync->head, 0);
        }
    }
    if (!batch.isEmpty()) {
        batch.head = m_cursor;
        if (!emitUpdate(SyncUpdate::invalidate(std::move(batch)))) {
            return;
        }
    }
    if (m_parser.overflowed()) {
        // A block that never ends would grow without bound: treat it as a broken stream.
        streamLost();
    }
}

void SyncStream::streamFinished(const std::optional<APIError>& error) {
    if (!m_running) {
        return;
    }
    const bool wasOpen = m_open;
    m_stream.clear();
    stopReading();
    if (error && error->kind == APIError::Kind::Locked) {
        // The receiver may stop or destroy the stream on hearing it: then nothing more is touched.
        if (emitUpdate(SyncUpdate::sessionEnded())) {
            endBySelf();
        }
        return;
    }
    if (error && error->kind == APIError::Kind::Cancelled) {
        endBySelf();
        return;
    }
    if (wasOpen) {
        streamLost();
    } else {
        openingFailed(error.value_or(APIError::unreadable()));
    }
}

void SyncStream::openingFailed(const APIError& error) {
    if (error.kind == APIError::Kind::Locked) {
        // The receiver may stop or destroy the stream on hearing it: then nothing more is touched.
        if (emitUpdate(SyncUpdate::sessionEnded())) {
            endBySelf();
        }
        return;
    }
    const qint64 multiplier = qint64(1) << std::min(m_failedOpenings, 5);
    ++m_failedOpenings;
    reconnectAfter(multiplier);
}

// A stream that had opened ended, broke, overflowed or went silent.
void SyncStream::streamLost() {
    stopReading();
    m_failedOpenings = 1;
    reconnectAfter(1);
}

void SyncStream::reconnectAfter(qint64 multiplier) {
    if (!emitUpdate(SyncUpdate::disconnected())) {
        return;
    }
    const SyncTiming& timing = m_client.m_timing;
    std::chrono::milliseconds delay =
        std::min<std::chrono::milliseconds>(timing.reconnectBase * multiplier, timing.reconnectCap);
    delay += std::chrono::milliseconds(std::clamp(m_client.m_jitter(), 0, SyncClient::maxJitterMs));
    m_wait = m_client.m_clock.schedule(delay, [this] {
        m_retiredWait = std::move(m_wait);
        if (m_running) {
            waitUntilOnline();
        }
    });
}

void SyncStream::waitUntilOnline() {
    if (m_client.m_isOnline()) {
        open();
        return;
    }
    m_wait = m_client.m_clock.schedule(m_client.m_timing.onlinePoll, [this] {
        m_retiredWait = std::move(m_wait);
        if (m_running) {
            waitUntilOnline();
        }
    });
}

void SyncStream::armWatchdog() {
    m_watchdog = m_client.m_clock.schedule(m_client.m_timing.silenceTimeout, [this] {
        m_retiredWatchdog = std::move(m_watchdog);
        if (m_running && m_stream) {
            silenced();
        }
    });
}

void SyncStream::silenced() {
    if (m_open) {
        streamLost();
        return;
    }
    stopReading();
    openingFailed(APIError::network(false, QStringLiteral("Le serveur ne répond pas.")));
}

void SyncStream::stopReading() {
    m_open = false;
    m_watchdog.cancel();
    if (EventStream* stream = m_stream.data()) {
        m_stream.clear();
        stream->disconnect(this);
        stream->abort();
    }
}

bool SyncStream::emitUpdate(const SyncUpdate& value) {
    if (!m_running) {
        return false;
    }
    const QPointer<SyncStream> self(this);
    emit update(value);
    return self && m_running;
}

void SyncStream::endBySelf() {
    if (!m_running) {
        return;
    }
    stop();
    emit finished();
}

} // namespace parlane
