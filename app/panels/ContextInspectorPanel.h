#pragma once
// The "Contexte" tab of a chat's side panel: what the server reports about the next request, the last
// answer and the conversation, over the tab's ContextInspectorModel.
//
// While shown, it reloads the report through a PanelReload whose trigger is the chat's conversation
// id, the next turn's model, the number of loaded messages and whether a turn runs: so on showing, on
// a change of conversation or model, on each message added or removed, and when a turn starts and
// ends. Hiding it aborts the load (the model keeps its report and shows it again at once). The content
// is, in order: "Nouvelle conversation" for a chat without a conversation; "Contexte indisponible"
// with the error and "Réessayer" while no report is held; an empty space under the loading line before
// the first answer; else the sections, in a scroll area. The loading line shows only while a load
// runs with no report to show.
#include "panels/PanelStates.h"

#include <QWidget>

class QScrollArea;

namespace parlane {

class CatalogStore;
class ChatViewModel;
class ContextInspectorModel;
class ContextSections;
class PanelLoadingLine;
class PanelPlaceholder;
class PanelReload;

class ContextInspectorPanel : public QWidget {
    Q_OBJECT

public:
    enum class State { newConversation, unavailable, waiting, report };

    ContextInspectorPanel(ChatViewModel& chat, ContextInspectorModel& model, QWidget* parent = nullptr);
    ~ContextInspectorPanel() override;

    State state() const { return m_state; }
    // The placeholder on screen (new conversation or unavailable), else null.
    PanelPlaceholder* placeholder() const;
    PanelLoadingLine* loadingLine() const { return m_states.loadingLine(); }
    ContextSections* sections() const { return m_sections; }
    QScrollArea* scrollArea() const { return m_scroll; }
    PanelReload& reload() const { return *m_reload; }
    // Loads the report again, through a call bound to the model (a change of trigger does not cancel it).
    void retry();

private:
    void refresh();
    void updateSections();

    ChatViewModel& m_chat;
    ContextInspectorModel& m_model;
    const CatalogStore& m_catalog;
    PanelReload* m_reload;
    PanelStates m_states;
    QScrollArea* m_scroll;
    ContextSections* m_sections;
    State m_state = State::waiting;
    quint64 m_catalogRevision = 0;
};

} // namespace parlane
