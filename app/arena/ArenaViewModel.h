#pragma once
// ArenaViewModel: the state behind one Arena screen: the models chosen for the next comparison, the
// prompt, the effort and the judge model; the live columns of the comparison being run and the flags
// that drive the screen (running, stopping, reconnecting, connection lost, loading); the comparison
// on display with its preferred answer and verdict; the history of past comparisons. The screen owns
// one for as long as it lives; a new screen starts from a new one. Main thread only.
//
// Observation: every observed field has its own change signal, emitted only on a real change (text
// by value, lists element by element, records by equality). `columnsChanged` says which columns a
// publication changed, so a screen redraws only those.
//
// A run (start): one server run followed by a RunFollower (4 re-attach attempts) and folded into an
// ArenaAccumulator. Text and reasoning deltas only mark their column; a 33 ms timer, started with the
// run and stopped before the last publication, publishes the marked columns that really changed.
// Structural frames (start, a model's error or result, done, error) publish at once. At the end every
// column is marked done and the history reloaded. A follow that ends `gone` opens the stored comparison
// when its id is known; `dropped` (or gone without an id) sets `connectionLost`; a failed start shows
// arenaErrorText (a budget refusal: "Budget atteint — …") and removes the columns.
//
// Stopping: with the run's id known, the server is asked to cancel the run and the follower is given
// 2 s to receive the run's "end" before it is cancelled. Before the run has an id, the run ends on
// screen at once; its stream stays open, unapplied, for up to 10 s, and the cancel request goes out as
// soon as the "run" frame names the run (so the server never keeps running a comparison the owner
// stopped). `cancelRun` (the screen going away) ends the run locally and tells the server nothing.
//
// Stored comparisons and the history: overlapping loads of the same thing apply only the newest
// request's answer. A comparison's verdict, preference rollback and adoption land only while the
// comparison they were asked for is still the one shown.
//
// Operations that talk to the server take an optional `context` and completion; the completion runs
// from the event loop when the operation has ended (also when it sent nothing), only while `context`
// lives.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "arena/ArenaAccumulator.h"
#include "arena/ArenaColumn.h"
#include "arena/ArenaComparison.h"
#include "arena/ArenaEvent.h"
#include "arena/ArenaExportFormat.h"
#include "arena/ArenaHistoryItem.h"
#include "arena/ArenaJudge.h"
#include "arena/ArenaServices.h"
#include "models/AIModel.h"
#include "models/Clock.h"
#include "models/Effort.h"
#include "streaming/FollowOutcome.h"
#include "streaming/FollowOwner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace parlane {

class RunFollower;

class ArenaViewModel final : public QObject, public FollowOwner {
    Q_OBJECT
    Q_PROPERTY(QStringList selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(QString judgeModel READ judgeModel WRITE setJudgeModel NOTIFY judgeModelChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool stopping READ stopping NOTIFY stoppingChanged)
    Q_PROPERTY(bool reconnecting READ isReconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(bool connectionLost READ connectionLost NOTIFY connectionLostChanged)
    Q_PROPERTY(bool fromHistory READ fromHistory NOTIFY fromHistoryChanged)
    Q_PROPERTY(bool judging READ judging NOTIFY judgingChanged)
    Q_PROPERTY(bool loadingComparison READ loadingComparison NOTIFY loadingComparisonChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyLoadingChanged)
    Q_PROPERTY(bool historyLoaded READ historyLoaded NOTIFY historyLoadedChanged)

public:
    using Finished = std::function<void()>;

    // What one publication of the columns changed: `rebuilt` when the models shown changed (their
    // number or order: redraw the whole row); otherwise the positions of the columns whose content
    // changed, ascending.
    struct ColumnsChange {
        bool rebuilt = false;
        QList<qsizetype> changed;
        bool operator==(const ColumnsChange&) const = default;
    };

    static constexpr qsizetype minModels = 2;
    static constexpr qsizetype maxModels = 6;
    static constexpr int reattachAttempts = 4;
    static constexpr std::chrono::milliseconds flushInterval{33};
    static constexpr std::chrono::milliseconds stopGrace{2000};
    static constexpr std::chrono::milliseconds unnamedRunGrace{10'000};
    static constexpr qsizetype titleLength = 60;

    explicit ArenaViewModel(ArenaServices services, QObject* parent = nullptr);
    ~ArenaViewModel() override;

    // ---- the next comparison ----
    const QStringList& selected() const { return m_selected; }
    const QString& prompt() const { return m_prompt; }
    void setPrompt(const QString& prompt);
    // None: the server's default effort.
    const std::optional<Effort>& effort() const { return m_effort; }
    void setEffort(std::optional<Effort> effort);
    const QString& judgeModel() const { return m_judgeModel; }
    void setJudgeModel(const QString& modelId);
    // Not running, 2 to 6 models, and a prompt with something besides white space.
    bool canStart() const;
    // Removes a selected id, or appends a new one unless 6 are selected. Nothing while running.
    void toggleModel(const QString& modelId);
    // A selection handed over from elsewhere: the catalogue's chat-usable ids, each once, at most 6;
    // nothing changes when none is kept. Nothing while running.
    void setSelected(const QStringList& modelIds);
    // With the catalogue's selectable models: drops selected ids no longer offered, picks the judge
    // model when the current one is not offered, and once preselects up to 3 favourites. Nothing with
    // an empty list (the catalogue is not loaded).
    void applyDefaults(const QList<AIModel>& models);

    // ---- the run ----
    void start();
    void stop();
    // Ends the run locally as cancelled, without telling the server (the screen goes away).
    void cancelRun();
    // Folds one event of the run into the columns (the run's frame handler).
    void apply(const ArenaEvent& event);
    // Publishes the columns whose text or reasoning grew since the last publication (the 33 ms timer).
    void flush();

    const QList<ArenaColumn>& columns() const { return m_columns; }
    // The columns done, without an error and with text.
    qsizetype answeredCount() const;
    bool running() const { return m_running; }
    bool stopping() const { return m_stopping; }
    bool isReconnecting() const override { return m_reconnecting; }
    bool connectionLost() const { return m_connectionLost; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // The notice's close control.
    void dismissError();

    // ---- the comparison on display ----
    const std::optional<QString>& comparisonId() const { return m_comparisonId; }
    const std::optional<QString>& preferred() const { return m_preferred; }
    bool fromHistory() const { return m_fromHistory; }
    const std::optional<ArenaJudge>& judge() const { return m_judge; }
    bool judging() const { return m_judging; }
    bool loadingComparison() const { return m_loadingComparison; }
    const std::optional<QString>& adopting() const { return m_adopting; }
    bool exporting() const { return m_exporting; }

    // Loads and shows a stored comparison; `done` tells whether it was shown. Refused (false) while
    // running unless `fromRun`.
    void openComparison(const QString& comparisonId, bool fromRun, QObject* context = nullptr,
                        std::function<void(bool shown)> done = {});
    // Shows `comparison`; from the history (not `fromRun`) also its prompt and its models that
    // `selectable` holds (all without a set), at most 6.
    void show(const ArenaComparison& comparison, bool fromRun,
              const std::optional<QSet<QString>>& selectable);
    // After a lost connection: the stored comparison when its id is known, then the history.
    void reloadResult(QObject* context = nullptr, Finished finished = {});
    // Removes what is shown (the comparison stays on the server). Nothing while running.
    void clear();

    // ---- the history ----
    const QList<ArenaHistoryItem>& history() const { return m_history; }
    bool historyLoading() const { return m_historyLoading; }
    const std::optional<QString>& historyError() const { return m_historyError; }
    bool historyLoaded() const { return m_historyLoaded; }
    void loadHistory(QObject* context = nullptr, Finished finished = {});

    // ---- acting on the comparison shown (nothing without its id) ----
    // Marks `modelId` preferred at once; a refusal puts the previous one back and shows an error toast.
    void prefer(const QString& modelId, QObject* context = nullptr, Finished finished = {});
    // Asks the judge model for a verdict; one request at a time.
    void requestVerdict(QObject* context = nullptr, Finished finished = {});
    // Adopts `modelId`'s answer into `conversationId`, or into a new conversation titled after the
    // prompt; `done` gets the conversation that received it, none on failure or when refused (no
    // comparison id, or an adoption under way).
    void adopt(const QString& modelId, const std::optional<QString>& conversationId, QObject* context,
               std::function<void(std::optional<QString> conversationId)> done);
    // The stored comparison as a document; fails with "Aucune comparaison enregistrée à exporter."
    // without an id.
    void fetchExport(ArenaExportFormat format, QObject* context, APIClient::Done<DownloadedFile> done);

    // The title of a conversation made by an adoption: the trimmed prompt's first 60 characters, or
    // "Réponse de l'Arena" when nothing remains.
    static QString adoptionTitle(const QString& prompt);

signals:
    void selectedChanged();
    void promptChanged();
    void effortChanged();
    void judgeModelChanged();
    void columnsChanged(const parlane::ArenaViewModel::ColumnsChange& change);
    void runningChanged();
    void stoppingChanged();
    void reconnectingChanged();
    void connectionLostChanged();
    void errorTextChanged();
    void comparisonIdChanged();
    void preferredChanged();
    void fromHistoryChanged();
    void judgeChanged();
    void judgingChanged();
    void loadingComparisonChanged();
    void adoptingChanged();
    void exportingChanged();
    void historyChanged();
    void historyLoadingChanged();
    void historyErrorChanged();
    void historyLoadedChanged();

private:
    // A stopped run still waiting for its id, its stream open and unapplied.
    struct Unnamed {
        QPointer<RunFollower> follower;
        ScheduledCall deadline;
    };

    // Stores `value` and announces it through `signal` only when it differs from `field`.
    template <typename T> void assign(T& field, const T& value, void (ArenaViewModel::*signal)()) {
        if (field != value) {
            field = value;
            emit(this->*signal)();
        }
    }
    void setReconnecting(bool reconnecting) override;
    void setSelectedIds(const QStringList& ids);
    void setRunning(bool value);
    void setStopping(bool value);
    void setConnectionLost(bool value);
    void setErrorText(const std::optional<QString>& value);
    void setComparisonId(const std::optional<QString>& value);
    void setPreferred(const std::optional<QString>& value);
    void setFromHistory(bool value);
    void setJudge(const std::optional<ArenaJudge>& value);
    void setJudging(bool value);
    void setLoadingComparison(bool value);
    void setAdopting(const std::optional<QString>& value);
    void setExporting(bool value);
    void setHistory(const QList<ArenaHistoryItem>& value);
    void setHistoryLoading(bool value);
    void setHistoryError(const std::optional<QString>& value);
    void setHistoryLoaded(bool value);

    // Copies `next` into the columns shown; `only`, when given, limits the comparison to those
    // positions (the marked ones). Announces what changed, nothing when nothing did.
    void publishColumns(const QList<ArenaColumn>& next, const QList<qsizetype>* only = nullptr);
    void scheduleFlush();
    void stopFlush();
    void runEnded(RunFollower* follower, const Result<FollowOutcome, APIError>& result);
    // The run's last steps: its columns marked done and published (unless a stored comparison
    // replaced them), the flags down, the history reloaded.
    void finishRun(bool publishFinal);
    void runIdentified(RunFollower* follower, const QString& runId);
    void letUnnamedRunGo(RunFollower* follower);
    void sendCancel(const QString& runId);
    // The ids the catalogue offers for a comparison; none while it is not loaded.
    std::optional<QSet<QString>> selectableIds() const;
    QString modelName(const QString& modelId) const;

    ArenaServices m_services;

    // observed
    QStringList m_selected;
    QString m_prompt;
    std::optional<Effort> m_effort;
    QString m_judgeModel;
    QList<ArenaColumn> m_columns;
    bool m_running = false;
    bool m_stopping = false;
    bool m_reconnecting = false;
    std::optional<QString> m_comparisonId;
    std::optional<QString> m_preferred;
    bool m_fromHistory = false;
    std::optional<ArenaJudge> m_judge;
    bool m_judging = false;
    bool m_loadingComparison = false;
    std::optional<QString> m_adopting;
    bool m_exporting = false;
    std::optional<QString> m_errorText;
    bool m_connectionLost = false;
    QList<ArenaHistoryItem> m_history;
    bool m_historyLoading = false;
    std::optional<QString> m_historyError;
    bool m_historyLoaded = false;

    // not observed
    QPointer<RunFollower> m_follower;
    ArenaAccumulator m_accumulator;
    QList<qsizetype> m_marked; // columns whose text grew since the last publication
    bool m_defaultsApplied = false;
    bool m_flushing = false;
    quint64 m_comparisonLoads = 0;
    quint64 m_historyLoads = 0;
    std::vector<Unnamed> m_unnamed;
    // Timers move to their "retired" slot when they fire: never destroyed inside their own call.
    ScheduledCall m_flushTimer;
    ScheduledCall m_retiredFlush;
    ScheduledCall m_stopTimer;
    ScheduledCall m_retiredStop;
    ScheduledCall m_retiredDeadline;
};

} // namespace parlane
