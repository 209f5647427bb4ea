#pragma once
// RegistrationRequest: the server's options for registering a new passkey, read from the JSON object
// the server sends under "options". Not read: display name, algorithms, authenticator selection,
// attestation preference, time-out, extensions.
#include "models/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct RegistrationRequest {
    QString rpId;
    QString rpName; // "rp"."name", else rpId
    QByteArray challenge;
    QByteArray userId;
    QString userName; // "user"."name", else "proprietaire"
    QList<QByteArray> excludeCredentials;

    // Absent when the options are unusable: not a non-empty object, no string "rp"."id", "challenge"
    // not base64url, or "user"."id" not base64url.
    static std::optional<RegistrationRequest> fromOptions(const JSONValue& options);

    bool operator==(const RegistrationRequest&) const = default;
};

} // namespace parlane
