// ChatViewModel: sending a turn, starting its stream and following a run already going on.
#include "chat/ChatViewModel.h"

#include "cache/DraftOutbox.h"
#include "catalog/CatalogStore.h"
#include "shell/Preferences.h"
#include "streaming/GenerationEngine.h"
#include "streaming/GenerationTurn.h"

#include <QUuid>

namespace parlane {

namespace {

bool isUploadingEntry(const PendingAttachment& entry) {
    return std::holds_alternative<PendingAttachment::Uploading>(entry.state);
}

QList<PendingAttachment> readyEntries(const QList<PendingAttachment>& pending) {
    QList<PendingAttachment> ready;
    for (const PendingAttachment& entry : pending) {
        if (entry.isReady()) {
            ready.append(entry);
        }
    }
    return ready;
}

} // namespace

// A fresh id for each optimistic message, 40 characters long: the prefix and a 36-character UUID.
// keepOptimisticMessage finds the message again by this id alone.
QString ChatViewModel::temporaryMessageId() {
    return QStringLiteral("tmp_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ChatViewModel::isUploading() const {
    return std::any_of(m_pending.cbegin(), m_pending.cend(), isUploadingEntry);
}

// One upload in progress blocks sending, even with text written or other files ready. Otherwise
// one ready file is enough without text, while a draft of spaces alone is not.
bool ChatViewModel::canSend() const {
    if (m_phase != GenerationPhase::Idle || isUploading()) {
        return false;
    }
    if (!m_draft.trimmed().isEmpty()) {
        return true;
    }
    return std::any_of(m_pending.cbegin(), m_pending.cend(),
                       [](const PendingAttachment& entry) { return entry.isReady(); });
}

void ChatViewModel::send() {
    if (!canSend()) {
        return;
    }
    sendTurn(m_draft.trimmed(), readyEntries(m_pending), true);
}

// Checks the phase itself instead of asking canSend(): an upload in the composer does not hold
// back a question that takes no files.
void ChatViewModel::followUp(const QString& text) {
    const QString question = text.trimmed();
    if (m_phase != GenerationPhase::Idle || question.isEmpty()) {
        return;
    }
    // A turn of its own: what the owner is writing, and the files meant for it, stay in the composer.
    sendTurn(question, {}, false);
}

// Shows the user message at once, clears the composer if the turn came from it, then builds the
// request. Entries must be ready, as their attachments are read without a check; send() filters
// them first.
void ChatViewModel::sendTurn(const QString& text, const QList<PendingAttachment>& ready, bool fromComposer) {
    QList<MessagePart> parts;
    JSONValue::Array attachmentIds;
    for (const PendingAttachment& entry : ready) {
        parts.append(entry.attachment()->asPart());
        attachmentIds.append(entry.attachment()->id);
    }
    if (!text.isEmpty()) {
        parts.append(MessagePart::Text{text});
    }
    const QString id = temporaryMessageId();
    // Taken before the new message is appended: with u1, a1 shown the parent is a1, and in an
    // empty chat there is none.
    const std::optional<QString> parentId =
        m_messages.isEmpty() ? std::nullopt : std::optional<QString>(m_messages.last().id);
    QList<Message> shown = m_messages;
    shown.append(optimisticMessage(id, parentId, std::move(parts)));
    setMessages(std::move(shown));
    m_removed.clear();
    m_optimisticId = id;
    // Keeps the text and files of this turn, since the composer is emptied of them below.
    m_failedDraft = FailedDraft{text, ready};
    m_composerKept = !fromComposer;

    if (fromComposer) {
        setDraftQuietly(QString());
        QList<PendingAttachment> left = m_pending;
        // Only what was sent leaves the composer; an entry that is not ready stays there.
        left.removeIf([](const PendingAttachment& entry) { return entry.isReady(); });
        setPending(std::move(left));
        // The text is on its way: no save of it, waiting or held up in the network, and no copy queued
        // while offline, may come back as the draft.
        m_draftTimer.stop();
        for (Call& save : m_draftSaves) {
            save.abort();
        }
        m_draftSaves.clear();
        m_services.outbox.remove(draftScope());
        m_unreadDraftAttachmentIds.clear();
    }

    JSONValue::Object body;
    body.insert(QStringLiteral("text"), text);
    // The project is named only when there is no conversation yet; otherwise the conversation's id
    // goes alone.
    if (m_conversationId) {
        body.insert(QStringLiteral("conversationId"), *m_conversationId);
    } else if (m_projectId) {
        body.insert(QStringLiteral("projectId"), *m_projectId);
    }
    if (!attachmentIds.isEmpty()) {
        body.insert(QStringLiteral("attachmentIds"), std::move(attachmentIds));
    }
    rememberSettings();
    // With a preset set or any routing mode but manual, the model was not picked directly, so the
    // catalog is given nullopt in place of an id.
    const bool chosenByHand = !m_settings.presetId && m_settings.routingMode == RoutingMode::manual;
    m_services.catalog.noteModelUsed(chosenByHand ? m_settings.modelId : std::nullopt);
    if (fromComposer) {
        setSuggestion(std::nullopt);
        m_suggestionTimer.stop();
        m_suggestionCall.abort();
    }
    startStream(TurnEndpoint::Send, withOptions(std::move(body), m_settings), std::nullopt);
}

Message ChatViewModel::optimisticMessage(const QString& id, const std::optional<QString>& parentId,
                                         QList<MessagePart> parts) const {
    Message message;
    message.id = id;
    message.conversationId = m_conversationId.value_or(QString());
    message.parentId = parentId;
    message.role = MessageRole::User;
    // Joined before the parts are moved into the message on the next line, which leaves the list
    // unfit to read.
    message.text = Message::joinedText(parts);
    message.parts = std::move(parts);
    message.status = MessageStatus::Kind::Complete;
    message.active = true;
    message.createdAt = QDateTime::currentDateTimeUtc();
    return message;
}

// Reached from sendTurn, with the chat's own settings; the model given to regenerate for a single
// answer is not stored here.
void ChatViewModel::rememberSettings() {
    Preferences& preferences = m_services.preferences;
    preferences.setModelId(m_settings.modelId);
    preferences.setRoutingMode(m_settings.routingMode);
    preferences.setEffort(m_settings.effort);
    preferences.setToolsEnabled(m_settings.toolsEnabled);
    preferences.setPresetId(m_settings.presetId);
    preferences.setWebSearch(m_settings.webSearch);
}

JSONValue::Object ChatViewModel::withOptions(JSONValue::Object body, const TurnSettings& settings) const {
    const JSONValue::Object options = settings.turnOptions().jsonFields();
    for (auto field = options.begin(); field != options.end(); ++field) {
        body.insert(field.key(), field.value());
    }
    return body;
}

// ---- the stream ----

void ChatViewModel::startStream(TurnEndpoint kind, JSONValue::Object body,
                                const std::optional<QString>& parentId) {
    setErrorBanner(std::nullopt);
    setWarning(std::nullopt);
    setIgnoredNotice({});
    setPhase(GenerationPhase::Sending);
    m_runId.reset();
    // Without a parent given, the last message shown is used. For a send or an edit that is the
    // optimistic message just appended.
    const std::optional<QString> parent =
        parentId ? parentId
                 : (m_messages.isEmpty() ? std::nullopt : std::optional<QString>(m_messages.last().id));
    m_accumulator = MessageAccumulator(m_conversationId.value_or(QString()), parent);
    // The phase is already Sending here, so canSend() refuses another message while this one is
    // held.
    if (kind == TurnEndpoint::Send && m_stopped && !m_conversationId) {
        // Sent now, the turn would open a second conversation beside the one the stopped turn made.
        m_heldSend = std::move(body);
        return;
    }
    follow(m_services.engine.start(kind, std::move(body), GenerationEngine::requestId(), this));
}

// Picks up a run the server reports as live, called from stored() once the detail is applied.
// Outside Idle it does nothing, so it cannot replace a turn already going on.
void ChatViewModel::resumeRun(const QString& runId) {
    if (m_phase != GenerationPhase::Idle) {
        return;
    }
    m_runId = runId;
    setPhase(GenerationPhase::Reconnecting);
    // The server's stored copy of the answer in progress: the run's events rebuild it.
    QList<Message> settled = m_messages;
    settled.removeIf(
        [](const Message& message) { return message.status.kind() == MessageStatus::Kind::Streaming; });
    setMessages(settled);
    // Built after the unfinished copy is removed, so the parent is the last settled message and
    // not the answer being rebuilt.
    m_accumulator =
        MessageAccumulator(m_conversationId.value_or(QString()),
                           settled.isEmpty() ? std::nullopt : std::optional<QString>(settled.last().id));
    follow(m_services.engine.follow(runId, -1, this));
}

void ChatViewModel::follow(GenerationTurn* turn) {
    dropTurn(); // a turn replaced by another is cancelled
    m_turn = turn;
    // Both connections below carry this number, so whatever is queued can be told apart from a
    // later turn's updates.
    const quint64 generation = ++m_turnGeneration;
    m_updates.clear();
    m_updatesHeld = false;
    connect(turn, &GenerationTurn::update, this,
            [this, generation](const GenerationUpdate& update) { enqueue(generation, update); });
    // The stop takes the same way as the updates, with nullopt in place of one, and so keeps its
    // order behind those sent before it.
    connect(turn, &GenerationTurn::stopped, this, [this, generation] { enqueue(generation, std::nullopt); });
}

// Does nothing without a turn. m_turn is cleared and the signals are disconnected before cancel(),
// so nothing the turn emits while cancelling reaches this chat.
void ChatViewModel::dropTurn() {
    if (GenerationTurn* turn = m_turn.data()) {
        m_turn.clear();
        turn->disconnect(this);
        turn->cancel();
        turn->deleteLater(); // never inside its own signal
    }
}

} // namespace parlane
