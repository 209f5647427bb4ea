#pragma once
// Conversation: the summary of one conversation as the server lists it, as the sidebar shows it and
// as the cache stores it. Decoding is lenient: only "id" is required.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Conversation {
    QString id;
    std::optional<QString> projectId;
    QString title = QStringLiteral("Nouvelle conversation");
    std::optional<QString> modelId;
    // Free-form settings; the empty object when the server sends none.
    JSONValue settings = JSONValue::Object();
    bool pinned = false;
    bool favorite = false;
    std::optional<QDateTime> archivedAt;
    // Branch lineage: the conversation branched from, the branch's label, the parent's message.
    std::optional<QString> parentId;
    std::optional<QString> branchLabel;
    std::optional<QString> branchMessageId;
    QString mode = QStringLiteral("chat");
    qint64 messageCount = 0;
    double totalCostUsd = 0;
    std::optional<QDateTime> lastMessageAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> projectName;
    std::optional<QString> projectColor;
    bool hasDraft = false;
    bool streaming = false;
    // False when the server sent no readable "created_at" and `createdAt` is the decoding time.
    // Such an invented date (and an `updatedAt` derived from it) is never written back, so the
    // cache does not store it as if the server had sent it.
    bool createdAtFromServer = true;

    // Fails only when the value is not an object or "id" is not a text. A missing or unreadable
    // "created_at" takes `now`.
    static Result<Conversation> decode(const JSONValue& value, const QDateTime& now);
    static Result<Conversation> decode(const JSONValue& value);
    JSONValue encode() const;

    bool isArchived() const { return archivedAt.has_value(); }
    // When the conversation last saw activity: its last message, else its creation.
    QDateTime lastActivityAt() const { return lastMessageAt.value_or(createdAt); }

    bool operator==(const Conversation&) const = default;
};

} // namespace parlane
