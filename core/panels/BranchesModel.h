#pragma once
// BranchesModel: the branch tree of one chat's conversation, for the "Branches" tab of the side panel
// (the family of conversations forked from one another, and each turn's versions). It loads the tree,
// names a branch, switches the version a turn shows, and names in `busyId` the branch or message an
// operation works on, so the panel can show it busy and hold back the other actions.
//
// Main thread only. Each observed field has a signal, emitted only when a write changes it. Loads are
// numbered: only the answer of the load started last applies, whatever the order answers come in. A
// change of conversation clears the tree and the error at once; a failed reload keeps the tree.
//
// A rename or a switch outlives the panel that started it: its requests are bound to the application's
// conversation list or to the chat, and only its updates of this model (busy, the reload) are bound to
// the model.
#include "api/APIClient.h"
#include "api/Call.h"
#include "api/Operation.h"
#include "models/ConversationTree.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class ChatViewModel;
class ConversationStore;
struct APIError;

class BranchesModel final : public QObject {
    Q_OBJECT

public:
    using Finished = std::function<void()>;

    explicit BranchesModel(QObject* parent = nullptr);

    // The tree last loaded for `conversationId`; none before the first answer and without a conversation.
    const std::optional<ConversationTree>& tree() const { return m_tree; }
    // A tree load is under way (an aborted one leaves it as it was; the next load settles it).
    bool isLoading() const { return m_isLoading; }
    // The message of the last failed load, cleared by a successful one and by a change of conversation.
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& conversationId() const { return m_conversationId; }
    // The conversation (branch) or message (version) an operation works on.
    const std::optional<QString>& busyId() const { return m_busyId; }
    void setBusyId(std::optional<QString> id);
    // How many loads were started.
    qint64 generation() const { return m_generation; }

    // Asks the server for the tree of `conversation`. Without one nothing is sent and the model is left
    // empty. The call is bound to this model; aborting it changes nothing. `finished` runs once the
    // load has ended, applied or overtaken (not when aborted). Returns the call.
    Call load(const std::optional<QString>& conversation, APIClient& client, Finished finished = {});

    // Names the branch `conversationId` with `label` trimmed of white space and line breaks; a blank
    // label clears the name (sent as null). The list's copy of the conversation takes the server's
    // answer when the list holds it; then the tree is reloaded. Busy until then. The server's refusal
    // reaches `done` (bound to `context`), after busy has cleared.
    void rename(const QString& conversationId, const QString& label, APIClient& client,
                ConversationStore& conversations, QObject* context,
                std::function<void(Result<void, APIError>)> done);

    // Shows `option` in the chat's thread: through the chat when its loaded detail holds the message,
    // else asked of the server directly (a refusal is shown through the chat's error toast, and nothing
    // is reloaded), then the chat and the tree reload. Nothing for the version already shown, while
    // something is busy, during a turn, or for a chat without a conversation.
    void activate(const ConversationTree::VariantGroup::Option& option, ChatViewModel& chat);

signals:
    void treeChanged();
    void isLoadingChanged();
    void errorChanged();
    void conversationIdChanged();
    void busyIdChanged();

private:
    void answered(qint64 generation, Result<ConversationTree, APIError> answer);
    void setTree(std::optional<ConversationTree> tree);
    void setIsLoading(bool loading);
    void setError(std::optional<QString> error);
    // Reloads the tree of `conversation`, then clears busy.
    void reloadThenRelease(const std::optional<QString>& conversation, APIClient& client);

    std::optional<ConversationTree> m_tree;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_conversationId;
    std::optional<QString> m_busyId;
    qint64 m_generation = 0;
};

} // namespace parlane
