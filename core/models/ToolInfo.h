#pragma once
// ToolInfo: one tool the server can give a model, identified by its name. Decoded strictly: a
// field of the wrong JSON type fails the tool (and with it the server settings' whole tool list).
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct ToolInfo {
    QString name;
    std::optional<QString> description;
    std::optional<QString> permission; // free text of the server
    std::optional<QString> category;   // free text of the server

    static Result<ToolInfo> decode(const JSONValue& value);
    // "name" always, the other keys only when present.
    JSONValue encode() const;

    bool operator==(const ToolInfo&) const = default;
};

} // namespace parlane
