/*
 * Merges announcements and final results into a column. Both go through takePresent, so a later
 * source fills in or replaces identity values but never erases them by leaving them out.
 */
#include "arena/ArenaColumn.h"

namespace parlane {

namespace {

template <typename T> void takePresent(std::optional<T>& field, const std::optional<T>& value) {
    if (value) {
        field = value;
    }
}

} // namespace

ArenaColumn ArenaColumn::fromResult(const ArenaResult& result) {
    ArenaColumn column(result.modelId);
    column.applyResult(result);
    return column;
}

void ArenaColumn::applyInfo(const ArenaModelInfo& info) {
    takePresent(provider, info.provider);
    takePresent(route, info.route);
    takePresent(logo, info.logo);
    takePresent(displayName, info.displayName);
    takePresent(estimate, info.estimate);
}

void ArenaColumn::applyResult(const ArenaResult& result) {
    takePresent(provider, result.provider);
    takePresent(route, result.route);
    takePresent(logo, result.logo);
    takePresent(displayName, result.displayName);
    takePresent(servedBy, result.servedBy);
    // A result with empty text after streamed "abc" leaves "abc" in place.
    if (!result.text.isEmpty()) {
        text = result.text;
    }
    if (!result.reasoning.isEmpty()) {
        reasoning = result.reasoning;
    }
    // Assigned directly, unlike the fields above: the result is the sole source of these figures,
    // so an absent one must read as absent.
    inputTokens = result.inputTokens;
    outputTokens = result.outputTokens;
    reasoningTokens = result.reasoningTokens;
    costUsd = result.costUsd;
    exactCost = result.exactCost;
    latencyMs = result.latencyMs;
    ttftMs = result.ttftMs;
    takePresent(error, result.error);
    done = true;
}

} // namespace parlane
