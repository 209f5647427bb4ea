/*
 * Folds chat events into one optional message. Resync and Start are handled in apply(), because
 * they remove or replace the message; other events need a message to exist and are dispatched by
 * payload type in applyToMessage(). Parts enter through appendPart(), or at the front through
 * appendReasoning(), and both index the new part. The indexes only mirror the message's parts, so
 * code that adds a part must index it, and code that changes a text in place must rekey it.
 */
#include "streaming/MessageAccumulator.h"

#include <algorithm>

namespace parlane {

MessageAccumulator::MessageAccumulator(QString conversationId, std::optional<QString> parentId,
                                       std::optional<Message> message)
    : conversationId(std::move(conversationId))
    , parentId(std::move(parentId))
    , m_message(std::move(message)) {
    // A message handed in may already hold parts. Unless they are indexed here, a result for one
    // of its tool calls would be refused and a repeated part would be added twice.
    reindex();
}

bool MessageAccumulator::operator==(const MessageAccumulator& other) const {
    // The indexes can differ between equal messages. A reasoning part put in front of a text
    // leaves that text stored at 0 with m_prepended at 1, while a reindex of the same parts stores
    // it at 1 with m_prepended at 0.
    return conversationId == other.conversationId && parentId == other.parentId &&
           m_message == other.m_message && m_artifacts == other.m_artifacts;
}

bool MessageAccumulator::apply(const ChatEvent& event, const QDateTime& now) {
    if (event.is<ChatEvent::Resync>()) {
        m_message.reset();
        // With no message left this only empties the indexes, so no stored position outlives its
        // part. The artifact lists stay until the next start clears them.
        reindex();
        return true;
    }
    if (const auto* start = event.as<ChatEvent::Start>()) {
        return this->start(*start, now);
    }
    // Events that arrive before a start, or between a resync and the next start, are dropped
    // rather than queued.
    if (!m_message) {
        return false;
    }
    return applyToMessage(*m_message, event, now);
}

// Once cancelled, a late Done is refused and a late Error no longer changes the status, since both
// look for a streaming message. A Status event would still replace it.
void MessageAccumulator::markCancelled() {
    if (m_message && m_message->status.kind() == MessageStatus::Kind::Streaming) {
        m_message->status = MessageStatus::Kind::Cancelled;
    }
}

bool MessageAccumulator::start(const ChatEvent::Start& start, const QDateTime& now) {
    // A repeated start for the message already held must not wipe the parts gathered so far. A
    // start with another id replaces the message and its artifacts.
    if (m_message && m_message->id == start.messageId) {
        return false;
    }
    Message message;
    message.id = start.messageId;
    message.conversationId = conversationId;
    message.parentId = parentId;
    message.role = MessageRole::Assistant;
    message.modelId = start.model;
    message.provider = start.provider;
    if (start.applied) {
        message.settings = JSONValue(JSONValue::Object{{QStringLiteral("applied"), *start.applied}});
    }
    message.routing = start.routing;
    message.status = MessageStatus::Kind::Streaming;
    message.active = true;
    message.createdAt = now;
    m_message = std::move(message);
    m_artifacts.clear();
    m_artifactIds.clear();
    // Has to follow the assignment to m_message, whose parts it walks; it also sets m_prepended
    // back to 0 for the new message.
    reindex();
    return true;
}

bool MessageAccumulator::applyToMessage(Message& message, const ChatEvent& event, const QDateTime& now) {
    const bool streaming = message.status.kind() == MessageStatus::Kind::Streaming;
    return std::visit(
        [&](const auto& payload) -> bool {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ChatEvent::Text>) {
                appendText(message, payload.delta);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Reasoning>) {
                appendReasoning(message, payload.delta);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::ToolCallEvent>) {
                // The id alone decides, even if the other fields differ: the first call stays,
                // along with any result already written into it.
                if (m_toolCallPositions.contains(payload.call.id)) {
                    return false;
                }
                appendPart(message, MessagePart(payload.call));
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::ToolResult>) {
                return applyToolResult(message, payload);
            } else if constexpr (std::is_same_v<T, ChatEvent::Part>) {
                // Here the whole part is compared, not just an id, so a part is refused only when
                // an equal one is already held.
                if (holdsPart(message, payload.part)) {
                    return false;
                }
                appendPart(message, payload.part);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Artifacts>) {
                applyArtifacts(message, payload.artifacts, now);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Usage>) {
                message.usage = payload.usage;
                message.costUsd = payload.costUsd;
                message.latencyMs = payload.latencyMs;
                message.ttftMs = payload.ttftMs;
                message.exactCost = payload.exactCost;
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Followups>) {
                // An empty message id means the current message; suggestions for any other id are
                // refused.
                if (!payload.messageId.isEmpty() && payload.messageId != message.id) {
                    return false;
                }
                message.followups = payload.suggestions;
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Status>) {
                // Unlike Error and Done, a Status is applied whatever the current status is, and
                // all four fields take the payload's values.
                message.status = payload.status;
                message.error = payload.error;
                message.errorCode = payload.code;
                message.stopReason = payload.stopReason;
                message.text = message.visibleText();
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Meta>) {
                if (!payload.servedBy) {
                    return false;
                }
                // Works on a copy of the routing set at the start, so that only servedBy changes
                // and the rest survives.
                Routing routing = message.routing.value_or(Routing{});
                routing.servedBy = payload.servedBy;
                message.routing = std::move(routing);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Error>) {
                // Outside streaming the error's message and code are still recorded, but a status
                // already settled, such as cancelled, is kept.
                if (streaming) {
                    message.status =
                        payload.partial ? MessageStatus::Kind::Incomplete : MessageStatus::Kind::Error;
                }
                message.error = payload.message;
                message.errorCode = payload.code;
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Done>) {
                // A message that has already failed or been cancelled is not turned into a
                // complete one by the Done that follows.
                if (!streaming) {
                    return false;
                }
                message.status = payload.status.value_or(MessageStatus(MessageStatus::Kind::Complete));
                message.text = message.visibleText();
                return true;
            } else {
                // run, conversation, title, warning, unknown, end: the turn's business, not the message's.
                return false;
            }
        },
        event.payload());
}

// Only a text in last place grows. Deltas "a" and "b", a tool call, then "c" give the parts "ab",
// call, "c", which keeps the order of arrival. Reasoning goes in front, so it doesn't split a
// text.
void MessageAccumulator::appendText(Message& message, const QString& delta) {
    if (!message.parts.isEmpty()) {
        const qsizetype last = message.parts.size() - 1;
        if (auto* text = message.parts[last].asMutable<MessagePart::Text>()) {
            // The key includes the text's length, so it must be taken before the append;
            // afterwards rekey() could not find the old entry to remove.
            const size_t before = partKey(message.parts[last]);
            text->text.append(delta);
            rekey(message, last, before);
            return;
        }
    }
    appendPart(message, MessagePart(MessagePart::Text{delta}));
}

void MessageAccumulator::appendReasoning(Message& message, const QString& delta) {
    if (m_reasoningPosition) {
        // The pointer below needs no null check, because index() sets m_reasoningPosition for
        // reasoning parts only and parts never change kind in place.
        const qsizetype at = position(*m_reasoningPosition);
        const size_t before = partKey(message.parts[at]);
        message.parts[at].asMutable<MessagePart::Reasoning>()->text.append(delta);
        rekey(message, at, before);
        return;
    }
    message.parts.prepend(MessagePart(MessagePart::Reasoning{delta, true}));
    // Must come before index(). On a fresh index the new part is then stored as 0 - 1 = -1, which
    // position() turns back into 0, while a text stored as 0 now resolves to 1, where the prepend
    // moved it.
    ++m_prepended;
    index(message, 0);
}

bool MessageAccumulator::applyToolResult(Message& message, const ChatEvent::ToolResult& result) {
    const auto found = m_toolCallPositions.constFind(result.id);
    // A result that arrives before its call is refused and not kept for later. A second result for
    // the same call overwrites the first.
    if (found == m_toolCallPositions.constEnd()) {
        return false;
    }
    // The key of a tool call is its id, which a result leaves alone.
    auto* call = message.parts[position(found.value())].asMutable<ToolCall>();
    call->status = result.status;
    call->output = result.output;
    call->error = result.error;
    call->durationMs = result.durationMs;
    return true;
}

void MessageAccumulator::applyArtifacts(Message& message, const QList<Artifact>& announced,
                                        const QDateTime& now) {
    // One event may announce thousands: room for all of them at once, growing geometrically still.
    const auto makeRoom = [](auto& list, qsizetype more) {
        if (list.capacity() < list.size() + more) {
            // With 100 held and a capacity of 100, one more reserves 200 rather than 101, so a run
            // of small events doesn't reallocate each time; 300 more reserves 400.
            list.reserve(std::max(list.size() + more, 2 * list.capacity()));
        }
    };
    makeRoom(m_artifacts, announced.size());
    makeRoom(message.parts, announced.size());
    for (const Artifact& known : announced) {
        if (m_artifactIds.contains(known.id)) {
            continue;
        }
        // Recorded inside the loop, so an id repeated within the same event is skipped as well.
        m_artifactIds.insert(known.id);
        Artifact artifact = known;
        artifact.messageId = message.id;
        artifact.createdAt = now;
        // The reference copies its fields from the artifact, so it has to be built before the
        // artifact is moved into the list.
        appendPart(message, MessagePart(MessagePart::ArtifactRef{artifact.id, artifact.title, artifact.type,
                                                                 artifact.language}));
        m_artifacts.append(std::move(artifact));
    }
}

// Equal parts share a key, but a shared key doesn't prove equality: the texts "abc" and "xyz" have
// the same kind and length, hence the same key. Callers must still compare the parts themselves.
size_t MessageAccumulator::partKey(const MessagePart& part) {
    QtPrivate::QHashCombine combine;
    const size_t kind = qHash(int(part.kind()));
    return std::visit(
        [&](const auto& payload) -> size_t {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, MessagePart::Text> || std::is_same_v<T, MessagePart::Reasoning>) {
                return combine(kind, payload.text.size());
            } else if constexpr (std::is_same_v<T, ToolCall>) {
                return combine(kind, payload.id);
            } else if constexpr (std::is_same_v<T, MessagePart::ArtifactRef>) {
                return combine(kind, payload.artifactId);
            } else if constexpr (std::is_same_v<T, Citation>) {
                return combine(kind, payload.url);
            } else if constexpr (std::is_same_v<T, MessagePart::Unknown>) {
                return combine(kind, qHash(payload.value));
            } else {
                return combine(kind, payload.attachmentId);
            }
        },
        part.payload());
}

bool MessageAccumulator::holdsPart(const Message& message, const MessagePart& part) const {
    // Gathers the parts that share the key, then compares each in full, which settles collisions.
    const auto [first, last] = m_partPositions.equal_range(partKey(part));
    return std::any_of(first, last, [&](qsizetype at) { return message.parts.at(position(at)) == part; });
}

void MessageAccumulator::appendPart(Message& message, MessagePart part) {
    message.parts.append(std::move(part));
    index(message, message.parts.size() - 1);
}

void MessageAccumulator::index(const Message& message, qsizetype at) {
    const MessagePart& part = message.parts.at(at);
    // Every part is entered here, even a second tool call with a known id, so holdsPart() can find
    // it although results go to the first.
    m_partPositions.insert(partKey(part), stored(at));
    if (const ToolCall* call = part.as<ToolCall>(); call && !m_toolCallPositions.contains(call->id)) {
        // Only the first call of an id, the one a result applies to: only a reasoning part ever goes
        // in front of the others, so the first call indexed stays the first.
        m_toolCallPositions.insert(call->id, stored(at));
    } else if (part.kind() == MessagePart::Kind::Reasoning && !m_reasoningPosition) {
        m_reasoningPosition = stored(at);
    }
}

void MessageAccumulator::rekey(const Message& message, qsizetype at, size_t before) {
    const size_t after = partKey(message.parts.at(at));
    if (after != before) {
        // Removes this one pair of key and position; other parts under the same key keep their
        // entries. An empty delta leaves the key unchanged and skips this.
        m_partPositions.remove(before, stored(at));
        m_partPositions.insert(after, stored(at));
    }
}

void MessageAccumulator::reindex() {
    m_partPositions.clear();
    m_toolCallPositions.clear();
    m_reasoningPosition.reset();
    // Must be zero before the loop, because index() subtracts it from each position it stores.
    m_prepended = 0;
    if (m_message) {
        for (qsizetype at = 0; at < m_message->parts.size(); ++at) {
            index(*m_message, at);
        }
    }
}

} // namespace parlane
