#pragma once
// ArenaEstimate: what the server expects one model of a comparison to cost before it runs: the
// prompt's input tokens, their price, and a free text naming how the estimate was made.
#include "models/JSONValue.h"

#include <QString>

#include <optional>

namespace parlane {

struct ArenaEstimate {
    std::optional<qint64> inputTokens;
    std::optional<double> inputCostUsd; // US dollars
    std::optional<QString> basis;

    // An estimate only from a JSON object (`value` may be null: no member); an object without any of
    // the keys gives an estimate whose fields are all absent.
    static std::optional<ArenaEstimate> parse(const JSONValue* value);

    bool operator==(const ArenaEstimate&) const = default;
};

} // namespace parlane
