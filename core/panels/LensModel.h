#pragma once
// LensModel: the state of a chat's "Lens" tab: the examined answer, the lens kinds the server offers,
// the lenses stored for that answer, the one lens being run and the stored lens on display.
//
// Loads: `load` with another answer resets everything but the kinds and the chosen model, and aborts
// the run of the previous answer; each load is numbered and only the newest one's answer applies. A
// list answer never brings back a lens deleted after its request left.
//
// A run: `start` opens the lens stream; each chunk's events are folded into a copy of `run`, stored
// once. A finished run with a stored result becomes the first, selected lens (then a quiet reload
// adds what the server measured); one that failed stays in `run` with its error until closed.
// `cancel` before the server named the run takes it off the tab at once; its stream is read on,
// unapplied, for at most 10 s, and the stop is sent as soon as a "run" event names it. Once named,
// the stop is sent at once and the run is dropped after `cancelGrace` unless the server ended it.
//
// Main thread only. Each observed field has a signal, emitted only on a real change. Every stream
// and call is bound to the model: destroying it aborts them. Waits go through the injected Clock.
#include "api/Call.h"
#include "api/Operation.h"
#include "models/Clock.h"
#include "models/LensKind.h"
#include "models/LensList.h"
#include "models/StoredLens.h"
#include "streaming/LensAccumulator.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace parlane {

class APIClient;
struct APIError;
struct StreamOpening;

class LensModel final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultCancelGrace{4000};
    // How long the stream of a run stopped before it was named is read on, for its run id.
    static constexpr std::chrono::milliseconds unnamedStopWindow{10'000};

    explicit LensModel(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~LensModel() override;

    const std::optional<QString>& messageId() const { return m_messageId; }
    const QList<LensKind>& kinds() const { return m_kinds; }
    const QList<StoredLens>& lenses() const { return m_lenses; }
    const std::optional<LensAccumulator>& run() const { return m_run; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    bool isCancelling() const { return m_isCancelling; }
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    const std::optional<QString>& modelId() const { return m_modelId; }
    // A run exists and has not finished.
    bool isRunning() const { return m_run && !m_run->isFinished; }

    void setSelectedId(const std::optional<QString>& id);
    void setModelId(const std::optional<QString>& id);
    std::chrono::milliseconds cancelGrace() const { return m_cancelGrace; }
    void setCancelGrace(std::chrono::milliseconds grace) { m_cancelGrace = grace; }
    // How many list loads were started.
    qint64 generation() const { return m_generation; }

    // The stored lens whose id is `selectedId`, else null.
    const StoredLens* selected() const;
    // The label of the kind `kindId`, or the id itself.
    QString label(const QString& kindId) const;

    // Examines `messageId` (none: nothing) and asks for its lenses. Returns the list call (inactive
    // when nothing was sent); aborting it changes nothing here.
    Call load(const std::optional<QString>& messageId, APIClient& client);
    // Runs a lens of `kindId` on the examined answer with `modelId`; refused without an answer or
    // while a run is unfinished.
    void start(const QString& kindId, APIClient& client);
    // Asks the server to stop the running lens.
    void cancel(APIClient& client);
    // Clears a finished run; an unfinished one stays.
    void closeRun();
    // Deletes a stored lens on the server, then from the list; `done` gets the server's refusal
    // (the list unchanged) or success. `done` runs only while `context` lives.
    Call deleteLens(const QString& lensId, APIClient& client, QObject* context,
                    std::function<void(const std::optional<APIError>&)> done);

signals:
    void messageIdChanged();
    void kindsChanged();
    void lensesChanged();
    void runChanged();
    void isLoadingChanged();
    void loadErrorChanged();
    void isCancellingChanged();
    void selectedIdChanged();
    void modelIdChanged();

private:
    struct Reading;

    void listAnswered(qint64 generation, qint64 request, qint64 deletionsBefore,
                      Result<LensList, APIError> answer);
    void applyList(LensList list);
    QList<StoredLens> withoutDeletedSince(QList<StoredLens> lenses, qint64 deletionsBefore) const;
    void readOpening(const std::shared_ptr<Reading>& reading, const StreamOpening& opening);
    void readChunk(const std::shared_ptr<Reading>& reading, const QByteArray& bytes);
    void readEnd(const std::shared_ptr<Reading>& reading, const std::optional<APIError>& error);
    // Applies one chunk's events; false when the run is over (or gone) and reading should stop.
    bool applyEvents(const QList<LensEvent>& events);
    void finishRun();
    void failRun(const std::optional<QString>& message);
    void stopReading();
    void quietReload(const QString& messageId, const StoredLens& result);
    void forget(const QString& lensId);
    // Reads the stream of a run stopped before it was named until its run id shows.
    void readUnnamed(std::shared_ptr<Reading> reading);

    void setMessageId(const std::optional<QString>& id);
    void setKinds(QList<LensKind> kinds);
    void setLenses(QList<StoredLens> lenses);
    void setRun(std::optional<LensAccumulator> run);
    void setIsLoading(bool loading);
    void setLoadError(const std::optional<QString>& error);
    void setIsCancelling(bool cancelling);

    Clock& m_clock;
    APIClient* m_client = nullptr; // the client of the running lens
    std::optional<QString> m_messageId;
    QList<LensKind> m_kinds;
    QList<StoredLens> m_lenses;
    std::optional<LensAccumulator> m_run;
    bool m_isLoading = false;
    std::optional<QString> m_loadError;
    bool m_isCancelling = false;
    std::optional<QString> m_selectedId;
    std::optional<QString> m_modelId;
    std::chrono::milliseconds m_cancelGrace = defaultCancelGrace;
    std::shared_ptr<Reading> m_reading; // the running lens's stream
    qint64 m_generation = 0;
    qint64 m_listRequests = 0;       // list requests sent, regular and quiet
    qint64 m_appliedListRequest = 0; // the newest list request whose answer was applied
    qint64 m_runSerial = 0;          // counts runs started, so a late step can tell its run from a newer one
    // Lenses deleted, numbered in order, since the examined answer was set.
    QList<std::pair<qint64, QString>> m_deleted;
    qint64 m_deletions = 0;
    ScheduledCall m_grace;
    QList<std::shared_ptr<Reading>> m_unnamed;
};

} // namespace parlane
