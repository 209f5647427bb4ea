#pragma once
// MessageAccumulator: builds the assistant message of one turn from the chat stream's events, as
// they arrive. `apply` reports whether the event was taken into the message or its artifacts, so
// its owner redraws only then. A pure value: no input or output, no clock of its own (the caller
// passes `now`). Text deltas grow the last text part in place, so one delta costs its own length,
// not the answer's; the message's `text` field is only recomputed at the end (`done`, `status`).
#include "models/Artifact.h"
#include "models/Message.h"
#include "streaming/ChatEvent.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace parlane {

class MessageAccumulator {
public:
    explicit MessageAccumulator(QString conversationId = {}, std::optional<QString> parentId = std::nullopt,
                                std::optional<Message> message = std::nullopt);

    bool apply(const ChatEvent& event, const QDateTime& now);
    // A streaming message becomes cancelled; anything else is left alone.
    void markCancelled();

    // The message being written: none before `start` and after `resync`.
    const std::optional<Message>& message() const { return m_message; }
    // The artifacts announced during this message, in arrival order, each once.
    const QList<Artifact>& artifacts() const { return m_artifacts; }

    QString conversationId;
    std::optional<QString> parentId;

    bool operator==(const MessageAccumulator&) const = default;

private:
    bool start(const ChatEvent::Start& start, const QDateTime& now);
    bool applyToMessage(Message& message, const ChatEvent& event, const QDateTime& now);
    static void appendText(Message& message, const QString& delta);
    static void appendReasoning(Message& message, const QString& delta);
    static bool applyToolResult(Message& message, const ChatEvent::ToolResult& result);
    void applyArtifacts(Message& message, const QList<Artifact>& announced, const QDateTime& now);

    std::optional<Message> m_message;
    QList<Artifact> m_artifacts;
    // The ids in m_artifacts: one lookup per announced artifact, however many are held.
    QSet<QString> m_artifactIds;
};

} // namespace parlane
