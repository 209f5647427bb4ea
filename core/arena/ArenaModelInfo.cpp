/*
 * Builds an ArenaModelInfo from one JSON value: the id alone decides whether there is a record,
 * and the descriptive strings are read independently, so one of the wrong type stays absent
 * without affecting its neighbours.
 */
#include "arena/ArenaModelInfo.h"

#include "arena/ArenaRead.h"

namespace parlane {

std::optional<ArenaModelInfo> ArenaModelInfo::parse(const JSONValue& value) {
    // Checked before the record is built, since nothing else could identify it.
    std::optional<QString> id = ArenaRead::requiredId(value, QStringLiteral("id"));
    if (!id) {
        return std::nullopt;
    }
    ArenaModelInfo info;
    info.id = std::move(*id);
    info.provider = ArenaRead::string(value, QStringLiteral("provider"));
    info.route = ArenaRead::string(value, QStringLiteral("route"));
    info.creator = ArenaRead::string(value, QStringLiteral("creator"));
    info.logo = ArenaRead::string(value, QStringLiteral("logo"));
    info.displayName = ArenaRead::string(value, QStringLiteral("displayName"));
    info.estimate = ArenaEstimate::parse(value.find(QStringLiteral("estimate")));
    return info;
}

} // namespace parlane
