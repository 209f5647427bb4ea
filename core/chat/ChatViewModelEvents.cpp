// ChatViewModel: the running turn's updates, handled one after the other, and what each stream event
// does to the chat and to the answer being published.
#include "chat/ChatViewModel.h"

#include "chat/ConversationStore.h"
#include "models/ConversationTitle.h"

namespace parlane {

namespace {

// The event's text goes between the brackets as it stands: "2/3" gives "nouvelle tentative
// (2/3)…".
QString retryWarning(const QString& retrying) {
    return QStringLiteral("Connexion au fournisseur instable : nouvelle tentative (") + retrying +
           QStringLiteral(")\u2026");
}

} // namespace

// ---- the update queue ----

void ChatViewModel::enqueue(quint64 generation, TurnUpdate update) {
    // `endTurnState` raises the generation, so an update still on its way from a finished turn is
    // dropped here and does not reach the next one.
    if (generation != m_turnGeneration) {
        return;
    }
    m_updates.push_back(std::move(update));
    runUpdates();
}

void ChatViewModel::runUpdates() {
    // Handling an update can lead back here through `enqueue`. The nested call leaves its update
    // in the queue and returns, so the first update is fully applied before the second starts.
    if (m_handlingUpdates) {
        return; // the loop below takes it
    }
    m_handlingUpdates = true;
    while (!m_updatesHeld && !m_updates.empty()) {
        // Moved out and popped before it is applied: the end of a turn clears `m_updates`, which
        // would destroy an update still being read from the queue.
        const TurnUpdate update = std::move(m_updates.front());
        m_updates.pop_front();
        applyUpdate(update);
    }
    m_handlingUpdates = false;
}

void ChatViewModel::applyUpdate(const TurnUpdate& update) {
    if (!update) {
        stop(false); // the transport gave up without an end state
        return;
    }
    if (const auto* phase = update->as<GenerationUpdate::Phase>()) {
        // A stopped turn is not revived by a late update.
        if (m_phase != GenerationPhase::Idle && m_phase != phase->phase) {
            setPhase(phase->phase);
        }
    } else if (const auto* event = update->as<GenerationUpdate::Event>()) {
        if (event->event.is<ChatEvent::Resync>()) {
            // Later updates wait for the reload.
            m_updatesHeld = true;
            // The reload may finish after this turn has ended. The generation check keeps it from
            // lifting a hold that a later turn has set for itself.
            const quint64 generation = m_turnGeneration;
            resync([this, generation] {
                if (generation == m_turnGeneration) {
                    m_updatesHeld = false;
                    runUpdates();
                }
            });
            return;
        }
        handleEvent(event->event);
    } else if (const auto* warning = update->as<GenerationUpdate::Warning>()) {
        setWarning(warning->message);
    } else if (const auto* ended = update->as<GenerationUpdate::Ended>()) {
        // Closes the turn: `finishTurn` also empties the queue and raises the generation, so the
        // loop in `runUpdates` finds nothing left of it.
        finishTurn(ended->end);
    }
}

// ---- the events ----

void ChatViewModel::handleEvent(const ChatEvent& event) {
    if (const auto* run = event.as<ChatEvent::Run>()) {
        m_runId = run->runId;
    } else if (const auto* conversation = event.as<ChatEvent::Conversation>()) {
        adoptConversation(conversation->id, true);
        m_accumulator.conversationId = conversation->id;
        // The parent is set only when the optimistic message was found and given its server id. A
        // repeated event finds `m_optimisticId` already empty and leaves the parent alone.
        if (conversation->userMessageId &&
            nameUserMessage(m_optimisticId, *conversation->userMessageId, conversation->id)) {
            m_accumulator.parentId = conversation->userMessageId;
        }
        // The server has the turn: a later failure no longer puts anything back.
        m_failedDraft.reset();
    } else if (const auto* start = event.as<ChatEvent::Start>()) {
        if (start->applied) {
            const Result<AppliedParameters> applied = AppliedParameters::decode(*start->applied);
            // Parameters that cannot be decoded leave the notice as it was; the start event is
            // folded in either case, since the answer depends on it.
            if (applied.ok()) {
                setIgnoredNotice(applied.value().ignored);
            }
        }
        fold(event);
    } else if (const auto* meta = event.as<ChatEvent::Meta>()) {
        if (meta->retrying) {
            setWarning(retryWarning(*meta->retrying));
        }
        fold(event);
    } else if (const auto* title = event.as<ChatEvent::Title>()) {
        renameConversation(title->title);
    } else if (const auto* warning = event.as<ChatEvent::Warning>()) {
        setWarning(warning->message);
    } else if (const auto* error = event.as<ChatEvent::Error>()) {
        // Before the answer began, the error is the turn's; after, it belongs to the answer.
        if (!m_accumulator.message()) {
            setErrorBanner(error->message);
        } else {
            fold(event);
        }
    } else if (event.is<ChatEvent::Resync>()) {
        resync({});
    } else {
        fold(event);
    }
}

QString ChatViewModel::liveCapText() {
    return QStringLiteral("Réponse trop longue : la suite n'est pas affichée pendant la génération.");
}

// The caps are checked first, so a refused event never reaches the accumulator. A flush is
// scheduled only when the accumulator reports a change.
void ChatViewModel::fold(const ChatEvent& event) {
    if (withinLiveCaps(event) && m_accumulator.apply(event, QDateTime::currentDateTimeUtc())) {
        scheduleFlush();
    }
}

// Decides whether an event may still grow the live answer, and counts it if so. Text and reasoning
// have separate character counts under the same maximum, and the number of parts has its own. It
// must run before the event is applied, as it compares the event with the answer as it stands.
bool ChatViewModel::withinLiveCaps(const ChatEvent& event) {
    const std::optional<Message>& live = m_accumulator.message();
    const auto* start = event.as<ChatEvent::Start>();
    // A start naming the message already live is not a new answer: the counts go on, so a repeated
    // start does not reopen the caps.
    if (event.is<ChatEvent::Resync>() || (start && (!live || live->id != start->messageId))) {
        m_liveTextCharacters = 0; // a new answer
        m_liveReasoningCharacters = 0;
        m_liveCut = false;
        return true;
    }
    // Nothing to measure before an answer exists; the accumulator decides what to do with such an
    // event.
    if (!live) {
        return true;
    }
    qsizetype characters = 0;
    qsizetype* taken = nullptr; // the count the characters add to
    qsizetype parts = 0;
    if (const auto* text = event.as<ChatEvent::Text>()) {
        // `size()` counts UTF-16 units, so an emoji outside the basic plane weighs two.
        characters = text->delta.size();
        taken = &m_liveTextCharacters;
        // Text opens a new part only when the last one is not text: after a tool call it counts
        // one, after other text it counts none and still passes at the part limit.
        parts = live->parts.isEmpty() || live->parts.last().kind() != MessagePart::Kind::Text ? 1 : 0;
    } else if (const auto* reasoning = event.as<ChatEvent::Reasoning>()) {
        characters = reasoning->delta.size();
        taken = &m_liveReasoningCharacters;
        parts = 1; // at most one; only counted when the answer is at its cap anyway
    } else if (event.is<ChatEvent::ToolCallEvent>() || event.is<ChatEvent::Part>()) {
        parts = 1;
    } else if (const auto* artifacts = event.as<ChatEvent::Artifacts>()) {
        parts = artifacts->artifacts.size();
    }
    // Reaching a maximum exactly is allowed. A delta that would pass it is refused whole rather
    // than cut: with 10 characters left, one of 12 is dropped and the count stays put.
    if ((taken != nullptr && *taken + characters > maxLiveCharacters) ||
        (parts > 0 && live->parts.size() + parts > maxLiveParts)) {
        // The warning is shown once per answer; the flag is cleared when the next answer starts.
        if (!m_liveCut) {
            m_liveCut = true;
            setWarning(liveCapText());
        }
        return false;
    }
    if (taken != nullptr) {
        *taken += characters;
    }
    return true;
}

// Publishes what has arrived, reloads the conversation, then empties the live answer, which the
// stream is to build again. `done` runs even if the turn ended during the reload, so a caller that
// touches turn state must check the generation itself.
void ChatViewModel::resync(std::function<void()> done) {
    flushNow();
    const quint64 generation = m_turnGeneration;
    load(false, this, [this, generation, done = std::move(done)] {
        if (generation == m_turnGeneration) {
            // The answer starts over with the stream's next `start`.
            fold(ChatEvent(ChatEvent::Resync{}));
            // The fold above may have scheduled a publication. It is cancelled because the live
            // answer is cleared directly on the next line.
            m_flushTimer.stop();
            setLive(std::nullopt);
        }
        // `handleEvent` passes an empty function, and calling one would throw.
        if (done) {
            done();
        }
    });
}

// ---- publishing the answer ----

void ChatViewModel::scheduleFlush() {
    if (m_flushTimer.isActive()) {
        return; // the pending publication carries this change too
    }
    // Reads the accumulator when the timer fires, not when it is set, so one publication carries
    // every change folded in between.
    m_flushTimer.start(flushInterval, [this] { setLive(m_accumulator.message()); });
}

// Publishes without waiting for the timer. `finishTurn` calls it before going idle and then reads
// `m_live`; once idle, the timer is only stopped, so a finished answer does not reappear.
void ChatViewModel::flushNow() {
    m_flushTimer.stop();
    if (m_phase != GenerationPhase::Idle) {
        setLive(m_accumulator.message());
    }
}

// ---- the conversation ----

void ChatViewModel::adoptConversation(const QString& id, bool provisional) {
    // The first id wins: a chat that already has a conversation keeps it, and the registration and
    // callback below do not run again.
    if (m_conversationId) {
        return;
    }
    setConversationId(id);
    if (m_services.registerConversation) {
        m_services.registerConversation(*this, id);
    }
    // Gives the chat and the list a record to show while the turn runs. The count of 1 is the
    // owner's message. A deduplicated turn passes false, as it reloads the conversation right
    // after.
    if (provisional) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Conversation made;
        made.id = id;
        made.projectId = m_projectId;
        made.modelId = m_settings.modelId;
        made.messageCount = 1;
        made.lastMessageAt = now;
        made.createdAt = now;
        made.updatedAt = now;
        setConversation(made);
        m_services.conversations.upsert(made);
    }
    if (onConversationCreated) {
        onConversationCreated(id);
    }
}

// Swaps the local id of the message just sent for the server's. Returns true only when that
// message was found, and then empties `optimisticId`, which is the caller's own variable.
bool ChatViewModel::nameUserMessage(std::optional<QString>& optimisticId, const QString& userMessageId,
                                    const QString& conversationId) {
    if (!optimisticId) {
        return false;
    }
    QList<Message> shown = m_messages;
    const auto optimistic = std::find_if(shown.begin(), shown.end(),
                                         [&](const Message& message) { return message.id == *optimisticId; });
    if (optimistic == shown.end()) {
        return false;
    }
    const bool stored = std::any_of(shown.cbegin(), shown.cend(),
                                    [&](const Message& message) { return message.id == userMessageId; });
    // Renaming here would leave two messages with the same id. If the list holds both the local
    // message and the server's copy, only the server's copy stays.
    if (stored) {
        shown.erase(optimistic); // a reload already brought the server's copy
    } else {
        optimistic->id = userMessageId;
        optimistic->conversationId = conversationId;
    }
    setMessages(std::move(shown));
    // Once named, the message is no longer optimistic: the end of the turn finds no id here and
    // will not take the message out of the transcript.
    optimisticId.reset();
    return true;
}

void ChatViewModel::renameConversation(const QString& title) {
    if (!m_conversation) {
        return;
    }
    Conversation renamed = *m_conversation;
    renamed.title = ConversationTitle::capped(title); // the chat and the list keep it cut alike
    setConversation(renamed);
    // The list orders by activity: the renamed conversation moves up as it speaks.
    renamed.lastMessageAt = QDateTime::currentDateTimeUtc();
    // Only the list's copy gets the new activity time; the chat's own was set before that change.
    upsertListed(renamed);
}

} // namespace parlane
