#include "streaming/MessageAccumulator.h"

namespace parlane {

MessageAccumulator::MessageAccumulator(QString conversationId, std::optional<QString> parentId,
                                       std::optional<Message> message)
    : conversationId(std::move(conversationId))
    , parentId(std::move(parentId))
    , m_message(std::move(message)) {}

bool MessageAccumulator::apply(const ChatEvent& event, const QDateTime& now) {
    if (event.is<ChatEvent::Resync>()) {
        m_message.reset();
        return true;
    }
    if (const auto* start = event.as<ChatEvent::Start>()) {
        return this->start(*start, now);
    }
    if (!m_message) {
        return false;
    }
    return applyToMessage(*m_message, event, now);
}

void MessageAccumulator::markCancelled() {
    if (m_message && m_message->status.kind() == MessageStatus::Kind::Streaming) {
        m_message->status = MessageStatus::Kind::Cancelled;
    }
}

bool MessageAccumulator::start(const ChatEvent::Start& start, const QDateTime& now) {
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
                for (const MessagePart& part : message.parts) {
                    if (const ToolCall* call = part.as<ToolCall>(); call && call->id == payload.call.id) {
                        return false;
                    }
                }
                message.parts.append(MessagePart(payload.call));
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::ToolResult>) {
                return applyToolResult(message, payload);
            } else if constexpr (std::is_same_v<T, ChatEvent::Part>) {
                if (message.parts.contains(payload.part)) {
                    return false;
                }
                message.parts.append(payload.part);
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
                if (!payload.messageId.isEmpty() && payload.messageId != message.id) {
                    return false;
                }
                message.followups = payload.suggestions;
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Status>) {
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
                Routing routing = message.routing.value_or(Routing{});
                routing.servedBy = payload.servedBy;
                message.routing = std::move(routing);
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Error>) {
                if (streaming) {
                    message.status =
                        payload.partial ? MessageStatus::Kind::Incomplete : MessageStatus::Kind::Error;
                }
                message.error = payload.message;
                message.errorCode = payload.code;
                return true;
            } else if constexpr (std::is_same_v<T, ChatEvent::Done>) {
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

void MessageAccumulator::appendText(Message& message, const QString& delta) {
    if (!message.parts.isEmpty()) {
        if (auto* text = message.parts.last().asMutable<MessagePart::Text>()) {
            text->text.append(delta);
            return;
        }
    }
    message.parts.append(MessagePart(MessagePart::Text{delta}));
}

void MessageAccumulator::appendReasoning(Message& message, const QString& delta) {
    for (MessagePart& part : message.parts) {
        if (auto* reasoning = part.asMutable<MessagePart::Reasoning>()) {
            reasoning->text.append(delta);
            return;
        }
    }
    message.parts.prepend(MessagePart(MessagePart::Reasoning{delta, true}));
}

bool MessageAccumulator::applyToolResult(Message& message, const ChatEvent::ToolResult& result) {
    for (MessagePart& part : message.parts) {
        if (auto* call = part.asMutable<ToolCall>(); call && call->id == result.id) {
            call->status = result.status;
            call->output = result.output;
            call->error = result.error;
            call->durationMs = result.durationMs;
            return true;
        }
    }
    return false;
}

void MessageAccumulator::applyArtifacts(Message& message, const QList<Artifact>& announced,
                                        const QDateTime& now) {
    for (Artifact artifact : announced) {
        if (m_artifactIds.contains(artifact.id)) {
            continue;
        }
        m_artifactIds.insert(artifact.id);
        artifact.messageId = message.id;
        artifact.createdAt = now;
        message.parts.append(MessagePart(
            MessagePart::ArtifactRef{artifact.id, artifact.title, artifact.type, artifact.language}));
        m_artifacts.append(std::move(artifact));
    }
}

} // namespace parlane
