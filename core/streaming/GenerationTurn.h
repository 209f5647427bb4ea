#pragma once
// GenerationTurn: one running chat turn, made by GenerationEngine. It emits update() for each
// GenerationUpdate, in order; an `Ended` update is always the last. A turn that stops without an end
// state (the transport reported a cancelled request) emits stopped() instead, so no turn ever goes
// quiet in a streaming phase. cancel() (or destroying the turn) aborts its request, stops its timers
// and guarantees that nothing more is emitted.
#include "api/EventStream.h"
#include "models/Clock.h"
#include "streaming/GenerationEngine.h"
#include "streaming/GenerationUpdate.h"
#include "streaming/SSEParser.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace parlane {

class GenerationTurn final : public QObject {
    Q_OBJECT

public:
    ~GenerationTurn() override;

    // Stops the turn without an end state and without any further signal. Idempotent.
    void cancel();
    // True until the turn ended, stopped or was cancelled.
    bool isRunning() const { return m_running; }
    // The index of the last event received that carried one (−1 before any).
    qint64 lastIndex() const { return m_last; }

signals:
    void update(const parlane::GenerationUpdate& update);
    void stopped();

private:
    friend class GenerationEngine;
    enum class Mode { Post, Reattach };

    GenerationTurn(const GenerationEngine& engine, QObject* parent);

    // POST
    void beginPost();
    void sendPost();
    void postFailed(const APIError& error);
    void postAnsweredJSON(const JSONValue& json);
    void endNotSent();
    // reattach
    void beginReattach();
    void sendReattach();
    void reattachFailed(const APIError& error);
    void backOff();
    void waitUntilOnline();
    // reading one event stream
    void open(HTTPMethod method, const QString& path, const QueryItems& query,
              const std::optional<QByteArray>& body);
    void opened(const StreamOpening& opening);
    void received(const QByteArray& bytes);
    void streamFinished(const std::optional<APIError>& error);
    void watchSilence();
    void streamLost();
    void stopReading();
    // ending
    bool emitUpdate(GenerationUpdate update);
    void end(GenerationEnd end);
    void stop();
    void wait(std::chrono::milliseconds delay, void (GenerationTurn::*next)());

    const GenerationEngine& m_engine;
    bool m_running = true;
    Mode m_mode = Mode::Post;

    // the POST
    TurnEndpoint m_endpoint = TurnEndpoint::Send;
    // Absent when the payload could not be written as JSON: the turn is then refused locally.
    std::optional<QByteArray> m_body;
    int m_attempt = 0;
    QString m_lastNetworkMessage;

    // the run
    QString m_runId;
    qint64 m_last = -1;
    int m_tries = 0;
    int m_refusals = 0;

    // the stream being read
    QPointer<EventStream> m_stream;
    bool m_streamOpen = false;
    SSEParser m_parser;
    std::chrono::milliseconds m_lastActivity{0};
    std::optional<QString> m_announcedRunId;

    // A timer's handle is moved to its "retired" slot when it fires: a timer is never destroyed from
    // inside its own call.
    ScheduledCall m_wait;
    ScheduledCall m_retiredWait;
    ScheduledCall m_watchdog;
    ScheduledCall m_retiredWatchdog;
};

} // namespace parlane
