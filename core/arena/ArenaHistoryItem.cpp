/*
 * Reads one history entry from JSON, requiring only its id; the other members are read
 * independently, so a bad one doesn't drop the entry.
 */
#include "arena/ArenaHistoryItem.h"

#include "arena/ArenaRead.h"

namespace parlane {

std::optional<ArenaHistoryItem> ArenaHistoryItem::parse(const JSONValue& value) {
    std::optional<QString> id = ArenaRead::requiredId(value, QStringLiteral("id"));
    if (!id) {
        return std::nullopt;
    }
    ArenaHistoryItem item;
    item.id = std::move(*id);
    // A missing prompt becomes an empty string, whereas the optional members below stay absent.
    item.prompt = ArenaRead::stringOrEmpty(value, QStringLiteral("prompt"));
    item.modelIds = ArenaRead::strings(value, QStringLiteral("model_ids"));
    item.preferredModel = ArenaRead::string(value, QStringLiteral("preferred_model"));
    item.createdAt = ArenaRead::date(value, QStringLiteral("created_at"));
    item.cost = ArenaRead::money(value, QStringLiteral("cost"));
    return item;
}

} // namespace parlane
