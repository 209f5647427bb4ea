/*
 * Converts token usage to and from a JSON object, replacing unreadable counts instead of failing.
 */
#include "models/TokenUsage.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<TokenUsage> TokenUsage::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected a token usage object")};
    }
    TokenUsage usage;
    // The two main counts fall back to 0, so a missing count looks like a real zero. The three
    // fields below stay absent instead, which lets hasUsageCost() in TimelineEvent tell "no cost
    // reported" from a cost of 0.
    usage.input = fields.decodeLenientInt(QStringLiteral("input")).value_or(0);
    usage.output = fields.decodeLenientInt(QStringLiteral("output")).value_or(0);
    usage.cached = fields.decodeLenientInt(QStringLiteral("cached"));
    usage.reasoning = fields.decodeLenientInt(QStringLiteral("reasoning"));
    usage.costUsd = fields.decodeLenientDouble(QStringLiteral("costUsd"));
    return usage;
}

JSONValue TokenUsage::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("input"), input)
        .set(QStringLiteral("output"), output)
        .set(QStringLiteral("cached"), cached)
        .set(QStringLiteral("reasoning"), reasoning)
        .set(QStringLiteral("costUsd"), costUsd)
        .value();
}

} // namespace parlane
