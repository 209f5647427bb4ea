// ChatViewModel: starting, loading and applying a conversation's detail.
#include "chat/ChatViewModel.h"

#include "api/APIError.h"
#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "api/DraftEndpoints.h"
#include "cache/CacheCall.h"
#include "chat/AnswerCaps.h"
#include "chat/ConversationStore.h"
#include "chat/HiddenChats.h"

#include <QMetaObject>
#include <QThreadPool>

namespace parlane {

static_assert(ChatViewModel::maxLiveCharacters == AnswerCaps::maxCharacters &&
              ChatViewModel::maxLiveParts == AnswerCaps::maxParts);

void ChatViewModel::start(std::optional<QString> launchText) {
    if (m_didLoad) {
        return;
    }
    m_didLoad = true;
    m_loadAnswered = false;
    m_released = false;
    applyDefaults();
    if (!m_conversationId) {
        startNewChat(std::move(launchText));
        return;
    }
    setIsLoading(true);
    m_loadRunning = true;
    if (m_services.cache == nullptr) {
        load(true);
        return;
    }
    // The server's copy is asked for at once and the cached copy read meanwhile: it shows until the
    // server's arrives, never over a server detail applied meanwhile.
    m_cacheReading = true;
    m_cacheCall = CacheCall::detail(
        *m_services.cache, *m_conversationId, this,
        [this, before = m_serverDetails](CacheResult<std::optional<CacheStore::CachedDetail>> stored) {
            m_cacheReading = false;
            if (stored.ok() && stored.value() && m_serverDetails == before) {
                applyDetail(stored.value()->detail, true);
            }
            if (std::optional<std::pair<quint64, APIError>> failure =
                    std::exchange(m_failureAfterCache, {})) {
                if (failure->first == m_loadGeneration) {
                    endLoad(failed(failure->second));
                }
            }
            scheduleRelease(); // the server's copy may have come first
        });
    load(true);
}

void ChatViewModel::startNewChat(std::optional<QString> launchText) {
    if (launchText) {
        setDraftQuietly(*launchText); // the window's text wins over the server's draft
        return;
    }
    m_draftCall = DraftEndpoints::draft(m_services.api, draftScope(), this,
                                        [this](Result<std::optional<ServerDraft>, APIError> answer) {
                                            if (!answer.ok() || !answer.value() || !m_draft.isEmpty()) {
                                                return;
                                            }
                                            takeServerDraft(*answer.value());
                                        });
}

void ChatViewModel::load(bool resumeLive, QObject* context, Finished finished) {
    const ContextCallback<> callback(context, std::move(finished));
    if (!m_conversationId) {
        QMetaObject::invokeMethod(
            this, [callback] { callback(); }, Qt::QueuedConnection);
        return;
    }
    m_loadWaiters.append([callback] { callback(); });
    m_resumeWanted = m_resumeWanted || resumeLive;
    m_loadRunning = true;
    const quint64 generation = ++m_loadGeneration;
    // Newest wins: the load in flight is dropped, answer and cache write alike.
    m_loadCall.abort();
    m_loadCall =
        ConversationEndpoints::conversation(m_services.api, *m_conversationId, this,
                                            [this, generation](Result<ConversationDetail, APIError> answer) {
                                                loaded(generation, std::move(answer));
                                            });
}

void ChatViewModel::stopLoading() {
    m_draftCall.abort();
    m_draftTimer.stop();
    for (Call& save : m_draftSaves) {
        save.abort();
    }
    m_draftSaves.clear();
    m_suggestionTimer.stop();
    m_suggestionCall.abort();
    releaseStoppedTurn(); // its cancel and reload too
    m_reloadAfterCancel.stop();
    if (!m_loadRunning) {
        return;
    }
    m_cacheCall.abort();
    m_cacheReading = false;
    m_failureAfterCache.reset();
    m_loadCall.abort();
    ++m_loadGeneration;
    endLoad(false);
}

void ChatViewModel::loaded(quint64 generation, Result<ConversationDetail, APIError> answer) {
    if (generation != m_loadGeneration) {
        return;
    }
    if (!answer.ok()) {
        // Told once the cached copy has had its chance: offline, it is what shows.
        if (m_cacheReading) {
            m_failureAfterCache = std::pair(generation, answer.error());
            return;
        }
        endLoad(failed(answer.error()));
        return;
    }
    const ConversationDetail detail = std::move(answer).value();
    applyDetail(detail, false);
    ++m_serverDetails;
    setLoadFailed(std::nullopt);
    m_loadAnswered = true;
    if (m_services.cache == nullptr) {
        stored(generation, detail.liveRun);
        return;
    }
    m_loadCall = CacheCall::saveDetail(*m_services.cache, detail, this,
                                       [this, generation, liveRun = detail.liveRun](CacheStatus) {
                                           stored(generation, liveRun); // a failed write changes nothing
                                       });
}

void ChatViewModel::stored(quint64 generation, const std::optional<QString>& liveRun) {
    if (generation != m_loadGeneration) {
        return;
    }
    if (m_resumeWanted && liveRun && m_phase == GenerationPhase::Idle) {
        resumeRun(*liveRun);
    }
    endLoad(true);
}

bool ChatViewModel::failed(const APIError& error) {
    switch (error.kind) {
    case APIError::Kind::Network:
        setIsFromCache(m_detail.has_value());
        if (!m_detail) {
            setLoadFailed(offlineText());
        }
        return true;
    case APIError::Kind::Locked:
        return true; // the session has ended; sign-out drops the chat
    case APIError::Kind::Cancelled:
        return false; // not an answer: nothing to show, and start() may try again
    case APIError::Kind::Server:
        if (error.httpStatus == 404) {
            setLoadFailed(goneText());
            // The list may still hold the conversation: empty it and load it again.
            ConversationStore& list = m_services.conversations;
            list.reset();
            QMetaObject::invokeMethod(
                &list, [&list] { list.refresh(); }, Qt::QueuedConnection);
            return true;
        }
        break;
    case APIError::Kind::RateLimited:
    case APIError::Kind::ReauthRequired:
    case APIError::Kind::Decoding:
    case APIError::Kind::Insecure:
        break;
    }
    setLoadFailed(error.message);
    return true;
}

void ChatViewModel::endLoad(bool answered) {
    m_loadCall = Call();
    m_cacheCall = Call();
    m_loadRunning = false;
    m_resumeWanted = false;
    m_loadAnswered = m_loadAnswered || answered;
    if (!m_loadAnswered) {
        m_didLoad = false;
    }
    setIsLoading(false);
    const QList<std::function<void()>> waiters = std::exchange(m_loadWaiters, {});
    for (const auto& waiter : waiters) {
        waiter();
    }
    scheduleRelease();
}

// ---- content ----

void ChatViewModel::addViewer(QObject* viewer) {
    if (viewer == nullptr || m_viewers.contains(viewer)) {
        return;
    }
    m_viewers.append(viewer);
    m_wasShown = true;
    m_services.hiddenChats.show(this);
    // A widget tells it is destroyed before its guards are cleared: found by address.
    connect(viewer, &QObject::destroyed, this, [this, viewer] {
        m_viewers.removeIf(
            [viewer](const QPointer<QObject>& each) { return each.isNull() || each == viewer; });
        viewerLeft();
    });
}

void ChatViewModel::removeViewer(QObject* viewer) {
    if (viewer == nullptr || !m_viewers.removeOne(viewer)) {
        return;
    }
    disconnect(viewer, &QObject::destroyed, this, nullptr);
    viewerLeft();
}

void ChatViewModel::viewerLeft() {
    if (m_viewers.isEmpty()) {
        m_services.hiddenChats.hide(this);
    }
    scheduleRelease();
}

void ChatViewModel::scheduleRelease() {
    // From the event loop: a window that swaps one screen for another of the same chat shows it again
    // before the old screen is gone.
    if (m_releaseQueued || !m_wasShown || !m_viewers.isEmpty()) {
        return;
    }
    m_releaseQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_releaseQueued = false;
            releaseColdChats();
        },
        Qt::QueuedConnection);
}

void ChatViewModel::releaseColdChats() {
    // Past the most recently hidden chats that could let go, every one that can does: a chat kept by
    // a turn or an unsent draft takes no place among them.
    int warm = 0;
    for (ChatViewModel* chat : m_services.hiddenChats.chats()) {
        if (!chat->canRelease()) {
            continue;
        }
        if (warm < HiddenChats::warmCount) {
            ++warm;
        } else {
            chat->releaseContent();
        }
    }
}

bool ChatViewModel::canRelease() const {
    const bool holdsContent = m_detail || !m_messages.isEmpty() || m_live || m_accumulator.message();
    const bool atRest = m_phase == GenerationPhase::Idle && !m_turn && !m_stopped && !m_heldSend &&
                        !m_loadRunning && !m_cacheReading && !m_reloadAfterCancel.isActive();
    // What the owner has not sent yet stays with what it was written against.
    const bool nothingUnsent = m_draft.isEmpty() && m_pending.isEmpty() && m_preparing == 0;
    return holdsContent && m_viewers.isEmpty() && m_conversationId && atRest && nothingUnsent;
}

void ChatViewModel::releaseContent() {
    m_released = true;
    // The next start() goes the whole opening way again: the cached copy, then the server's.
    m_didLoad = false;
    m_loadAnswered = false;
    m_accumulator = MessageAccumulator();
    setLive(std::nullopt);
    // Freed on a worker: the messages of a long conversation take the GUI thread milliseconds to free,
    // and this comes while the window opens the next conversation. Their strings and lists are shared
    // values, safe to let go of on any thread.
    QList<Message> messages = std::exchange(m_messages, {});
    m_messagesAsApplied = false;
    if (!messages.isEmpty()) {
        emit messagesChanged();
    }
    std::optional<ConversationDetail> detail = std::exchange(m_detail, std::nullopt);
    m_siblings.clear();
    m_siblingsIndexed = false;
    if (detail) {
        emit detailChanged();
    }
    QThreadPool::globalInstance()->start(
        [messages = std::move(messages), detail = std::move(detail)]() mutable {
            messages = QList<Message>();
            detail.reset();
        });
}

// ---- applying a detail ----

void ChatViewModel::applyDetail(const ConversationDetail& received, bool fromCache) {
    // An answer stored whole comes back within the caps it streamed under.
    std::optional<ConversationDetail> capped;
    bool visibleCut = false;
    for (qsizetype index = 0; index < received.messages.size(); ++index) {
        if (AnswerCaps::exceeded(received.messages.at(index))) {
            if (!capped) {
                capped = received;
            }
            AnswerCaps::cut(capped->messages[index]);
            visibleCut = visibleCut || received.messages.at(index).active;
        }
    }
    const ConversationDetail& detail = capped ? *capped : received;
    if (visibleCut) {
        setWarning(AnswerCaps::storedText());
    }
    // Compared once: a reload mostly brings back what is shown, and a long conversation's messages
    // take milliseconds to compare.
    const bool sameDetail = m_detail == detail;
    if (!sameDetail) {
        replaceDetail(detail);
    }
    setConversation(detail.conversation);
    setIsFromCache(fromCache);
    setProjectId(detail.conversation.projectId);
    const bool idle = m_phase == GenerationPhase::Idle;
    // The transcript is the detail's visible branch as it was taken, when nothing changed it since.
    const bool asTaken = idle && !m_optimisticId;
    if (!(sameDetail && asTaken && m_messagesAsApplied)) {
        QList<Message> visible = detail.activePath();
        if (!idle) {
            // During a turn the answer being streamed shows as `live`, not from the stored copy.
            visible.removeIf([this](const Message& message) {
                return (m_live && message.id == m_live->id) ||
                       message.status.kind() == MessageStatus::Kind::Streaming;
            });
        }
        // The user message of a turn in progress stays until the server names it.
        keepOptimisticMessage(visible);
        setMessages(std::move(visible));
        m_messagesAsApplied = asTaken;
    }
    if (idle) {
        setLive(std::nullopt);
    }
    adoptModel(detail.conversation);
    if (fromCache) {
        return;
    }
    if (detail.draft && m_draft.isEmpty()) {
        setDraftQuietly(*detail.draft);
    }
    updateList(detail.conversation);
}

void ChatViewModel::updateList(const Conversation& conversation) {
    // An empty conversation the list does not show stays out of it.
    if (conversation.messageCount <= 0 && !m_services.conversations.findConversation(conversation.id)) {
        return;
    }
    upsertListed(conversation);
}

void ChatViewModel::upsertListed(Conversation conversation) {
    ConversationStore& list = m_services.conversations;
    if (const std::optional<Conversation> listed = list.findConversation(conversation.id)) {
        // The list's project name and colour come from the list call; the detail may lack them.
        conversation.projectName = listed->projectName;
        conversation.projectColor = listed->projectColor;
    }
    list.upsert(conversation);
}

void ChatViewModel::keepOptimisticMessage(QList<Message>& visible) const {
    if (!m_optimisticId) {
        return;
    }
    const auto named = [this](const Message& message) { return message.id == *m_optimisticId; };
    const auto shown = std::find_if(m_messages.cbegin(), m_messages.cend(), named);
    if (shown != m_messages.cend() && std::none_of(visible.cbegin(), visible.cend(), named)) {
        visible.append(*shown);
    }
}

} // namespace parlane
