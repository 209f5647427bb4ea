/*
 * Converts one model's JSON report into an ArenaResult. Only the model id can reject the report;
 * after it, each member is read leniently, with token counts taken from a nested object and the
 * rest from the top level. Text and reasoning become empty strings when absent, whereas the
 * optional members keep "not reported" distinct from zero or false.
 */
#include "arena/ArenaResult.h"

#include "arena/ArenaRead.h"

namespace parlane {

std::optional<ArenaResult> ArenaResult::parse(const JSONValue& value) {
    std::optional<QString> modelId = ArenaRead::requiredId(value, QStringLiteral("modelId"));
    if (!modelId) {
        return std::nullopt;
    }
    ArenaResult result;
    result.modelId = std::move(*modelId);
    result.provider = ArenaRead::string(value, QStringLiteral("provider"));
    result.route = ArenaRead::string(value, QStringLiteral("route"));
    result.creator = ArenaRead::string(value, QStringLiteral("creator"));
    result.logo = ArenaRead::string(value, QStringLiteral("logo"));
    result.displayName = ArenaRead::string(value, QStringLiteral("displayName"));
    result.servedBy = ArenaRead::string(value, QStringLiteral("servedBy"));
    result.text = ArenaRead::stringOrEmpty(value, QStringLiteral("text"));
    result.reasoning = ArenaRead::stringOrEmpty(value, QStringLiteral("reasoning"));
    // The object check keeps the four counts absent together for a null or scalar "usage"; inside
    // an object each count is still read separately, so one may be missing while the others are
    // set.
    if (const JSONValue* usage = value.find(QStringLiteral("usage")); usage != nullptr && usage->isObject()) {
        result.inputTokens = ArenaRead::integer(*usage, QStringLiteral("input"));
        result.outputTokens = ArenaRead::integer(*usage, QStringLiteral("output"));
        result.cachedTokens = ArenaRead::integer(*usage, QStringLiteral("cached"));
        result.reasoningTokens = ArenaRead::integer(*usage, QStringLiteral("reasoning"));
    }
    result.costUsd = ArenaRead::money(value, QStringLiteral("costUsd"));
    result.exactCost = ArenaRead::boolean(value, QStringLiteral("exactCost"));
    result.latencyMs = ArenaRead::integer(value, QStringLiteral("latencyMs"));
    result.ttftMs = ArenaRead::integer(value, QStringLiteral("ttftMs"));
    // An empty error text is dropped, so a set `error` can be taken as a failure without looking
    // at its content.
    if (std::optional<QString> error = ArenaRead::string(value, QStringLiteral("error"));
        error && !error->isEmpty()) {
        result.error = std::move(error);
    }
    return result;
}

} // namespace parlane
