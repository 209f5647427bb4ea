/*
 * Reads a cost estimate from JSON, each field on its own.
 */
#include "arena/ArenaEstimate.h"

#include "arena/ArenaRead.h"

namespace parlane {

std::optional<ArenaEstimate> ArenaEstimate::parse(const JSONValue* value) {
    // The null test must come first, since isObject is called through the pointer.
    if (value == nullptr || !value->isObject()) {
        return std::nullopt;
    }
    ArenaEstimate estimate;
    estimate.inputTokens = ArenaRead::integer(*value, QStringLiteral("inputTokens"));
    estimate.inputCostUsd = ArenaRead::money(*value, QStringLiteral("inputCostUsd"));
    estimate.basis = ArenaRead::string(*value, QStringLiteral("basis"));
    return estimate;
}

} // namespace parlane
