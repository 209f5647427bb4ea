#pragma once
// ResearchScreen: the library screen "Recherche approfondie". On the left, a 290 px column lists the
// owner's research runs (a `QListView` painted by `ResearchRunRow`) under its header and the list's
// error; on the right, one scrolling column at most 980 px wide holds the form that starts a run, the
// notices of the live connection and the run being viewed (`ResearchRunView`): the run followed live
// or a stored run that was opened. The screen owns its `ResearchViewModel` and forwards every action
// to it; it does no networking itself. The library host builds it anew each time the section shows.
// Leaving the screen stops following the live run (which goes on on the server). Main thread only.
#include "library/ResearchActions.h"
#include "library/ResearchRunView.h"
#include "models/ResearchLive.h"
#include "models/ResearchRun.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QScrollArea;
class QVBoxLayout;

namespace parlane {

class ActivityIndicator;
class AppEnvironment;
class Banner;
class EmptyStateView;
class ResearchForm;
class ResearchRunListModel;
class ResearchViewModel;

class ResearchScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int runsColumnWidth = 290;
    static constexpr int detailMaximumWidth = 980;
    // How much of a question the deletion message quotes, in user-perceived characters.
    static constexpr qsizetype quotedCharacters = 120;

    // What the run area shows.
    enum class RunArea { followed, stored, loading, error, empty };
    // What the runs column shows under its header.
    enum class RunsContent { list, loading, nothing, empty };

    // The statuses of a stored run that still runs, and of one that can be resumed.
    static const QStringList& runningStatuses();
    static const QStringList& resumableStatuses();

    // The status shown for the followed run: its final status; else, while followed, the phase it is in;
    // else "interrupted" after a lost connection, "?" (no status) otherwise.
    static QString liveStatus(const ResearchLive& live, bool running, bool connectionLost);
    // The phases a stored run shows as done: 4 once complete, else one per phase found in its steps.
    static int completedPhases(const ResearchRun& run);
    // What the run view shows for the followed run and for a stored run.
    static ResearchRunView::Values followedValues(const ResearchLive& live, bool running,
                                                  bool connectionLost);
    static ResearchRunView::Values storedValues(const ResearchRun& run);
    // The actions offered for the followed run and for a stored run.
    static ResearchActions::State followedActions(const ResearchLive& live, bool running, bool stopping);
    static ResearchActions::State storedActions(const ResearchRun& run, bool exporting);
    // "« <the first 120 characters> » — le rapport et ses sources seront supprimés du serveur. …"
    static QString deletionMessage(const QString& question);

    // Registers the screen for the library section "research".
    static void install(AppEnvironment& environment);

    explicit ResearchScreen(AppEnvironment& environment, QWidget* parent = nullptr);
    ~ResearchScreen() override;

    ResearchViewModel& model() const { return *m_model; }

    // The parts, for tests.
    RunArea runArea() const;
    RunsContent runsContent() const;
    QListView* runList() const { return m_list; }
    ResearchRunListModel* runRows() const { return m_rows; }
    ResearchForm* form() const { return m_form; }
    ResearchRunView* runView() const { return m_runView; }
    ResearchActions* actions() const { return m_actions; }
    Banner* runsErrorBanner() const { return m_runsError; }
    QList<Banner*> notices() const;
    Banner* detailErrorBanner() const { return m_detailError; }
    QLabel* followedNote() const { return m_followedNote; }
    QScrollArea* detailScroll() const { return m_scroll; }
    // The titles of a row's context menu, "-" for a disabled entry's prefix ("-Supprimer…").
    QStringList menuTitles(const QString& runId) const;
    // Opens the deletion confirmation for `run` (what "Supprimer…" and the trash button do).
    void confirmDeletion(const ResearchRun& run);
    // The run whose deletion waits for its confirmation.
    const std::optional<ResearchRun>& pendingDelete() const { return m_pendingDelete; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildRunsColumn();
    QWidget* buildDetailColumn();
    QWidget* buildRunArea(QWidget* parent);
    void connectModel();
    void connectForm();
    void connectActions();
    void appear();
    void ensureModel();
    void updateModelOptions();
    void updateForm();
    void updateRuns();
    void updateRunsError();
    void updateNotices();
    void updateRunArea();
    void updateDetailError();
    void openRun(const QString& id);
    void showRunMenu(const QPoint& position);
    void copyReport();
    void openConversation();
    static void dropBanner(Banner*& banner);

    AppEnvironment& m_environment;
    ResearchViewModel* m_model;
    QStringList m_selectableIds;
    bool m_optionsShown = false;
    std::optional<ResearchRun> m_pendingDelete;

    ResearchRunListModel* m_rows = nullptr;
    QListView* m_list = nullptr;
    ActivityIndicator* m_runsSpinner = nullptr;
    QVBoxLayout* m_runsColumn = nullptr;
    Banner* m_runsError = nullptr;
    QWidget* m_listPage = nullptr;
    QWidget* m_runsLoading = nullptr;
    QWidget* m_runsNothing = nullptr;
    EmptyStateView* m_runsEmpty = nullptr;
    QLabel* m_followedNote = nullptr;

    QScrollArea* m_scroll = nullptr;
    ResearchForm* m_form = nullptr;
    QVBoxLayout* m_noticeColumn = nullptr;
    Banner* m_errorNotice = nullptr;
    Banner* m_lostNotice = nullptr;
    Banner* m_reconnectingNotice = nullptr;
    ResearchActions* m_actions = nullptr;
    ResearchRunView* m_runView = nullptr;
    QWidget* m_detailLoading = nullptr;
    QWidget* m_detailErrorPage = nullptr;
    Banner* m_detailError = nullptr;
    EmptyStateView* m_detailEmpty = nullptr;
};

} // namespace parlane
