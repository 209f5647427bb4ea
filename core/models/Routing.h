#pragma once
// Routing: how the server routed one turn. The mode stays its wire text here.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct Routing {
    std::optional<QString> mode;     // the routing mode's wire text
    std::optional<QString> selected; // the model the routing chose
    std::optional<QString> reason;   // the routing's explanation
    std::optional<QString> servedBy; // what served the turn

    // Strict: each member may be missing or null, but a member of another type fails.
    static Result<Routing> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Routing&) const = default;
};

} // namespace parlane
