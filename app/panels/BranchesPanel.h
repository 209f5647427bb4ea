#pragma once
// The "Branches" tab of a chat's side panel, over the tab's BranchesModel: the family of conversations
// forked from one another (the current one marked; each opened in the window or named), each turn's
// versions (one switched in one click), and "Nouvelle branche ici…", which copies the thread up to its
// last settled message into a new conversation that then opens in the window.
//
// While shown, it reloads the tree through a PanelReload keyed on the conversation (its id, the number
// of messages, the last one's id, whether a turn runs). The content is, in order: "Nouvelle
// conversation" for a chat without a conversation; "Branches indisponibles" with the error and
// "Réessayer" while no tree is held; an empty space under the loading line before the first answer;
// else the sections, in a scroll area (a later reload's error is not shown over a tree).
//
// A busy item, a running turn and a change of the chat's messages update the rows in place; the rows
// are rebuilt only for a new tree, conversation or appearance of the list. Opening another conversation
// is a queued change of the window's destination, since it replaces this panel and the row clicked.
// Naming a branch and naming a new branch go through small window-modal prompts; their requests, and a
// version switch, finish even if the panel goes.
#include "models/ConversationTree.h"
#include "models/Message.h"
#include "panels/PanelStates.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace parlane {

class BranchNameDialog;
class BranchesModel;
class ChatViewModel;
class ChipButton;
class FamilyRow;
class PanelLoadingLine;
class PanelPlaceholder;
class PanelReload;
class PanelSection;
class ToastCenter;
class VariantGroupList;
class WindowModel;

class BranchesPanel : public QWidget {
    Q_OBJECT

public:
    enum class State { newConversation, unavailable, waiting, tree };

    // `toasts` (may be null) hears "Branche créée".
    BranchesPanel(ChatViewModel& chat, WindowModel& window, BranchesModel& model, ToastCenter* toasts,
                  QWidget* parent = nullptr);
    ~BranchesPanel() override;

    // The message a new branch ends with: the last of `messages` confirmed by the server and not
    // streaming; none when there is no such message.
    static std::optional<Message> lastSettledMessage(const QList<Message>& messages);

    State state() const { return m_state; }
    PanelPlaceholder* placeholder() const;
    PanelLoadingLine* loadingLine() const { return m_states.loadingLine(); }
    QScrollArea* scrollArea() const { return m_scroll; }
    PanelReload& reload() const { return *m_reload; }
    PanelSection* familySection() const { return m_familySection; }
    PanelSection* variantsSection() const { return m_variantsSection; }
    const QList<FamilyRow*>& familyRows() const { return m_familyRows; }
    FamilyRow* familyRow(const QString& id) const;
    // "Cette conversation n'a pas encore de branche.", null when the family has branches.
    QLabel* noBranchNote() const { return m_noBranchNote; }
    ChipButton* newBranchButton() const { return m_newBranch; }
    VariantGroupList* variants() const { return m_variants; }
    // The open prompts, else null.
    BranchNameDialog* renameDialog() const;
    BranchNameDialog* newBranchDialog() const;

    // The actions of the rows and the new-branch button, as they run on a click.
    void open(const ConversationTree::Node& node);
    void askRename(const ConversationTree::Node& node);
    void askNewBranch();
    // Copies the thread up to its last settled message into a new conversation named `label` (trimmed,
    // left out when blank), then shows it in the window and says "Branche créée".
    void newBranch(const QString& label);
    // Loads the tree again, through a call bound to the model (a change of trigger does not cancel it).
    void retry();

private:
    void refresh();
    void rebuild();
    void buildFamily(const ConversationTree& tree);
    void buildVariants(const ConversationTree& tree);
    void refreshStates();
    bool isCurrent(const ConversationTree& tree, const ConversationTree::Node& node) const;
    bool switchingHeldBack() const;

    ChatViewModel& m_chat;
    QPointer<WindowModel> m_window;
    BranchesModel& m_model;
    QPointer<ToastCenter> m_toasts;
    PanelReload* m_reload;
    PanelStates m_states;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    PanelSection* m_familySection = nullptr;
    PanelSection* m_variantsSection = nullptr;
    QList<FamilyRow*> m_familyRows;
    QLabel* m_noBranchNote = nullptr;
    ChipButton* m_newBranch = nullptr;
    VariantGroupList* m_variants = nullptr;
    QPointer<BranchNameDialog> m_renameDialog;
    QPointer<BranchNameDialog> m_newBranchDialog;
    State m_state = State::waiting;
    // What the shown rows were built from.
    std::optional<ConversationTree> m_builtTree;
    std::optional<QString> m_builtConversation;
};

} // namespace parlane
