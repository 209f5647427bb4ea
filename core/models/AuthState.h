#pragma once
// AuthState: the server's authentication state (GET /api/auth/state). Decoded strictly: a missing
// required key or a value of another JSON type fails the record.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct AuthState {
    QString rpId; // the server's WebAuthn relying-party identifier
    bool configOk = false;
    bool signedIn = false; // whether the request's session is authenticated
    std::optional<QString> enrolment;

    static Result<AuthState> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const AuthState&) const = default;
};

} // namespace parlane
