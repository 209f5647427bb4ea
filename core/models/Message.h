#pragma once
// Message: one message of a conversation (a user turn or an assistant answer) with its content
// parts, routing, usage, cost, timings, status and place among the conversation's versions.
// Decoding is lenient: only "id" is required.
#include "models/AppliedParameters.h"
#include "models/Citation.h"
#include "models/JSONValue.h"
#include "models/MessagePart.h"
#include "models/MessageRole.h"
#include "models/MessageStatus.h"
#include "models/Result.h"
#include "models/Routing.h"
#include "models/TokenUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct Message {
    QString id;
    QString conversationId;
    std::optional<QString> parentId; // absent for a first message
    MessageRole role = MessageRole::Assistant;
    QList<MessagePart> parts;
    QString text;
    std::optional<QString> modelId;
    std::optional<QString> provider;
    std::optional<JSONValue> settings; // the turn's settings as echoed; may hold "applied"
    std::optional<Routing> routing;
    std::optional<TokenUsage> usage;
    std::optional<double> costUsd;
    std::optional<qint64> latencyMs;
    std::optional<qint64> ttftMs;
    MessageStatus status;
    std::optional<QString> error;
    std::optional<QString> errorCode;
    std::optional<QString> stopReason;
    bool active = true; // on the visible thread
    QDateTime createdAt;
    std::optional<QStringList> followups;
    std::optional<bool> exactCost;
    // False when the server sent no readable "created_at" and `createdAt` is the decoding time;
    // such a date is never written back as if the server had sent it.
    bool createdAtFromServer = true;

    // Fails only when the value is not an object or "id" is not a text. A part that does not
    // decode is kept as an unknown part rather than emptying the list. A missing or unreadable
    // "created_at" takes `now`.
    static Result<Message> decode(const JSONValue& value, const QDateTime& now);
    static Result<Message> decode(const JSONValue& value);
    JSONValue encode() const;

    // The texts of the `Text` parts joined with a line feed: the `text` of a message built
    // without one, and `visibleText`.
    static QString joinedText(const QList<MessagePart>& parts);
    QString visibleText() const { return joinedText(parts); }
    // The first non-empty reasoning text.
    std::optional<QString> reasoningText() const;
    // The citation parts with an address, the first of each address winning, in order.
    QList<Citation> citations() const;
    // Read from `settings`' "applied" member; absent when there is none or it does not decode.
    std::optional<AppliedParameters> appliedParameters() const;
    // An explicit `exactCost` decides; without one, a cost reported in `usage` counts as billed.
    bool isExactCost() const;
    // The cost line of the details: "local · 0 $" for the local route, else the cost with
    // "facturé" or "estimé"; absent without a cost.
    std::optional<QString> costLabel(const std::optional<QString>& route) const;
    // Only the client holds messages with a "tmp_" id (the optimistic user message).
    bool isTemporary() const { return id.startsWith(QLatin1String("tmp_")); }

    bool operator==(const Message&) const = default;
};

} // namespace parlane
