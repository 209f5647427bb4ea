#pragma once
// The "Chronologie" tab of a chat's side panel: the conversation's events under day headers and their
// replay, over the tab's TimelineModel (kept by the panel's stores, so the position survives tabs).
//
// While shown, it reloads the timeline through a PanelReload whose trigger is the chat's conversation
// id, its number of messages, the last message's id and whether a turn runs. Hiding it aborts the load
// and pauses the replay (the position stays). The content is, in order: "Nouvelle conversation" for
// a chat without a conversation (nothing is asked); "Aucun événement enregistré" with the server's note
// for an empty timeline; the replay bar, a hairline and the list for a timeline with events;
// "Chronologie indisponible" with the error and "Réessayer" while no timeline is held; else an empty
// space under the loading line. Each change of the replay's current event centres its row (animated
// with `springSmooth`, a jump under reduced motion) and scrolls the transcript to its message when the
// transcript holds it. A branch event opens its conversation in the window, after the click's handler.
#include "panels/PanelStates.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class ChatViewModel;
class PanelLoadingLine;
class PanelPlaceholder;
class PanelReload;
class ReplayBar;
class TimelineList;
class TimelineModel;
class WindowModel;
struct TimelineEvent;

class TimelinePanel : public QWidget {
    Q_OBJECT

public:
    enum class State { newConversation, empty, unavailable, waiting, events };

    TimelinePanel(ChatViewModel& chat, WindowModel& window, TimelineModel& model, QWidget* parent = nullptr);
    // Pauses the replay: a tab that goes away stops its replay.
    ~TimelinePanel() override;

    State state() const { return m_state; }
    // The placeholder on screen, else null.
    PanelPlaceholder* placeholder() const;
    PanelLoadingLine* loadingLine() const { return m_states.loadingLine(); }
    ReplayBar* replayBar() const { return m_bar; }
    TimelineList* list() const { return m_list; }
    PanelReload& reload() const { return *m_reload; }

    // Loads again through a call bound to the model (no change of trigger cancels it).
    void retry();
    // A row's action: the replay moves to the event, and the transcript shows its message.
    void select(qsizetype index);
    // Scrolls the transcript to the event's message when the transcript holds it.
    void showInChat(const TimelineEvent& event);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void followCursor();
    void messagesChanged();
    void openBranch(qsizetype index);
    bool holdsMessage(const std::optional<QString>& id) const;

    ChatViewModel& m_chat;
    QPointer<WindowModel> m_window;
    TimelineModel& m_model;
    PanelReload* m_reload;
    PanelStates m_states;
    QWidget* m_replayView;
    ReplayBar* m_bar;
    TimelineList* m_list;
    State m_state = State::waiting;
    std::optional<qsizetype> m_shownIndex;
};

} // namespace parlane
