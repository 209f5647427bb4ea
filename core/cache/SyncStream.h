#pragma once
// SyncStream: one live event stream made by SyncClient::events(). It emits update() for each
// SyncUpdate, in order, and cycles through opening → reading → waiting (after `Disconnected`) →
// waiting for the network → opening… It ends by itself only after `SessionEnded` (a locked session)
// or when the transport reports a cancellation, and then emits finished(). stop() (or destroying the
// stream) closes the connection, stops its timers and guarantees that nothing more is emitted.
//
// Position rules: the cursor, sent as "after" at every opening, starts at max(after, 0), moves to the
// seq of every change applied (older and repeated changes are dropped), back to a hello's head when
// that head is below it (everything is then stale), and to max(head, 0) on a resync. It survives
// reconnections.
//
// Waits: openings that keep failing wait base × 1, 2, 4, 8, 16, 32 (capped) plus jitter; after a
// stream that had opened ends, breaks or stays silent for the silence limit, the wait is base × 1 and
// the growth starts again from there. Only a stream that opens resets the growth, not a "hello".
#include "api/EventStream.h"
#include "cache/SyncUpdate.h"
#include "models/Clock.h"
#include "streaming/SSEParser.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace parlane {

class SyncClient;

class SyncStream final : public QObject {
    Q_OBJECT

public:
    ~SyncStream() override;

    // Stops the stream without any further signal. Idempotent.
    void stop();
    bool isRunning() const { return m_running; }
    // The position the next opening sends.
    qint64 cursor() const { return m_cursor; }

signals:
    void update(const parlane::SyncUpdate& update);
    // The stream ended by itself (after SessionEnded, or a transport cancellation).
    void finished();

private:
    friend class SyncClient;

    SyncStream(const SyncClient& client, qint64 after, QObject* parent);

    void begin();
    void open();
    void opened(const StreamOpening& opening);
    void received(const QByteArray& bytes);
    void streamFinished(const std::optional<APIError>& error);
    void openingFailed(const APIError& error);
    void streamLost();
    void reconnectAfter(qint64 multiplier);
    void waitUntilOnline();
    void armWatchdog();
    void silenced();
    void stopReading();
    // Emits `update`; false when the receiver stopped or destroyed the stream meanwhile.
    bool emitUpdate(const SyncUpdate& update);
    void endBySelf();

    const SyncClient& m_client;
    bool m_running = true;
    qint64 m_cursor = 0;
    int m_failedOpenings = 0;

    QPointer<EventStream> m_stream;
    bool m_open = false;
    SSEParser m_parser;

    // A timer's handle is moved to its "retired" slot when it fires: a timer is never destroyed from
    // inside its own call.
    ScheduledCall m_wait;
    ScheduledCall m_retiredWait;
    ScheduledCall m_watchdog;
    ScheduledCall m_retiredWatchdog;
};

} // namespace parlane
