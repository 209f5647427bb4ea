/*
 * Hands out event streams and remembers them so that they can all be stopped together. The streams
 * belong to their Qt parents; the list here only watches them, and its entries turn null when a
 * stream is destroyed.
 */
#include "cache/SyncClient.h"

#include "cache/SyncEndpoints.h"
#include "cache/SyncStream.h"

#include <QRandomGenerator>

namespace parlane {

SyncClient::SyncClient(APIClient& api, Timing timing, OnlineTest isOnline, Clock& clock, Jitter jitter)
    : m_api(api)
    , m_timing(timing)
    , m_isOnline(std::move(isOnline))
    , m_clock(clock)
    , m_jitter(std::move(jitter)) {
    if (!m_isOnline) {
        m_isOnline = [] { return true; };
    }
    if (!m_jitter) {
        // The upper bound of bounded() is exclusive, so the added 1 makes 300 itself reachable.
        m_jitter = [] { return int(QRandomGenerator::system()->bounded(maxJitterMs + 1)); };
    }
}

SyncClient::~SyncClient() {
    // A stream outliving its client would reach a dangling client on its next wait.
    stop();
}

Call SyncClient::pull(qint64 after, QObject* context, APIClient::Done<SyncFeed> done) const {
    return SyncEndpoints::pull(m_api, after, context, std::move(done));
}

SyncStream* SyncClient::events(qint64 after, QObject* parent) {
    // Drops entries of destroyed streams, so the list does not grow with each reconnecting caller.
    m_streams.removeAll(nullptr);
    auto* stream = new SyncStream(*this, after, parent);
    m_streams.append(stream);
    QMetaObject::invokeMethod(stream, &SyncStream::begin, Qt::QueuedConnection);
    return stream;
}

void SyncClient::stop() {
    // The member list is emptied first, so nothing that a stop triggers can alter the list being
    // walked.
    const QList<QPointer<SyncStream>> streams = std::exchange(m_streams, {});
    for (const QPointer<SyncStream>& stream : streams) {
        if (stream) {
            stream->stop();
        }
    }
}

} // namespace parlane
