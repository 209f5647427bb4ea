#pragma once
// GenerationEngine: runs chat turns, from the POST that starts one to the moment it is over. It is
// stateless and shared: each start() or follow() makes a GenerationTurn, one QObject per running
// turn on the main thread, which emits the turn's GenerationUpdates in order.
//
// A turn repeats its POST only after network failures; reads the answer as server-sent events; gives
// up on a stream silent for longer than the silence limit; reattaches to the server's run from the
// last event index after a lost or silent stream, with a capped, jittered back-off, waiting while the
// machine is offline; and reports how it ended. Every wait goes through the injected Clock, so tests
// run the real timings in virtual time.
#include "api/APIClient.h"
#include "models/Clock.h"
#include "models/JSONValue.h"
#include "streaming/GenerationTiming.h"
#include "streaming/TurnEndpoint.h"

#include <QString>

#include <functional>

class QObject;

namespace parlane {

class GenerationTurn;

class GenerationEngine {
public:
    using Timing = GenerationTiming;
    using OnlineTest = std::function<bool()>;
    // The reattach jitter in milliseconds, 0 to 400 inclusive.
    using Jitter = std::function<int()>;

    static constexpr int requestTimeoutSeconds = 60;
    static constexpr int maxJitterMs = 400;

    // `api` and `clock` must outlive every turn. The default jitter draws from the system generator.
    GenerationEngine(APIClient& api, Timing timing, OnlineTest isOnline, Clock& clock, Jitter jitter = {});

    // A fresh client request id: 18 bytes of the system's secure generator in base64url (24
    // characters of A–Z, a–z, 0–9, "-" and "_").
    static QString requestId();

    // Posts a turn. `payload` is the turn's body; its "clientRequestId" is set to `requestId`, and
    // every attempt sends the same bytes. The turn is a child of `parent`; its first update comes from
    // the event loop, so the caller connects to it right after this call.
    GenerationTurn* start(TurnEndpoint endpoint, JSONValue::Object payload, const QString& requestId,
                          QObject* parent) const;
    // Follows a run already going on the server, from the events after `after` (−1: all of them).
    GenerationTurn* follow(const QString& runId, qint64 after, QObject* parent) const;

    const Timing& timing() const { return m_timing; }

private:
    friend class GenerationTurn;

    APIClient& m_api;
    Timing m_timing;
    OnlineTest m_isOnline;
    Clock& m_clock;
    Jitter m_jitter;
};

} // namespace parlane
