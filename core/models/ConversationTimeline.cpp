/*
 * Decodes a conversation's events and header, passing them through `make` so that the numbering
 * rule holds in one place. No key is required: only a value that is not an object fails.
 */
#include "models/ConversationTimeline.h"

#include "models/KeyedDecoder.h"

namespace parlane {

Result<ConversationTimeline::Header> ConversationTimeline::Header::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Header header;
    header.id = fields.string(QStringLiteral("id"));
    header.title = fields.string(QStringLiteral("title"));
    header.createdAt = fields.date(QStringLiteral("createdAt"));
    header.parentId = fields.string(QStringLiteral("parentId"));
    header.branchLabel = fields.string(QStringLiteral("branchLabel"));
    return header;
}

ConversationTimeline ConversationTimeline::make(Header conversation, QList<TimelineEvent> events,
                                                std::optional<QString> note) {
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Overwrites whatever index an event carried. Numbering comes after bad events are
        // dropped, so if the second of three is lost, the others get 0 and 1, with no gap.
        events[i].index = i;
    }
    return ConversationTimeline{std::move(conversation), std::move(events), std::move(note)};
}

Result<ConversationTimeline> ConversationTimeline::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    return make(fields.value<Header>(QStringLiteral("conversation")).value_or(Header{}),
                fields.lossyList<TimelineEvent>(QStringLiteral("events")), fields.string(QStringLiteral("note")));
}

} // namespace parlane
