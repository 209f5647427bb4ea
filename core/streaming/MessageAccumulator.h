#pragma once
// MessageAccumulator: builds the assistant message of one turn from the chat stream's events, as
// they arrive. `apply` reports whether the event was taken into the message or its artifacts, so
// its owner redraws only then. A pure value: no input or output, no clock of its own (the caller
// passes `now`). Text deltas grow the last text part in place, so one delta costs its own length,
// not the answer's; the message's `text` field is only recomputed at the end (`done`, `status`).
// Parts are indexed as they arrive (tool calls by id, every part by a key of its identity), so a
// "part", "tool_call" or "tool_result" event costs one lookup however many parts the message holds.
#include "models/Artifact.h"
#include "models/Message.h"
#include "streaming/ChatEvent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMultiHash>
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

    // The four fields; the indexes follow from them.
    bool operator==(const MessageAccumulator& other) const;

private:
    bool start(const ChatEvent::Start& start, const QDateTime& now);
    bool applyToMessage(Message& message, const ChatEvent& event, const QDateTime& now);
    void appendText(Message& message, const QString& delta);
    void appendReasoning(Message& message, const QString& delta);
    bool applyToolResult(Message& message, const ChatEvent::ToolResult& result);
    void applyArtifacts(Message& message, const QList<Artifact>& announced, const QDateTime& now);

    // ---- the part index ----
    // A key equal for equal parts; a growing text keys on its kind and length, so a delta re-keys its
    // part in constant time.
    static size_t partKey(const MessagePart& part);
    bool holdsPart(const Message& message, const MessagePart& part) const;
    // Appends `part` to the message and indexes it.
    void appendPart(Message& message, MessagePart part);
    // Re-keys the part at `position`, whose key was `before`, after it changed in place.
    void rekey(const Message& message, qsizetype position, size_t before);
    void index(const Message& message, qsizetype position);
    void reindex();
    qsizetype stored(qsizetype position) const { return position - m_prepended; }
    qsizetype position(qsizetype stored) const { return stored + m_prepended; }

    std::optional<Message> m_message;
    QList<Artifact> m_artifacts;
    // The ids in m_artifacts: one lookup per announced artifact, however many are held.
    QSet<QString> m_artifactIds;
    // Positions are stored less the number of parts put in front since indexing (a reasoning part
    // is inserted at position 0), so that an insertion moves no entry.
    QMultiHash<size_t, qsizetype> m_partPositions;
    // The first tool call part of each id.
    QHash<QString, qsizetype> m_toolCallPositions;
    // The first reasoning part, which reasoning deltas grow.
    std::optional<qsizetype> m_reasoningPosition;
    qsizetype m_prepended = 0;
};

} // namespace parlane
