/*
 * Reads one opened conversation from JSON, writes it back under the same seven keys and picks
 * message lists out of it. Decoding settles the summary first, because its failure fails the whole
 * detail, then fills the lists and the two optional texts. The path and version queries filter
 * `messages` and leave the detail unchanged; both version queries share one matching rule and one
 * sort.
 */
#include "models/ConversationDetail.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <algorithm>

namespace parlane {

Result<ConversationDetail> ConversationDetail::decode(const JSONValue& value) {
    // The clock is read once for the whole detail, so a conversation and messages that lack their
    // dates all get the same instant.
    return decode(value, QDateTime::currentDateTimeUtc());
}

Result<ConversationDetail> ConversationDetail::decode(const JSONValue& value, const QDateTime& now) {
    const KeyedDecoder fields(value);
    const JSONValue* conversation = fields.member(QStringLiteral("conversation"));
    if (conversation == nullptr) {
        return Error{QStringLiteral("Missing key conversation")};
    }
    Result<Conversation> summary = Conversation::decode(*conversation, now);
    if (!summary) {
        // The prefix tells an error inside the summary, such as an unreadable id, from one of the
        // detail itself.
        return Error{QStringLiteral("conversation: ") + summary.error().message};
    }
    ConversationDetail detail;
    detail.conversation = std::move(summary).value();
    // Walked by hand so that `now` reaches each message. A missing "messages", or one that is not
    // an array, leaves the list empty without an error.
    const JSONValue* messages = fields.present(QStringLiteral("messages"));
    if (const JSONValue::Array* array = messages ? messages->arrayRef() : nullptr) {
        detail.messages.reserve(array->size());
        for (const JSONValue& element : *array) {
            if (Result<Message> message = Message::decode(element, now)) {
                detail.messages.append(std::move(message).value());
            }
        }
    }
    detail.siblings = fields.lossyList<SiblingCount>(QStringLiteral("siblings"));
    detail.attachments = fields.lossyList<Attachment>(QStringLiteral("attachments"));
    detail.artifacts = fields.lossyList<Artifact>(QStringLiteral("artifacts"));
    detail.draft = fields.string(QStringLiteral("draft"));
    detail.liveRun = fields.string(QStringLiteral("liveRun"));
    return detail;
}

JSONValue ConversationDetail::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("conversation"), conversation)
        .set(QStringLiteral("messages"), messages)
        .set(QStringLiteral("siblings"), siblings)
        .set(QStringLiteral("attachments"), attachments)
        .set(QStringLiteral("artifacts"), artifacts)
        .set(QStringLiteral("draft"), draft)
        .set(QStringLiteral("liveRun"), liveRun)
        .value();
}

QList<Message> ConversationDetail::activePath() const {
    // Without branches every message is on the path: the list is shared rather than copied (thousands
    // of messages, each with its parts, when a long conversation is opened).
    if (std::all_of(messages.cbegin(), messages.cend(),
                    [](const Message& message) { return message.active; })) {
        return messages;
    }
    QList<Message> path;
    path.reserve(messages.size());
    for (const Message& message : messages) {
        if (message.active) {
            path.append(message);
        }
    }
    return path;
}

namespace {

// A message matches itself, so it is among its own versions when the detail holds it. A question
// and an answer under the same parent differ in role and are not versions of each other.
bool isVersionOf(const Message& candidate, const Message& message) {
    return candidate.parentId == message.parentId && candidate.role == message.role;
}

// Messages that took the same `now` in decoding have equal times; the stable sort keeps them in
// the order they were collected.
QList<Message> oldestFirst(QList<Message> versions) {
    std::stable_sort(versions.begin(), versions.end(),
                     [](const Message& a, const Message& b) { return a.createdAt < b.createdAt; });
    return versions;
}

} // namespace

QList<Message> ConversationDetail::siblingsOf(const Message& message) const {
    QList<Message> versions;
    for (const Message& candidate : messages) {
        if (isVersionOf(candidate, message)) {
            versions.append(candidate);
        }
    }
    return oldestFirst(std::move(versions));
}

QList<Message> ConversationDetail::siblingsOf(const Message& message,
                                              const QList<qsizetype>& candidates) const {
    QList<Message> versions;
    for (const qsizetype index : candidates) {
        // Indexes may be out of date: with three messages, -1 and 3 are skipped, and parent and
        // role are checked again. An index listed twice gives its message twice, so callers pass
        // distinct ones.
        if (index >= 0 && index < messages.size() && isVersionOf(messages[index], message)) {
            versions.append(messages[index]);
        }
    }
    return oldestFirst(std::move(versions));
}

} // namespace parlane
