#pragma once
// DeviceSession: one signed-in device session, identified by its id. Decoded strictly: a missing
// required key or a value of another JSON type (an unreadable date included) fails the record.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct DeviceSession {
    QString id;
    std::optional<QString> label;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastSeen;
    std::optional<QDateTime> expiresAt;
    std::optional<QString> ip;
    bool current = false; // the session of this client

    static Result<DeviceSession> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const DeviceSession&) const = default;
};

} // namespace parlane
