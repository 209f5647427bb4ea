// ChatViewModel: what the owner does to the messages already there — regenerate an answer, edit and
// resend a message, decide on tool calls — and switching or creating branches.
#include "chat/ChatViewModel.h"

#include "api/APIError.h"
#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"

#include <QMetaObject>

namespace parlane {

// Finds the message by id and cuts the transcript there. With u1, a1, u2, a2 shown and a1 given,
// keepMessage false leaves u1 and returns a1, u2, a2; keepMessage true leaves u1, a1 and returns
// u2, a2. An id that is not in the transcript changes nothing and returns an empty list.
QList<Message> ChatViewModel::cutTranscript(const QString& messageId, bool keepMessage) {
    const auto found = std::find_if(m_messages.cbegin(), m_messages.cend(),
                                    [&messageId](const Message& message) { return message.id == messageId; });
    if (found == m_messages.cend()) {
        return {};
    }
    const qsizetype from = (found - m_messages.cbegin()) + (keepMessage ? 1 : 0);
    // Copied out before setMessages replaces the list the position was taken from.
    const QList<Message> removed = m_messages.mid(from);
    setMessages(m_messages.first(from));
    return removed;
}

// Comes before an operation sets its own state: editAndResend fills m_optimisticId and
// m_failedDraft only after this call, which would otherwise wipe them.
void ChatViewModel::beginOperation(QList<Message> removed) {
    // Left over from an earlier turn, these would put back a text already sent.
    m_optimisticId.reset();
    m_failedDraft.reset();
    m_composerKept = false;
    m_removed = std::move(removed);
}

// The answer is taken by value, so its id and parentId stay usable after the cut has replaced the
// list it may have come from.
void ChatViewModel::regenerate(Message answer, const std::optional<QString>& modelId) {
    if (m_phase != GenerationPhase::Idle || answer.role != MessageRole::Assistant) {
        return;
    }
    // A copy: a model chosen for this answer applies to this turn alone and leaves m_settings as
    // it was.
    TurnSettings settings = m_settings;
    if (modelId) {
        settings.modelId = modelId;
        settings.routingMode = RoutingMode::manual;
        settings.presetId.reset();
        const std::optional<AIModel> model = m_services.catalog.model(modelId);
        const std::optional<QStringList> levels = model ? model->effortLevels() : std::nullopt;
        // An effort the chosen model does not list is dropped: "high" goes when the levels are
        // "low" and "medium". It stays when the catalog does not know the model or lists no levels
        // for it.
        if (settings.effort && levels && !levels->isEmpty() &&
            !levels->contains(rawValue(*settings.effort))) {
            settings.effort.reset();
        }
        m_services.catalog.noteModelUsed(modelId);
    }
    beginOperation(cutTranscript(answer.id, false));
    JSONValue::Object body;
    body.insert(QStringLiteral("messageId"), answer.id);
    startStream(TurnEndpoint::Regenerate, withOptions(std::move(body), settings), answer.parentId);
}

// Replaces the message and everything after it with an optimistic copy holding the new text. Text
// that is blank after trimming is ignored before anything is cut.
void ChatViewModel::editAndResend(Message message, const QString& text) {
    const QString edited = text.trimmed();
    if (m_phase != GenerationPhase::Idle || message.role != MessageRole::User || edited.isEmpty()) {
        return;
    }
    beginOperation(cutTranscript(message.id, false));
    // Images, files and the other parts stay; the new text replaces the old.
    QList<MessagePart> parts;
    for (const MessagePart& part : message.parts) {
        if (part.kind() != MessagePart::Kind::Text) {
            parts.append(part);
        }
    }
    parts.append(MessagePart::Text{edited});
    const QString id = temporaryMessageId();
    // Given the edited message's own parent, so the new message stands beside the old one as a
    // sibling, not below it.
    Message optimistic = optimisticMessage(id, message.parentId, std::move(parts));
    optimistic.conversationId = message.conversationId;
    // Read after the cut, so the new message lands where the old one stood.
    QList<Message> shown = m_messages;
    shown.append(optimistic);
    setMessages(std::move(shown));
    m_optimisticId = id;
    m_failedDraft = FailedDraft{edited, {}};

    JSONValue::Object body;
    body.insert(QStringLiteral("messageId"), message.id);
    body.insert(QStringLiteral("text"), edited);
    // No parent is passed: startStream falls back to the last message shown, which is now the
    // optimistic one, and the answer hangs from it.
    startStream(TurnEndpoint::Edit, withOptions(std::move(body), m_settings), std::nullopt);
}

// Keeps the answer in the transcript and cuts only what follows it. The answer's own id goes to
// startStream as the parent of what streams next.
void ChatViewModel::approve(Message answer, const QStringList& approved, const QStringList& denied) {
    if (m_phase != GenerationPhase::Idle) {
        return;
    }
    beginOperation(cutTranscript(answer.id, true));
    const auto list = [](const QStringList& ids) {
        JSONValue::Array array;
        for (const QString& id : ids) {
            array.append(id);
        }
        return array;
    };
    // No options: the answer goes on with the settings of its own turn.
    JSONValue::Object body;
    body.insert(QStringLiteral("messageId"), answer.id);
    body.insert(QStringLiteral("approve"), list(approved));
    body.insert(QStringLiteral("deny"), list(denied));
    startStream(TurnEndpoint::Approve, std::move(body), answer.id);
}

// ---- branches ----

void ChatViewModel::activateBranch(const Message& message, QObject* context, Finished finished) {
    const ContextCallback<> callback(context, std::move(finished));
    // Nothing to switch, or a turn is running: the callback still comes, but from the event loop,
    // so it never runs inside this call.
    if (!m_conversationId || m_phase != GenerationPhase::Idle) {
        QMetaObject::invokeMethod(
            this, [callback] { callback(); }, Qt::QueuedConnection);
        return;
    }
    ConversationEndpoints::activateBranch(
        m_services.api, *m_conversationId, message.id, this, [this, callback](Result<void, APIError> done) {
            if (!done.ok()) {
                // A cancelled call shows no error, yet the callback below runs for it too.
                if (done.error().kind != APIError::Kind::Cancelled && m_services.showError) {
                    m_services.showError(done.error().message);
                }
                callback();
                return;
            }
            // The visible messages change only through this reload, and the callback waits for it
            // among the load's waiters. Passing false means this load does not itself ask for a
            // live run to be resumed.
            load(false, this, [callback] { callback(); });
        });
}

// Creates the branch as a conversation of its own and hands back its id, or nullopt on failure.
// This chat's transcript is not touched, so a running turn does not stand in the way.
void ChatViewModel::fork(const Message& message, const std::optional<QString>& label, QObject* context,
                         Forked done) {
    const ContextCallback<const std::optional<QString>&> callback(context, std::move(done));
    if (!m_conversationId) {
        QMetaObject::invokeMethod(
            this, [callback] { callback(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    ConversationEndpoints::createBranch(
        m_services.api, *m_conversationId, message.id, label, this,
        [this, callback](Result<Conversation, APIError> branch) {
            if (!branch.ok()) {
                if (branch.error().kind != APIError::Kind::Cancelled && m_services.showError) {
                    m_services.showError(branch.error().message);
                }
                callback(std::nullopt);
                return;
            }
            // Copied out, since the answer is gone by the time the list's refresh calls back.
            const QString id = branch.value().id;
            m_services.conversations.refresh(this, [callback, id] { callback(id); });
        });
}

} // namespace parlane
