#pragma once
// ArenaModelInfo: one model as the server announces it when a comparison starts (its identity and
// its estimate). Identified by `id`, the catalogue model id.
#include "arena/ArenaEstimate.h"
#include "models/JSONValue.h"

#include <QString>

#include <optional>

namespace parlane {

struct ArenaModelInfo {
    QString id;
    std::optional<QString> provider;
    std::optional<QString> route;
    std::optional<QString> creator;
    std::optional<QString> logo;
    std::optional<QString> displayName;
    std::optional<ArenaEstimate> estimate;

    // Absent unless `value` is an object whose "id" is a non-empty string; the other members are
    // lenient.
    static std::optional<ArenaModelInfo> parse(const JSONValue& value);

    bool operator==(const ArenaModelInfo&) const = default;
};

} // namespace parlane
