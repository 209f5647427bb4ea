/*
 * Keeps one conversation's branch tree in step with the server. Every tree request goes through
 * load, whose answer passes the generation check in answered before the setters store it and emit
 * their signals. rename and activate first set busyId, then send their own request; on success the
 * tree is reloaded, and busy is cleared only when that reload has ended. Their requests can
 * outlive this object, so their callbacks reach it through a QPointer.
 */
#include "panels/BranchesModel.h"

#include "api/APIError.h"
#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "api/ReportEndpoints.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationStore.h"

namespace parlane {

BranchesModel::BranchesModel(QObject* parent)
    : QObject(parent) {}

Call BranchesModel::load(const std::optional<QString>& conversation, APIClient& client, Finished finished) {
    // The old tree and error go before the new id is stored and announced, so a slot on
    // conversationIdChanged never reads the previous conversation's tree under the new id.
    if (conversation != m_conversationId) {
        setTree(std::nullopt);
        setError(std::nullopt);
        m_conversationId = conversation;
        emit conversationIdChanged();
    }
    if (!conversation) {
        setIsLoading(false);
        // Queued, so that `finished` runs after load has returned, as it does when a request is
        // sent. An empty function is filtered out first, because calling one throws.
        if (finished) {
            QMetaObject::invokeMethod(this, std::move(finished), Qt::QueuedConnection);
        }
        return {};
    }
    const qint64 generation = ++m_generation;
    setIsLoading(true);
    return ReportEndpoints::conversationTree(
        client, *conversation, this,
        [this, generation, finished = std::move(finished)](Result<ConversationTree, APIError> answer) {
            // The answer is applied before `finished` runs, so the callback sees the settled
            // model. An overtaken answer is dropped inside answered, yet its `finished` still
            // runs: with loads 4 and 5 under way, answer 4 changes nothing but ends its caller's
            // wait.
            answered(generation, std::move(answer));
            if (finished) {
                finished();
            }
        });
}

void BranchesModel::answered(qint64 generation, Result<ConversationTree, APIError> answer) {
    if (generation != m_generation) {
        return; // overtaken by a newer load
    }
    if (answer.ok()) {
        setTree(std::move(answer).value());
        setError(std::nullopt);
        setIsLoading(false);
        return;
    }
    const APIError& failure = answer.error();
    if (failure.kind == APIError::Kind::Cancelled) {
        return;
    }
    setError(failure.message);
    setIsLoading(false);
}

void BranchesModel::rename(const QString& conversationId, const QString& label, APIClient& client,
                           ConversationStore& conversations, QObject* context,
                           std::function<void(Result<void, APIError>)> done) {
    const QString trimmed = label.trimmed();
    setBusyId(conversationId);
    ConversationPatch patch;
    patch.branchLabel = trimmed.isEmpty() ? Nullable<QString>::null() : Nullable<QString>::of(trimmed);
    const ContextCallback<Result<void, APIError>> callback(context, std::move(done));
    // The request is bound to the list and not to this model, so the model may be gone when the
    // answer comes; each use below has to test `self` first.
    QPointer<BranchesModel> self = this;
    // Bound to the list, which lives as long as the application: the rename ends even without the panel.
    ConversationEndpoints::updateConversation(
        client, conversationId, patch, &conversations,
        [self, callback, conversationId, &client, &conversations](Result<Conversation, APIError> answer) {
            if (!answer.ok()) {
                if (self) {
                    self->setBusyId(std::nullopt);
                }
                callback(answer.error());
                return;
            }
            // The look-up keeps a conversation that the list does not hold from being inserted by
            // upsert.
            if (conversations.findConversation(conversationId)) {
                conversations.upsert(answer.value());
            }
            if (!self || !self->m_conversationId) {
                if (self) {
                    self->setBusyId(std::nullopt);
                }
                callback(Result<void, APIError>());
                return;
            }
            // Reloads the conversation shown now, which need not be the renamed one. The load is
            // bound to the model, so its callback uses `self` without a test. The rename is
            // reported as a success even if this reload fails; that failure goes to error().
            self->load(self->m_conversationId, client, [self, callback] {
                self->setBusyId(std::nullopt);
                callback(Result<void, APIError>());
            });
        });
}

void BranchesModel::activate(const ConversationTree::VariantGroup::Option& option, ChatViewModel& chat) {
    if (option.active || m_busyId || chat.phase() != GenerationPhase::Idle || !chat.conversationId()) {
        return;
    }
    setBusyId(option.id);
    // Copied, because the chat may show another conversation by the time the callbacks run.
    const QString conversation = *chat.conversationId();
    APIClient& client = chat.services().api;
    const Message* found = nullptr;
    if (chat.detail()) {
        for (const Message& message : chat.detail()->messages) {
            if (message.id == option.id) {
                found = &message;
                break;
            }
        }
    }
    // `found` points into the chat's loaded detail, so it is used at once and not kept for the
    // callbacks.
    if (found != nullptr) {
        // The chat reports its own failure and reloads itself; the tree reloads in every case.
        chat.activateBranch(*found, this,
                            [this, conversation, &client] { reloadThenRelease(conversation, client); });
        return;
    }
    QPointer<BranchesModel> self = this;
    QPointer<ChatViewModel> shown = &chat;
    // Bound to the chat, so `shown` is used untested in the answer, while `self` may have gone. A
    // cancelled request shows no message but still clears busy.
    ConversationEndpoints::activateBranch(
        client, conversation, option.id, &chat,
        [self, shown, conversation, &client](Result<void, APIError> switched) {
            if (!switched.ok()) {
                if (switched.error().kind != APIError::Kind::Cancelled && shown->services().showError) {
                    shown->services().showError(switched.error().message);
                }
                if (self) {
                    self->setBusyId(std::nullopt);
                }
                return;
            }
            // The tree reload is handed to the chat's load as its callback, so busy covers both
            // reloads.
            shown->load(false, self,
                        [self, conversation, &client] { self->reloadThenRelease(conversation, client); });
        });
}

// Busy is cleared from `finished`, which also runs after a failed or an overtaken load, so a bad
// reload does not leave the panel blocked.
void BranchesModel::reloadThenRelease(const std::optional<QString>& conversation, APIClient& client) {
    load(conversation, client, [this] { setBusyId(std::nullopt); });
}

void BranchesModel::setBusyId(std::optional<QString> id) {
    if (id != m_busyId) {
        m_busyId = std::move(id);
        emit busyIdChanged();
    }
}

void BranchesModel::setTree(std::optional<ConversationTree> tree) {
    if (tree != m_tree) {
        m_tree = std::move(tree);
        emit treeChanged();
    }
}

void BranchesModel::setIsLoading(bool loading) {
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
}

void BranchesModel::setError(std::optional<QString> error) {
    if (error != m_error) {
        m_error = std::move(error);
        emit errorChanged();
    }
}

} // namespace parlane
