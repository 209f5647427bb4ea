#pragma once
// PasskeyRegistration: what an authenticator returns after a registration, as raw bytes;
// credentialJSON() is the WebAuthn credential the registration verify endpoint reads.
#include "models/JSONValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct PasskeyRegistration {
    QByteArray credentialId;
    QByteArray clientDataJSON;
    QByteArray attestationObject;
    QStringList transports;
    QString attachment; // "platform" or "cross-platform"

    JSONValue credentialJSON() const;
    // {"response": credentialJSON(), "label": …}: the label is sent when it is not blank once
    // horizontal white space is trimmed; its first 60 user-perceived characters, untrimmed.
    JSONValue verifyBody(const std::optional<QString>& label) const;
    // The label as sent, or absent.
    static std::optional<QString> usableLabel(const std::optional<QString>& label);

    bool operator==(const PasskeyRegistration&) const = default;
};

} // namespace parlane
