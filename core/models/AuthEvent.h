#pragma once
// AuthEvent: one entry of the sign-in and security journal (GET /api/auth/events). Decoded
// leniently: it fails only when the value is not an object.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct AuthEvent {
    qint64 id = 0;
    // Absent when the server gave no readable time: an entry of unknown date must not be shown as
    // having just happened.
    std::optional<QDateTime> at;
    QString event = QStringLiteral("?"); // the server's event name, not interpreted
    std::optional<QString> ip;
    std::optional<JSONValue> detail; // a JSON null reads as absent

    static Result<AuthEvent> decode(const JSONValue& value);
    // "id" and "event" always; "at", "ip" and "detail" when present.
    JSONValue encode() const;

    bool operator==(const AuthEvent&) const = default;
};

} // namespace parlane
