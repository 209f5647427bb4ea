#pragma once
// ArenaColumn: one model's answer as the Arena shows it, live or stored. Identified by `modelId`.
// Never read from JSON: built from a model id, then filled from the start announcement, the stream's
// deltas and the model's final result. A column carries no creator and no cached-token count.
#include "arena/ArenaEstimate.h"
#include "arena/ArenaModelInfo.h"
#include "arena/ArenaResult.h"

#include <QString>

#include <optional>

namespace parlane {

struct ArenaColumn {
    QString modelId;
    std::optional<QString> provider;
    std::optional<QString> route;
    std::optional<QString> logo;
    std::optional<QString> displayName;
    std::optional<QString> servedBy;
    std::optional<ArenaEstimate> estimate;
    QString text;
    QString reasoning;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<qint64> reasoningTokens;
    std::optional<double> costUsd;
    std::optional<bool> exactCost;
    std::optional<qint64> latencyMs;
    std::optional<qint64> ttftMs;
    std::optional<QString> error;
    bool done = false;

    ArenaColumn() = default;
    explicit ArenaColumn(QString modelId, std::optional<QString> provider = std::nullopt)
        : modelId(std::move(modelId))
        , provider(std::move(provider)) {}

    // The finished column of a stored result.
    static ArenaColumn fromResult(const ArenaResult& result);

    // The announcement's identity and estimate, each only where the info has one.
    void applyInfo(const ArenaModelInfo& info);
    // The final report: identity kept where the result has none; text and reasoning replaced only by
    // non-empty ones (streamed text survives a result without text); counts, cost and times replaced
    // outright (an absent value clears the column's); the error kept unless the result has one; done.
    void applyResult(const ArenaResult& result);

    // Done, without an error, with some text: an answer the judge can read.
    bool isAnswered() const { return done && !error && !text.isEmpty(); }

    bool operator==(const ArenaColumn&) const = default;
};

} // namespace parlane
