#pragma once
// ResearchViewModel: the state and the logic of the deep-research screen: the stored runs, the run
// that is opened, the form of a new run, and the one run followed live through its event stream (its
// report, the reconnection state, cancellation), with exports and deletions. The screen owns one for
// as long as it lives, binds its form to it, reads its state and forwards every action to it; the
// view model does all the networking. Main thread only.
//
// Observation: every observed field has its own change signal, emitted only on a real change (texts,
// flags, the depth); assigning the runs, the opened run or the live run always notifies.
// `liveChanged` says what changed, so a run view can update in place: a new run or none (`replaced`),
// its phases, plan, sources, cost or end (`state`), or only its report text (`report`).
//
// Following: one server run at a time, read by a RunFollower (12 re-attachments in a row without
// progress, after 1, 2, 4, 8, then 15 s on the clock). Report deltas go to a buffer that is published
// into `live()` at most every 33 ms (a clock timer that only runs while a stream is followed, flushed
// once more when the stream ends); every other event is announced at once. The follow belongs to
// the view model: destroying it ends the follow silently, and `stopFollowing` ("Ne plus suivre", the
// screen going away) ends it while the run goes on on the server. How a follow ends:
// - "end", or the run gone from the server (404, 410 or JSON on re-attachment): the stored run is
//   opened fresh and replaces the live view (a run that never announced its id stays shown only when
//   it failed with an error);
// - dropped (no run id yet, or the attempts spent): `connectionLost`, the live view stays;
// - stopped by the owner: the live view stays as it was;
// - an error (a refused start, JSON instead of a stream, a locked session): `errorText`, the live view
//   goes and the selected run, if any, is opened again.
// The list is reloaded after every stream.
//
// Loads: overlapping loads of the list, or of the opened run, apply only the newest request's answer.
// A run is opened only while no stream is followed.
//
// Operations that the screen waits for take an optional `context` and completion, called from the
// event loop once the operation (and the loads it awaits) is over, only while `context` lives.
#include "api/APIError.h"
#include "api/Call.h"
#include "api/DownloadedFile.h"
#include "models/Clock.h"
#include "models/JSONValue.h"
#include "models/ResearchDepth.h"
#include "models/ResearchLive.h"
#include "models/ResearchRun.h"
#include "streaming/FollowOutcome.h"
#include "streaming/FollowOwner.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace parlane {

class APIClient;
class AppEnvironment;
class EventStream;
class RunFollower;
class ToastCenter;

class ResearchViewModel final : public QObject, public FollowOwner {
    Q_OBJECT
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString modelId READ modelId WRITE setModelId NOTIFY modelIdChanged)
    Q_PROPERTY(bool runsLoading READ runsLoading NOTIFY runsLoadingChanged)
    Q_PROPERTY(bool runsLoaded READ runsLoaded NOTIFY runsLoadedChanged)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY detailLoadingChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool stopping READ stopping NOTIFY stoppingChanged)
    Q_PROPERTY(bool reconnecting READ isReconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(bool connectionLost READ connectionLost NOTIFY connectionLostChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

public:
    // What the view model works with; every service outlives it.
    struct Services {
        APIClient& api;
        ToastCenter& toasts;
        // Drives the 33 ms publication, the reconnection waits and the pause after a cancellation.
        Clock& clock;

        // The application's own.
        static Services of(AppEnvironment& environment);
    };

    // What one announcement of `live()` changed.
    enum class LiveChange {
        replaced, // a new live run, or none any more: redraw it whole
        state,    // its phases, plan, sources, cost, error or end status (the report may have grown too)
        report,   // only its report text grew
    };

    using Finished = std::function<void()>;
    // Offers the downloaded file for saving under `suggestedName`, showing files of `mimeType`. The
    // default is saveDownload (app/chat) with the toasts; tests record the offer instead.
    using SaveOffer = std::function<void(const DownloadedFile& file, const QString& suggestedName,
                                         const QString& mimeType)>;

    static constexpr int reattachAttempts = 12;
    static constexpr std::chrono::milliseconds publishInterval{33};
    static constexpr std::chrono::milliseconds cancelRunPause{1000};
    // The trimmed question's length in characters (grapheme clusters).
    static constexpr qsizetype minimumQuestion = 5;
    static constexpr qsizetype maximumQuestion = 5000;

    explicit ResearchViewModel(Services services, QObject* parent = nullptr);
    ~ResearchViewModel() override;

    void setSaveOffer(SaveOffer offer) { m_saveOffer = std::move(offer); }

    // ---- the form of a new run ----
    const QString& question() const { return m_question; }
    void setQuestion(const QString& question);
    const QString& modelId() const { return m_modelId; }
    void setModelId(const QString& modelId);
    ResearchDepth depth() const { return m_depth; }
    void setDepth(ResearchDepth depth);
    // Not following a run, a model chosen, and a trimmed question of 5 to 5,000 characters.
    bool canStart() const;

    // ---- the stored runs ----
    const QList<ResearchRun>& runs() const { return m_runs; }
    bool runsLoading() const { return m_runsLoading; }
    // The list has loaded successfully at least once.
    bool runsLoaded() const { return m_runsLoaded; }
    const std::optional<QString>& runsError() const { return m_runsError; }
    void loadRuns(QObject* context = nullptr, Finished finished = {});

    // ---- the opened run ----
    // The research id of the run opened or followed.
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    const std::optional<ResearchRun>& detail() const { return m_detail; }
    bool detailLoading() const { return m_detailLoading; }
    const std::optional<QString>& detailError() const { return m_detailError; }
    // Opens stored run `id` (nothing while following). With `autoFollow`, a run that still streams on
    // the server is followed at once from its first frame.
    void loadDetail(const QString& id, bool autoFollow, QObject* context = nullptr, Finished finished = {});
    // Closes the opened run (nothing while following).
    void clearSelection();

    // ---- the followed run ----
    // Stays after its stream ends until something clears it.
    const std::optional<ResearchLive>& live() const { return m_live; }
    bool running() const { return m_running; }
    bool stopping() const { return m_stopping; }
    bool isReconnecting() const override { return m_reconnecting; }
    bool connectionLost() const { return m_connectionLost; }
    // The last failure of the followed run, until the screen dismisses it.
    const std::optional<QString>& errorText() const { return m_errorText; }
    void dismissError();

    // Starts a new run from the form (the trimmed question) and follows it; the form keeps its text.
    void start();
    // Follows stored `run`, which streams on the server as `runId`, from its first frame.
    void follow(const QString& runId, const ResearchRun& run);
    // Resumes an interrupted, failed or cancelled run and follows it.
    void resume(const ResearchRun& run);
    // Stops following ("Ne plus suivre", the screen going away); the run goes on on the server and its
    // last state stays shown.
    void stopFollowing();
    // Asks the server to stop the followed run; its stream then ends by itself.
    void cancel();
    // Asks the server to stop stored run `runId`, which is not followed; then, after a second, opens
    // the selected run again (without following) and reloads the list.
    void cancelRun(const QString& runId, QObject* context = nullptr, Finished finished = {});
    // After the follower gave up: the run is opened again (and followed when it still streams), then
    // the list reloaded.
    void reloadAfterConnectionLoss(QObject* context = nullptr, Finished finished = {});

    // One research event of the followed stream (the follower's frame handler); ignored without a
    // live run.
    void handleEvent(const QString& name, const JSONValue& data);

    // ---- exports and deletions ----
    bool exporting() const { return m_exporting; }
    // Downloads `run` as `format` ("md", "docx" or "json") and offers to save it; one at a time.
    void exportRun(const ResearchRun& run, const QString& format);
    // Deletes `run` on the server; the opened run closes when it is this one; the list reloads.
    void deleteRun(const ResearchRun& run, QObject* context = nullptr, Finished finished = {});

    // The type a saved export is offered as, and its name: the server's (already made safe), else
    // "Recherche.<format>".
    static QString exportMimeType(const QString& format);
    static QString exportFileName(const DownloadedFile& file, const QString& format);

signals:
    void questionChanged();
    void modelIdChanged();
    void depthChanged();
    void runsChanged();
    void runsLoadingChanged();
    void runsLoadedChanged();
    void runsErrorChanged();
    void selectedIdChanged();
    void detailChanged();
    void detailLoadingChanged();
    void detailErrorChanged();
    void liveChanged(parlane::ResearchViewModel::LiveChange change);
    void runningChanged();
    void stoppingChanged();
    void reconnectingChanged();
    void connectionLostChanged();
    void errorTextChanged();
    void exportingChanged();

private:
    using Opener = std::function<EventStream*(QObject* context)>;

    template <typename T> void assign(T& field, const T& value, void (ResearchViewModel::*signal)()) {
        if (field != value) {
            field = value;
            emit(this->*signal)();
        }
    }
    void setReconnecting(bool reconnecting) override;
    void setRuns(QList<ResearchRun> runs);
    void setRunsLoading(bool value);
    void setRunsLoaded(bool value);
    void setRunsError(const std::optional<QString>& value);
    void setSelectedId(const std::optional<QString>& value);
    void setDetail(std::optional<ResearchRun> value);
    void setDetailLoading(bool value);
    void setDetailError(const std::optional<QString>& value);
    void setLive(std::optional<ResearchLive> value);
    void setRunning(bool value);
    void setStopping(bool value);
    void setConnectionLost(bool value);
    void setErrorText(const std::optional<QString>& value);
    void setExporting(bool value);

    // Begins following the stream `open` opens, from `initial`.
    void attach(const ResearchLive& initial, const std::optional<QString>& runId, Opener open);
    void streamEnded(RunFollower* follower, const Result<FollowOutcome, APIError>& result);
    void announceLive(LiveChange change);
    // Appends the buffered report text to `live()` and announces it, when there is any.
    void publishReport();
    // What follows a stream's end, by outcome (the flags are already down); then the list.
    void afterStream(FollowOutcome outcome, const std::optional<QString>& runId);

    Services m_services;
    SaveOffer m_saveOffer;

    // observed
    QString m_question;
    QString m_modelId;
    ResearchDepth m_depth = ResearchDepth::standard;
    QList<ResearchRun> m_runs;
    bool m_runsLoading = false;
    bool m_runsLoaded = false;
    std::optional<QString> m_runsError;
    std::optional<QString> m_selectedId;
    std::optional<ResearchRun> m_detail;
    bool m_detailLoading = false;
    std::optional<QString> m_detailError;
    std::optional<ResearchLive> m_live;
    bool m_running = false;
    bool m_stopping = false;
    bool m_reconnecting = false;
    bool m_connectionLost = false;
    std::optional<QString> m_errorText;
    bool m_exporting = false;

    // not observed
    QPointer<RunFollower> m_follower;
    std::optional<QString> m_attachedRunId;
    // Report text received and not yet published into `live()`.
    QString m_reportBuffer;
    bool m_reportDirty = false;
    quint64 m_runsLoads = 0;
    quint64 m_detailLoads = 0;
    // Timers move to their "retired" slot when they fire: never destroyed inside their own call.
    ScheduledCall m_publishTimer;
    ScheduledCall m_retiredPublish;
    std::map<quint64, ScheduledCall> m_pauses; // after a cancellation of a run not followed
    quint64 m_pauseCount = 0;
    ScheduledCall m_retiredPause;
};

} // namespace parlane
