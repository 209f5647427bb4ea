#pragma once
// SyncClient: the client's connection to the server's change publication. pull() reads the change
// feed once (to catch up after a pause); events() follows the live event stream for as long as its
// owner keeps it, reconnecting by itself, and reports what happens as SyncUpdates.
//
// The client holds no position of its own: each stream keeps its cursor, and whoever consumes the
// updates stores the position it reached. Every wait (reconnection back-off, offline polls, the
// silence watchdog) goes through the injected Clock, so tests run the real timings in virtual time.
#include "api/APIClient.h"
#include "cache/SyncFeed.h"
#include "cache/SyncTiming.h"
#include "models/Clock.h"

#include <QList>
#include <QPointer>

#include <functional>

class QObject;

namespace parlane {

class SyncStream;

class SyncClient {
public:
    using Timing = SyncTiming;
    // Whether the network is usable now; read before every reconnection.
    using OnlineTest = std::function<bool()>;
    // The jitter of one reconnection wait in milliseconds, 0 to 300 inclusive.
    using Jitter = std::function<int()>;

    static constexpr int maxJitterMs = 300;

    // `api` and `clock` must outlive every stream. The default jitter draws from the system generator;
    // without an online test the network counts as always usable.
    SyncClient(APIClient& api, Timing timing, OnlineTest isOnline, Clock& clock, Jitter jitter = {});
    ~SyncClient();
    SyncClient(const SyncClient&) = delete;
    SyncClient& operator=(const SyncClient&) = delete;

    // The changes after `after` (a negative position asks from 0). See SyncEndpoints::pull.
    Call pull(qint64 after, QObject* context, APIClient::Done<SyncFeed> done) const;

    // Starts following the event stream from `after` (a negative position starts from 0). The stream
    // is a child of `parent`; its first update comes from the event loop, so the caller connects to
    // it right after this call. Every call has its own connection and cursor.
    SyncStream* events(qint64 after, QObject* parent);

    // Stops every stream this client started (SyncStream::stop): nothing more is reported. For the
    // sign-out, so no stream reconnects under the next owner's session.
    void stop();

    const Timing& timing() const { return m_timing; }

private:
    friend class SyncStream;

    APIClient& m_api;
    const Timing m_timing;
    OnlineTest m_isOnline;
    Clock& m_clock;
    Jitter m_jitter;
    QList<QPointer<SyncStream>> m_streams;
};

} // namespace parlane
