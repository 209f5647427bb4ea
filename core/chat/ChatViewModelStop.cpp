// ChatViewModel: stopping a turn, and telling the server.
//
// The server can only cancel a run it can name, and a new chat only keeps its conversation once the
// server has named it. A turn stopped before its stream has given both is therefore read on, with
// nothing applied but those names, for at most stopNamingLimit: the chat is at rest at once, and the
// cancel follows once both are known. A new chat's next send meanwhile is held until the conversation
// is named (or can no longer be), then goes to that conversation.
#include "chat/ChatViewModel.h"

#include "api/ConversationEndpoints.h"
#include "streaming/GenerationEnd.h"
#include "streaming/GenerationEngine.h"
#include "streaming/GenerationTurn.h"

#include <utility>

namespace parlane {

void ChatViewModel::stop(bool notifyServer) {
    if (m_phase == GenerationPhase::Idle) {
        return;
    }
    if (m_heldSend) {
        dropHeldSend();
        return;
    }
    m_flushTimer.stop();
    m_accumulator.markCancelled();
    const std::optional<Message> partial = m_accumulator.message();
    const std::optional<QString> runId = m_runId;
    if (partial) {
        QList<Message> shown = m_messages;
        shown.append(*partial);
        setMessages(std::move(shown));
    }
    setLive(std::nullopt);
    setPhase(GenerationPhase::Idle);

    const bool named = runId && m_conversationId;
    if (notifyServer && !named && m_turn) {
        if (m_stopped) {
            settleStoppedTurn(); // one turn read on at a time: the older one gives up now
        }
        m_stopped = std::make_unique<StoppedTurn>();
        StoppedTurn& stopped = *m_stopped;
        stopped.turn = m_turn;
        m_turn.clear();
        stopped.runId = runId;
        stopped.answerId = partial ? std::optional<QString>(partial->id) : std::nullopt;
        stopped.optimisticId = m_optimisticId;
        stopped.failedDraft = m_failedDraft;
        stopped.removed = m_removed;
        stopped.turn->disconnect(this);
        connect(stopped.turn, &GenerationTurn::update, this,
                [this](const GenerationUpdate& update) { readStoppedTurn(update); });
        connect(stopped.turn, &GenerationTurn::stopped, this, [this] { readStoppedTurn(std::nullopt); });
        // Updates already queued behind a resync may hold the names.
        const std::deque<TurnUpdate> queued = std::exchange(m_updates, {});
        m_stopDeadline.start(stopNamingLimit, [this] { settleStoppedTurn(); });
        for (const TurnUpdate& update : queued) {
            if (!m_stopped) {
                break;
            }
            readStoppedTurn(update);
        }
    }
    // Whatever the turn left to put back is forgotten: the turn is over.
    m_optimisticId.reset();
    m_failedDraft.reset();
    m_removed.clear();
    endTurnState();
    if (notifyServer && named) {
        cancelOnServer(runId, partial ? std::optional<QString>(partial->id) : std::nullopt, true);
    }
}

void ChatViewModel::cancelOnServer(const std::optional<QString>& runId,
                                   const std::optional<QString>& answerId, bool reload) {
    // Unheld: a later stop does not take back this cancel; a failure is of no interest, the reload
    // shows what the server kept.
    ConversationEndpoints::cancelTurn(m_services.api, runId, answerId, this, [this, reload](auto) {
        if (reload) {
            m_reloadAfterCancel.start(reloadAfterCancel, [this] { load(false); });
        }
    });
}

void ChatViewModel::readStoppedTurn(const TurnUpdate& update) {
    if (!m_stopped) {
        return;
    }
    StoppedTurn& stopped = *m_stopped;
    if (!update) {
        settleStoppedTurn(); // the transport gave up
        return;
    }
    if (const auto* event = update->as<GenerationUpdate::Event>()) {
        if (const auto* run = event->event.as<ChatEvent::Run>()) {
            stopped.runId = run->runId;
        } else if (const auto* conversation = event->event.as<ChatEvent::Conversation>()) {
            adoptConversation(conversation->id, true);
            if (conversation->userMessageId) {
                nameUserMessage(stopped.optimisticId, *conversation->userMessageId, conversation->id);
            }
        }
        // A cancel before the conversation is named could cut it off the stream: both first.
        if (stopped.runId && m_conversationId) {
            settleStoppedTurn();
        }
        sendHeldTurn();
        return;
    }
    const auto* ended = update->as<GenerationUpdate::Ended>();
    if (ended == nullptr) {
        return; // phases and warnings of a stopped turn show nothing
    }
    // The turn ended by itself: there is no run left to cancel.
    const GenerationEnd& end = ended->end;
    const std::unique_ptr<StoppedTurn> over = releaseStoppedTurn();
    if (end.is<GenerationEnd::NotSent>() || end.is<GenerationEnd::Refused>()) {
        // It never reached the server after all: nothing is lost.
        restoreUnsentTurn(over->optimisticId, over->failedDraft, over->removed);
    } else if (const auto* duplicate = end.as<GenerationEnd::Deduplicated>()) {
        adoptConversation(duplicate->conversationId, false);
    }
    if (m_conversationId && !end.is<GenerationEnd::NotSent>() && !end.is<GenerationEnd::SessionEnded>()) {
        load(false);
    }
    sendHeldTurn();
}

std::unique_ptr<ChatViewModel::StoppedTurn> ChatViewModel::releaseStoppedTurn() {
    m_stopDeadline.stop();
    std::unique_ptr<StoppedTurn> stopped = std::move(m_stopped);
    if (GenerationTurn* turn = stopped ? stopped->turn.data() : nullptr) {
        turn->disconnect(this);
        turn->cancel();
        turn->deleteLater(); // never inside its own signal
    }
    return stopped;
}

void ChatViewModel::settleStoppedTurn() {
    const std::unique_ptr<StoppedTurn> stopped = releaseStoppedTurn();
    if (!stopped) {
        return;
    }
    // Without any id there is nothing the server could cancel.
    if (stopped->runId || stopped->answerId) {
        cancelOnServer(stopped->runId, stopped->answerId, m_conversationId.has_value());
    }
    sendHeldTurn();
    scheduleRelease();
}

void ChatViewModel::sendHeldTurn() {
    if (!m_heldSend || (m_stopped && !m_conversationId)) {
        return;
    }
    JSONValue::Object body = std::move(*m_heldSend);
    m_heldSend.reset();
    if (m_conversationId) {
        body.remove(QStringLiteral("projectId"));
        body.insert(QStringLiteral("conversationId"), *m_conversationId);
        m_accumulator.conversationId = *m_conversationId;
    }
    follow(m_services.engine.start(TurnEndpoint::Send, std::move(body), GenerationEngine::requestId(), this));
}

void ChatViewModel::dropHeldSend() {
    m_heldSend.reset();
    // Nothing reached the server: the message leaves the transcript and its text and files go back.
    restoreUnsentTurn(m_optimisticId, std::exchange(m_failedDraft, std::nullopt), {});
    m_optimisticId.reset();
    m_removed.clear();
    endTurnState();
    setLive(std::nullopt);
    setPhase(GenerationPhase::Idle);
}

} // namespace parlane
