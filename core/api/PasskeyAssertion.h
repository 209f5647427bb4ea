#pragma once
// PasskeyAssertion: what an authenticator returns after an assertion, as raw bytes; credentialJSON()
// is the WebAuthn credential the verify endpoints read (byte strings in base64url).
#include "models/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane {

struct PasskeyAssertion {
    QByteArray credentialId;
    QByteArray clientDataJSON;
    QByteArray authenticatorData;
    QByteArray signature;
    std::optional<QByteArray> userHandle;
    QString attachment; // "platform" or "cross-platform"

    // {"id","rawId","type","authenticatorAttachment","clientExtensionResults","response"}; the
    // response carries "userHandle" only when it holds at least one byte.
    JSONValue credentialJSON() const;
    // The sign-in and re-authentication verify body: {"response": credentialJSON()}.
    JSONValue verifyBody() const;

    bool operator==(const PasskeyAssertion&) const = default;
};

} // namespace parlane
