#pragma once
// ArenaResult: one model's final report in a comparison, in the live stream ("model_done") and
// inside stored comparisons alike (camelCase keys in both).
#include "models/JSONValue.h"

#include <QString>

#include <optional>

namespace parlane {

struct ArenaResult {
    QString modelId;
    std::optional<QString> provider;
    std::optional<QString> route;
    std::optional<QString> creator;
    std::optional<QString> logo;
    std::optional<QString> displayName;
    std::optional<QString> servedBy;
    QString text;
    QString reasoning;
    // From the nested "usage" object; all four absent when it is missing or not an object.
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<qint64> cachedTokens;
    std::optional<qint64> reasoningTokens;
    std::optional<double> costUsd;
    std::optional<bool> exactCost; // a JSON boolean only
    std::optional<qint64> latencyMs;
    std::optional<qint64> ttftMs; // to the first token
    std::optional<QString> error; // never empty

    // Absent unless `value` is an object whose "modelId" is a non-empty string.
    static std::optional<ArenaResult> parse(const JSONValue& value);

    bool operator==(const ArenaResult&) const = default;
};

} // namespace parlane
