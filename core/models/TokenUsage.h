#pragma once
// TokenUsage: the token counts and cost a provider reported for one answer.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <optional>

namespace parlane {

struct TokenUsage {
    qint64 input = 0;
    qint64 output = 0;
    std::optional<qint64> cached;    // input tokens served from the provider's cache
    std::optional<qint64> reasoning; // reasoning tokens
    std::optional<double> costUsd;   // the cost the provider reported, in US dollars

    // Fails only when the value is not an object; every key is read leniently.
    static Result<TokenUsage> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const TokenUsage&) const = default;
};

} // namespace parlane
