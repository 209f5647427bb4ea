/*
 * Turns a message list and the state of the running generation into display rows: the messages,
 * then at most one live or pending row, then a closing bottom row.
 */
#include "chat/TranscriptItems.h"

namespace parlane::TranscriptItems {

QList<TranscriptItem> build(const QList<Message>& messages, const std::optional<Message>& live,
                            GenerationPhase phase) {
    QList<TranscriptItem> items;
    // Room for the live or pending row and the bottom one.
    items.reserve(messages.size() + 2);
    for (int index = 0; index < messages.size(); ++index) {
        items.append({TranscriptItem::Kind::message, messages[index].id, index});
    }
    if (live) {
        items.append({TranscriptItem::Kind::live, liveId});
    } else if (phase == GenerationPhase::Sending || phase == GenerationPhase::Reconnecting) {
        items.append({TranscriptItem::Kind::pending, pendingId});
    }
    items.append({TranscriptItem::Kind::bottom, bottomId});
    return items;
}

std::optional<QString> lastId(const QList<Message>& messages, const std::optional<Message>& live) {
    // A live message comes after the list, so no listed id is last.
    if (live || messages.isEmpty()) {
        return std::nullopt;
    }
    return messages.last().id;
}

} // namespace parlane::TranscriptItems
