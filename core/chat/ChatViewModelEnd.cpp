// ChatViewModel: the end of a turn. The chat comes to rest, then reconciles with the server by how the
// turn ended: the answer kept and the conversation reloaded, or the unsent message put back.
#include "chat/ChatViewModel.h"

#include "chat/ConversationStore.h"
#include "streaming/GenerationEnd.h"

#include <QSet>

namespace parlane {

void ChatViewModel::finishTurn(const GenerationEnd& end) {
    flushNow();
    const std::optional<Message> answer = m_live;
    setPhase(GenerationPhase::Idle);
    const bool composerKept = m_composerKept;
    const std::optional<QString> optimisticId = std::exchange(m_optimisticId, std::nullopt);
    std::optional<FailedDraft> failed = std::exchange(m_failedDraft, std::nullopt);
    const QList<Message> removed = std::exchange(m_removed, {});
    endTurnState();
    setLive(std::nullopt);

    if (const auto* unsent = end.as<GenerationEnd::NotSent>()) {
        restoreUnsentTurn(optimisticId, std::move(failed), removed);
        setErrorBanner(unsent->error.message);
        refreshListAfterTurn();
        return;
    }
    if (const auto* refused = end.as<GenerationEnd::Refused>()) {
        restoreUnsentTurn(optimisticId, std::move(failed), removed);
        setErrorBanner(refused->error.message);
        if (m_conversationId) {
            load(false, this, [this] { refreshListAfterTurn(); });
        } else {
            refreshListAfterTurn();
        }
        return;
    }
    if (end.is<GenerationEnd::SessionEnded>()) {
        refreshListAfterTurn();
        return;
    }
    // The server took the turn. When it also cleared the draft the composer still holds (a follow-up
    // left it there), the draft is saved again.
    if (composerKept &&
        (!m_draft.isEmpty() || std::any_of(m_pending.cbegin(), m_pending.cend(),
                                           [](const auto& entry) { return entry.isReady(); }))) {
        scheduleDraftSave();
    }
    if (const auto* duplicate = end.as<GenerationEnd::Deduplicated>()) {
        adoptConversation(duplicate->conversationId, false);
        // The server may still be producing the answer: follow it.
        load(true, this, [this] { refreshListAfterTurn(); });
        return;
    }
    if (end.is<GenerationEnd::RunGone>() && failed) {
        finishLost(answer, optimisticId, *failed);
        return;
    }
    finishAnswered(answer); // completed, or the run can no longer be followed
}

QString ChatViewModel::lostTurnText() {
    return QStringLiteral("La réponse s'est interrompue et ton message n'est pas sur le serveur : il est de "
                          "retour dans la zone de saisie.");
}

// The stream broke off before the server confirmed the turn, and its run is gone. The turn counts as
// over, but the owner's text must not vanish with it: when the reloaded conversation does not hold the
// message, the text goes back to the composer with a notice.
void ChatViewModel::finishLost(const std::optional<Message>& answer,
                               const std::optional<QString>& optimisticId, const FailedDraft& failed) {
    QSet<QString> before;
    for (const Message& message : m_messages) {
        before.insert(message.id);
    }
    const auto giveBack = [this, optimisticId, failed] {
        restoreUnsentTurn(optimisticId, failed, {});
        setErrorBanner(lostTurnText());
    };
    if (!m_conversationId) {
        // No conversation was ever named: the server has nothing of this turn to show.
        giveBack();
        refreshListAfterTurn();
        return;
    }
    finishAnswered(answer, [this, before, optimisticId, failed, giveBack] {
        const bool kept = std::any_of(m_messages.cbegin(), m_messages.cend(), [&](const Message& message) {
            return message.role == MessageRole::User && !before.contains(message.id) &&
                   message.id != optimisticId && (failed.text.isEmpty() || message.text == failed.text);
        });
        if (!kept) {
            giveBack();
        }
    });
}

void ChatViewModel::finishAnswered(const std::optional<Message>& answer, Finished reloaded) {
    if (answer) {
        // Shown until the reload replaces the transcript with the server's.
        QList<Message> shown = m_messages;
        shown.append(*answer);
        setMessages(std::move(shown));
    }
    load(false, this, [this, answer, reloaded = std::move(reloaded)] {
        if (reloaded) {
            reloaded();
        }
        const std::optional<Message> announced =
            answer ? answer
                   : (m_messages.isEmpty() ? std::nullopt : std::optional<Message>(m_messages.last()));
        if (announced && announced->role == MessageRole::Assistant && m_services.notifyCompletion) {
            m_services.notifyCompletion(*this, *announced);
        }
        refreshListAfterTurn();
    });
}

void ChatViewModel::endTurnState() {
    dropTurn();
    ++m_turnGeneration;
    m_updates.clear();
    m_updatesHeld = false;
    m_flushTimer.stop();
    m_runId.reset();
    m_composerKept = false;
}

void ChatViewModel::restoreUnsentTurn(const std::optional<QString>& optimisticId,
                                      std::optional<FailedDraft> failed, const QList<Message>& removed) {
    QList<Message> shown = m_messages;
    if (optimisticId) {
        shown.removeIf([&optimisticId](const Message& message) { return message.id == *optimisticId; });
    }
    // What a regenerate, edit or approve took out of the transcript comes back.
    for (const Message& message : removed) {
        const bool present = std::any_of(shown.cbegin(), shown.cend(),
                                         [&message](const Message& each) { return each.id == message.id; });
        if (!present) {
            shown.append(message);
        }
    }
    setMessages(std::move(shown));
    if (failed) {
        restoreComposer(*failed);
    }
}

void ChatViewModel::restoreComposer(const FailedDraft& failed) {
    if (!failed.text.isEmpty()) {
        if (m_draft.isEmpty()) {
            setDraftQuietly(failed.text);
        } else {
            // The owner wrote something new meanwhile: both stay, the unsent text after a blank line.
            const QString separator = m_draft.endsWith(QLatin1String("\n\n")) ? QString()
                                      : m_draft.endsWith(QLatin1Char('\n'))   ? QStringLiteral("\n")
                                                                              : QStringLiteral("\n\n");
            setDraftQuietly(m_draft + separator + failed.text);
        }
    }
    if (!failed.attachments.isEmpty()) {
        // In front of the attachments added since.
        setPending(failed.attachments + m_pending);
    }
    if (!failed.text.isEmpty() || !failed.attachments.isEmpty()) {
        // Sending took the draft out of the outbox and stopped its saves. Back in the composer, it is
        // saved again like any text typed there, so that offline it waits in the outbox and outlives
        // a restart.
        scheduleDraftSave();
    }
}

void ChatViewModel::refreshListAfterTurn() {
    m_services.conversations.refreshQuietly();
}

} // namespace parlane
