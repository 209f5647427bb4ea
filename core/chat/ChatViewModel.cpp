/*
 * Holds a chat's observed state and computes what is derived from it. Nearly every setter goes
 * through assign, which drops equal writes, stores the new value and then emits the signal; some
 * setters add work, such as queuing a draft save or scheduling a check on whether a hidden chat
 * may let go of its content. The model methods edit a copy of the settings and hand it to
 * setSettings, so one change gives one signal. The transcript, its cost and message versions are
 * computed on request from the messages, the live answer and the detail.
 */
#include "chat/ChatViewModel.h"

#include "catalog/CatalogStore.h"
#include "models/ConversationTitle.h"
#include "shell/Preferences.h"

#include <QUuid>

namespace parlane {

// The header states its own figure while setConversation cuts with ConversationTitle's, so the
// build stops if the two drift apart.
static_assert(ChatViewModel::maxTitleCharacters == ConversationTitle::maxCharacters);

QString ChatViewModel::offlineText() {
    return QStringLiteral("Hors ligne : cette conversation n'est pas dans le cache local.");
}

QString ChatViewModel::goneText() {
    return QStringLiteral("Cette conversation n'existe plus.");
}

// Members initialise in declaration order and m_services is declared first: the settings must read
// the preferences from m_services, since the parameter has already been moved from, and the timers
// take their clock from it too.
ChatViewModel::ChatViewModel(std::optional<QString> conversationId, ChatServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_conversationId(std::move(conversationId))
    , m_settings(TurnSettings::fromPreferences(m_services.preferences))
    , m_draftKey(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

ChatViewModel::~ChatViewModel() = default;

// ---- observed state ----

template <typename T> void ChatViewModel::assign(T& field, T value, void (ChatViewModel::*changed)()) {
    if (field == value) {
        return;
    }
    // The field is stored before the signal, so a directly connected slot reads the new value.
    field = std::move(value);
    emit(this->*changed)();
}

void ChatViewModel::setConversationId(std::optional<QString> id) {
    assign(m_conversationId, std::move(id), &ChatViewModel::conversationIdChanged);
}
void ChatViewModel::setConversation(std::optional<Conversation> conversation) {
    // A streamed title or a rename reaches here without a decoding: capped as one would be.
    if (conversation) {
        // Capping precedes the comparison in assign, so writing the same summary again with its
        // over-long title stays silent.
        conversation->title = ConversationTitle::capped(conversation->title);
    }
    assign(m_conversation, std::move(conversation), &ChatViewModel::conversationChanged);
}
void ChatViewModel::setDetail(std::optional<ConversationDetail> detail) {
    if (m_detail != detail) {
        replaceDetail(std::move(detail));
    }
}
void ChatViewModel::replaceDetail(std::optional<ConversationDetail> detail) {
    m_detail = std::move(detail);
    // The index holds positions in the old detail's message list. It must go before detailChanged,
    // because a slot may call versionsOf at once.
    m_siblings.clear();
    m_siblingsIndexed = false;
    emit detailChanged();
}
void ChatViewModel::setMessages(QList<Message> messages) {
    // Cleared even when the list proves equal and no signal follows.
    m_messagesAsApplied = false;
    assign(m_messages, std::move(messages), &ChatViewModel::messagesChanged);
}
void ChatViewModel::setLive(std::optional<Message> live) {
    assign(m_live, std::move(live), &ChatViewModel::liveChanged);
}
void ChatViewModel::setPhase(GenerationPhase phase) {
    assign(m_phase, phase, &ChatViewModel::phaseChanged);
    // Runs even if the phase was already Idle, after the slots of phaseChanged.
    if (phase == GenerationPhase::Idle) {
        scheduleRelease(); // a turn of a chat no one shows ended
    }
}
void ChatViewModel::setIsLoading(bool loading) {
    assign(m_isLoading, loading, &ChatViewModel::isLoadingChanged);
}
void ChatViewModel::setLoadFailed(std::optional<QString> text) {
    assign(m_loadFailed, std::move(text), &ChatViewModel::loadFailedChanged);
}
void ChatViewModel::setIsFromCache(bool fromCache) {
    assign(m_isFromCache, fromCache, &ChatViewModel::isFromCacheChanged);
}
void ChatViewModel::setErrorBanner(std::optional<QString> text) {
    assign(m_errorBanner, std::move(text), &ChatViewModel::errorBannerChanged);
}
void ChatViewModel::setWarning(std::optional<QString> text) {
    assign(m_warning, std::move(text), &ChatViewModel::warningChanged);
}
void ChatViewModel::setIgnoredNotice(QList<AppliedParameters::Ignored> ignored) {
    assign(m_ignoredNotice, std::move(ignored), &ChatViewModel::ignoredNoticeChanged);
}
void ChatViewModel::setSuggestion(std::optional<RouteSuggestion> suggestion) {
    assign(m_suggestion, std::move(suggestion), &ChatViewModel::suggestionChanged);
}
void ChatViewModel::setDraft(const QString& draft) {
    if (m_draft == draft) {
        return;
    }
    m_draft = draft;
    emit draftChanged();
    scheduleDraftSave();
    updateSuggestion();
    // Emptying the composer may remove the last unsent thing that kept a hidden chat's content.
    // The member is tested, so a write made by a slot of draftChanged counts.
    if (m_draft.isEmpty()) {
        scheduleRelease();
    }
}
void ChatViewModel::setPending(QList<PendingAttachment> pending) {
    assign(m_pending, std::move(pending), &ChatViewModel::pendingChanged);
    // The parameter has been moved from, so only the member can tell whether attachments remain.
    if (m_pending.isEmpty()) {
        scheduleRelease();
    }
}
void ChatViewModel::setSettings(const TurnSettings& settings) {
    assign(m_settings, settings, &ChatViewModel::settingsChanged);
}
void ChatViewModel::setProjectId(std::optional<QString> projectId) {
    assign(m_projectId, std::move(projectId), &ChatViewModel::projectIdChanged);
}
void ChatViewModel::setScrollTarget(std::optional<QString> id) {
    assign(m_scrollTarget, std::move(id), &ChatViewModel::scrollTargetChanged);
}

void ChatViewModel::setDraftQuietly(const QString& draft) {
    // The flag spans the whole synchronous setDraft call, in which scheduleDraftSave runs;
    // draftChanged and the suggestion update still happen.
    m_suppressDraftSave = true;
    setDraft(draft);
    m_suppressDraftSave = false;
}

// ---- the next turn's settings ----

void ChatViewModel::applyDefaults() {
    const CatalogStore& catalog = m_services.catalog;
    if (m_settings.modelId) {
        const std::optional<AIModel> chosen = catalog.model(m_settings.modelId);
        if (chosen && chosen->isChatUsable()) {
            return; // even when hidden: the owner chose it
        }
    }
    // Reached when no model is set, or the one set is unknown or unusable. With "a" unusable in
    // the settings and "b" on the conversation, "b" goes to the catalogue; without a conversation
    // model, "a" does.
    const std::optional<QString> candidate =
        m_conversation && m_conversation->modelId ? m_conversation->modelId : m_settings.modelId;
    TurnSettings next = m_settings;
    next.modelId = catalog.resolvedModelId(candidate);
    setSettings(next);
}

void ChatViewModel::adoptModel(const Conversation& conversation) {
    // A preset or a non-manual routing mode takes precedence over the conversation's model.
    if (!conversation.modelId || m_settings.presetId || m_settings.routingMode != RoutingMode::manual) {
        return;
    }
    const std::optional<AIModel> model = m_services.catalog.model(conversation.modelId);
    if (!model || !model->isChatUsable()) {
        return;
    }
    TurnSettings next = m_settings;
    next.modelId = conversation.modelId;
    setSettings(next);
}

void ChatViewModel::setModel(const AIModel& model) {
    TurnSettings next = m_settings;
    next.presetId.reset();
    next.routingMode = RoutingMode::manual;
    next.modelId = model.id;
    if (next.effort) {
        // A model that lists no levels keeps the effort.
        const std::optional<QStringList> levels = model.effortLevels();
        // With the effort "high", a model listing "low" and "medium" clears it; one listing "high"
        // keeps it.
        if (levels && !levels->isEmpty() && !levels->contains(rawValue(*next.effort))) {
            next.effort.reset();
        }
    }
    setSettings(next);
    if (m_suggestion && m_suggestion->decision && m_suggestion->decision->selected == model.id) {
        setSuggestion(std::nullopt);
    }
}

// ---- derived ----

QList<Message> ChatViewModel::displayedMessages() const {
    // The copy shares its data until append detaches it, so m_messages is never altered.
    QList<Message> shown = m_messages;
    if (m_live) {
        shown.append(*m_live);
    }
    return shown;
}

double ChatViewModel::totalCost() const {
    double total = 0;
    for (const Message& message : displayedMessages()) {
        // A message without a cost counts as zero: 0.02, none and 0.01 give 0.03. The live answer
        // is included.
        total += message.costUsd.value_or(0);
    }
    return total;
}

namespace {

// Two messages have the same parent when both have none or both the same id.
QString parentKey(const std::optional<QString>& parentId) {
    // The '#' keeps a message without a parent apart from one whose parent id is empty, since Qt
    // compares null and empty strings as equal.
    return parentId ? u'#' + *parentId : QString();
}

} // namespace

QList<Message> ChatViewModel::versionsOf(const Message& message) const {
    if (!m_detail) {
        return {message};
    }
    // Built once per detail, so each later call costs a lookup instead of a scan. Parents none,
    // "a", "a" give position 0 under the no-parent key and positions 1 and 2 under "#a".
    if (!m_siblingsIndexed) {
        const QList<Message>& all = m_detail->messages;
        for (qsizetype index = 0; index < all.size(); ++index) {
            m_siblings[parentKey(all[index].parentId)].append(index);
        }
        m_siblingsIndexed = true;
    }
    // Using value() gives an empty list for an unknown parent without adding an entry to the
    // index.
    return m_detail->siblingsOf(message, m_siblings.value(parentKey(message.parentId)));
}

} // namespace parlane
