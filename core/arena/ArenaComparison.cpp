/*
 * Builds a stored comparison from its JSON object. Only a missing id rejects the whole; a poor
 * member costs just itself, and each readable result becomes a finished column through
 * ArenaColumn::fromResult.
 */
#include "arena/ArenaComparison.h"

#include "arena/ArenaRead.h"

namespace parlane {

std::optional<ArenaComparison> ArenaComparison::parse(const JSONValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    std::optional<QString> id = ArenaRead::requiredId(*value, QStringLiteral("id"));
    if (!id) {
        return std::nullopt;
    }
    ArenaComparison comparison;
    comparison.id = std::move(*id);
    comparison.prompt = ArenaRead::stringOrEmpty(*value, QStringLiteral("prompt"));
    comparison.modelIds = ArenaRead::strings(*value, QStringLiteral("model_ids"));
    const JSONValue* results = value->find(QStringLiteral("results"));
    // A missing "results" or one that is not an array gives no columns.
    if (const JSONValue::Array* elements = results != nullptr ? results->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            // Unreadable elements are skipped, so columns can be fewer than modelIds and the two
            // lists must not be paired by index.
            if (std::optional<ArenaResult> result = ArenaResult::parse(element)) {
                comparison.columns.append(ArenaColumn::fromResult(*result));
            }
        }
    }
    comparison.judge = ArenaJudge::parse(value->find(QStringLiteral("judge")));
    comparison.preferredModel = ArenaRead::string(*value, QStringLiteral("preferred_model"));
    comparison.conversationId = ArenaRead::string(*value, QStringLiteral("conversation_id"));
    comparison.createdAt = ArenaRead::date(*value, QStringLiteral("created_at"));
    return comparison;
}

} // namespace parlane
