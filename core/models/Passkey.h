#pragma once
// Passkey: one passkey registered for the owner, identified by its id. Decoded strictly: a missing
// required key or a value of another JSON type (an unreadable date included) fails the record.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Passkey {
    QString id;
    std::optional<QString> label;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastUsedAt;
    std::optional<bool> synced;
    std::optional<QString> deviceType; // the server's text, not interpreted
    std::optional<QString> createdVia; // the server's text, not interpreted
    bool current = false;

    static Result<Passkey> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Passkey&) const = default;
};

} // namespace parlane
