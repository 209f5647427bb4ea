#pragma once
// SiblingCount: the server's count of the versions held under one parent message for one role.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct SiblingCount {
    std::optional<QString> parentId;
    QString role; // the role's wire text, kept as sent
    qint64 n = 0;

    // Strict: "role" (a text) and "n" (a JSON integer) are required; "parent_id" may be missing or null.
    static Result<SiblingCount> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const SiblingCount&) const = default;
};

} // namespace parlane
