/*
 * Holds one event as a variant over a closed set of payload structs, one for each kind. `decode`
 * builds the event, and a receiver then selects the payload with `is` or `as`, or visits
 * `payload()`. Optional fields keep "not sent" apart from a sent value, while plain fields take a
 * default. A new kind needs its struct, its place in `Payload` and a branch in the decoding.
 */
#pragma once
// ChatEvent: the typed form of one event of a chat turn's stream (the wire format of the chat
// stream). Decoding never fails: an unknown name gives `Unknown` with that name, data that is not
// JSON reads as null, and every missing or ill-typed member takes its declared default. The SSE
// index is not part of the event; the engine reads it from the SSEEvent.
#include "models/Artifact.h"
#include "models/JSONValue.h"
#include "models/MessagePart.h"
#include "models/MessageStatus.h"
#include "models/Routing.h"
#include "models/SSEEvent.h"
#include "models/TokenUsage.h"
#include "models/ToolCall.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace parlane {

// A value type whose payload is exposed only as const: an event is changed by assigning another
// one.
class ChatEvent {
public:
    struct Run {
        QString runId;
        bool operator==(const Run&) const = default;
    };
    struct Conversation {
        // Empty, not absent, when the stream sent no id; test for emptiness before using it.
        QString id;
        bool created = false;
        std::optional<QString> userMessageId;
        std::optional<QString> regenerated;
        std::optional<QString> edited;
        std::optional<QString> continued;
        bool operator==(const Conversation&) const = default;
    };
    struct Start {
        QString messageId;
        std::optional<QString> model;
        std::optional<QString> provider;
        std::optional<Routing> routing;
        std::optional<JSONValue> applied; // present, possibly null, when the key was sent
        bool operator==(const Start&) const = default;
    };
    struct Text {
        QString delta;
        bool operator==(const Text&) const = default;
    };
    struct Reasoning {
        QString delta;
        bool operator==(const Reasoning&) const = default;
    };
    struct ToolCallEvent {
        parlane::ToolCall call;
        bool operator==(const ToolCallEvent&) const = default;
    };
    struct ToolResult {
        QString id;
        // Also the value for a missing or unrecognised status, so a result that carries only an id
        // reads as `Ok`.
        ToolCallStatus status = ToolCallStatus::Ok;
        // Present but null when the key was sent as null, absent when it was not sent.
        std::optional<JSONValue> output;
        std::optional<QString> error;
        std::optional<qint64> durationMs;
        bool operator==(const ToolResult&) const = default;
    };
    struct Part {
        MessagePart part;
        bool operator==(const Part&) const = default;
    };
    struct Artifacts {
        QList<Artifact> artifacts;
        bool operator==(const Artifacts&) const = default;
    };
    // Each figure is optional by itself: a `costUsd` of 0 was sent as zero, an absent one was not
    // sent or was no number.
    struct Usage {
        std::optional<TokenUsage> usage;
        std::optional<double> costUsd;
        std::optional<qint64> latencyMs;
        std::optional<qint64> ttftMs;
        bool exactCost = false;
        bool operator==(const Usage&) const = default;
    };
    struct Followups {
        QString messageId;
        QStringList suggestions;
        bool operator==(const Followups&) const = default;
    };
    struct Status {
        MessageStatus status;
        std::optional<QString> error;
        std::optional<QString> code;
        std::optional<QString> stopReason;
        bool operator==(const Status&) const = default;
    };
    struct Meta {
        std::optional<QString> servedBy;
        // Text even when sent as a number: 3 arrives as "3".
        std::optional<QString> retrying;
        bool operator==(const Meta&) const = default;
    };
    struct Title {
        QString title;
        bool operator==(const Title&) const = default;
    };
    struct Warning {
        QString message;
        bool operator==(const Warning&) const = default;
    };
    struct Error {
        // The same text that `decode` falls back to; the two are written separately and must be
        // changed together.
        QString message = QStringLiteral("Erreur");
        std::optional<QString> code;
        bool partial = false;
        bool operator==(const Error&) const = default;
    };
    struct Done {
        std::optional<MessageStatus> status;
        bool operator==(const Done&) const = default;
    };
    // Besides unrecognised names, it stands for a "part" whose content could not be decoded.
    struct Unknown {
        QString name;
        bool operator==(const Unknown&) const = default;
    };
    // Like `End`, has no fields: `decode` returns it without reading the data, and two of them are
    // equal.
    struct Resync {
        bool operator==(const Resync&) const = default;
    };
    struct End {
        bool operator==(const End&) const = default;
    };

    using Payload =
        std::variant<Run, Conversation, Start, Text, Reasoning, ToolCallEvent, ToolResult, Part, Artifacts,
                     Usage, Followups, Status, Meta, Title, Warning, Error, Done, Unknown, Resync, End>;

    ChatEvent() = default;
    // Implicit, so `decode` can return a payload struct directly. The constraint keeps this
    // template from taking a non-const `ChatEvent`, for which it would otherwise be a better match
    // than the copy constructor.
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> ChatEvent(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    // Decodes one event by its name (exact, case-sensitive) and its data.
    static ChatEvent decode(const SSEEvent& event);
    static ChatEvent decode(const QString& name, const QString& data);

    const Payload& payload() const { return m_payload; }
    // Null when the event holds another kind. The pointer leads into this event, so it must not be
    // used after the event is assigned to or destroyed.
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }

    bool operator==(const ChatEvent&) const = default;

private:
    // Named explicitly because a variant starts as its first alternative, which would make an
    // empty event look like a `Run` with no id.
    Payload m_payload = Unknown{};
};

} // namespace parlane

// Lets an event travel in a QVariant; the macro specialises a Qt template and so stands outside
// the namespace.
Q_DECLARE_METATYPE(parlane::ChatEvent)
