#pragma once
// ConversationDetail: one whole conversation as the chat window opens it and as the cache keeps
// it: the summary, every message of every branch and version, the server's version counts, the
// attachments and artifacts, the server-kept draft and a generation run still going on.
#include "models/Artifact.h"
#include "models/Attachment.h"
#include "models/Conversation.h"
#include "models/JSONValue.h"
#include "models/Message.h"
#include "models/Result.h"
#include "models/SiblingCount.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ConversationDetail {
    Conversation conversation;
    QList<Message> messages; // every branch and version, each with its `active` flag
    QList<SiblingCount> siblings;
    QList<Attachment> attachments;
    QList<Artifact> artifacts;
    std::optional<QString> draft;   // the composer draft the server keeps
    std::optional<QString> liveRun; // the id of a run still producing an answer

    // Fails only when the value is not an object or "conversation" does not decode. The four
    // lists are read element by element: a bad element is dropped alone, so one malformed
    // message cannot empty the detail (and then overwrite the good cached copy). Dates missing
    // from the conversation or a message take `now`.
    static Result<ConversationDetail> decode(const JSONValue& value, const QDateTime& now);
    static Result<ConversationDetail> decode(const JSONValue& value);
    JSONValue encode() const;

    // The visible thread: the active messages in their stored order.
    QList<Message> activePath() const;
    // The versions of `message`: the messages with its parent and role, oldest first (stable
    // for equal times). Empty when the detail holds no such message.
    QList<Message> siblingsOf(const Message& message) const;
    // The same, looked for only among the messages at `candidates` (those an index of the detail
    // found under the message's parent).
    QList<Message> siblingsOf(const Message& message, const QList<qsizetype>& candidates) const;

    bool operator==(const ConversationDetail&) const = default;
};

} // namespace parlane
