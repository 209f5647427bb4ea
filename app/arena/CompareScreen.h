#pragma once
// CompareScreen: the Arena, the library section "compare". Built anew by the library host each time a
// window enters the section, with a new ArenaViewModel that it owns. From top to bottom, on a page
// that scrolls when the window is too short for it all: the header
// (title, description, the export menu and the history button), the setup card (the model chips, the
// prompt, the effort, the start or stop control, and a light line along its top edge during a run),
// the error, connection-lost and reconnection notices, and the results: an empty state, or the answer
// columns followed, once no run goes on, by the judge card. The history opens as a sheet.
//
// Each time it comes on screen it loads the catalogue when needed, applies the defaults, takes the
// selection the window hands over (`WindowModel::arenaModelIds`, written back empty), loads the
// history once, and opens a stored comparison the window names (`arenaComparisonId`, written back
// none). Going away during a run ends the run on screen only: no cancel goes to the server.
//
// Follow-up actions: the export (downloaded, then saved through a window-modal save dialog), adopting
// an answer into a conversation and continuing with a model in a new conversation; the last two open
// the conversation in the window through a queued change of its destination, which replaces this
// screen. Main thread only.
#include "arena/ArenaExportFormat.h"
#include "arena/ArenaServices.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class ArenaColumns;
class ArenaHistorySheet;
class ArenaJudgeCard;
class ArenaModelChips;
class ArenaPromptEdit;
class ArenaViewModel;
class Banner;
class CardFrame;
class EmptyStateView;
class LumenLine;
class WindowModel;

class CompareScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 20;
    static constexpr int spacing = 12;

    // Registers the screen for the library section "compare".
    static void install(AppEnvironment& environment);

    CompareScreen(ArenaServices services, WindowModel& window, QWidget* parent = nullptr);
    ~CompareScreen() override;

    ArenaViewModel& model() const { return *m_model; }

    // ---- follow-up actions ----
    void saveExport(ArenaExportFormat format);
    void adoptAnswer(const QString& modelId, const std::optional<QString>& conversationId);
    // `prompt` as the owner typed it: the conversation's title is made from it, and it goes whole on
    // the clipboard.
    void continueWithModel(const QString& prompt, const QString& modelId);
    // The title of a conversation continued from `prompt`: its trimmed first 60 characters, or
    // "Suite de comparaison".
    static QString continuationTitle(const QString& prompt);

    // The history sheet: presented by the history button, which loads the history as it opens.
    void presentHistory();
    // The open sheet, null while none is shown.
    ArenaHistorySheet* historySheet() const;

    // ---- the parts, for tests ----
    QToolButton* exportButton() const { return m_export; }
    QMenu* exportMenu() const { return m_exportMenu; }
    QPushButton* historyButton() const { return m_history; }
    ArenaModelChips* modelChips() const { return m_chips; }
    ArenaPromptEdit* promptEdit() const { return m_prompt; }
    QComboBox* effortPicker() const { return m_effort; }
    QLabel* historyNotice() const { return m_historyNotice; }
    QLabel* selectionHint() const { return m_hint; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    LumenLine* runGlow() const { return m_runGlow; }
    Banner* errorNotice() const { return m_errorNotice; }
    Banner* connectionLostNotice() const { return m_connectionNotice; }
    Banner* reconnectionNotice() const { return m_reconnectNotice; }
    EmptyStateView* emptyState() const { return m_emptyState; }
    ArenaColumns* columns() const { return m_columns; }
    ArenaJudgeCard* judgeCard() const { return m_judgeCard; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSetupCard();
    QWidget* buildPromptBox();
    QWidget* buildRunControls();
    QWidget* buildNotices();
    QWidget* buildResults();
    void bindModel();

    // Coming on screen: catalogue, defaults, the window's selection and comparison, the history.
    void appear();
    void applyDefaults();
    void applyWindowSelection();
    void openWindowComparison();
    void startRun();

    void updateHeader();
    void updateRunControls();
    void updateNotices();
    void updateResults();
    void updateEmptyState();
    void placeGlows();

    ArenaServices m_services;
    QPointer<WindowModel> m_window;
    ArenaViewModel* m_model;
    bool m_shown = false;
    QPointer<ArenaHistorySheet> m_historySheet;
    QStringList m_selectableIds;

    QVBoxLayout* m_stack = nullptr;
    QToolButton* m_export = nullptr;
    QMenu* m_exportMenu = nullptr;
    QPushButton* m_history = nullptr;
    CardFrame* m_setupCard = nullptr;
    ArenaModelChips* m_chips = nullptr;
    ArenaPromptEdit* m_prompt = nullptr;
    QComboBox* m_effort = nullptr;
    QLabel* m_historyNotice = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    LumenLine* m_runGlow = nullptr;
    Banner* m_errorNotice = nullptr;
    Banner* m_connectionNotice = nullptr;
    Banner* m_reconnectNotice = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
    EmptyStateView* m_emptyState = nullptr;
    QString m_emptyKey;
    ArenaColumns* m_columns = nullptr;
    ArenaJudgeCard* m_judgeCard = nullptr;
};

} // namespace parlane
