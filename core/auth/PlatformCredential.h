#pragma once
// PlatformCredential: one application-held passkey, kept in the SecretStore under "passkey@" + rpId:
// its credential id, user handle, sign counter and the private key sealed under the passkey code.
// Nothing in it is usable without the code.
#include "auth/PasskeyCrypto.h"
#include "models/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane {

class SecretStore;

struct PlatformCredential {
    QString rpId;
    QByteArray credentialId;
    QByteArray userHandle;
    quint32 signCount = 0;
    PasskeyCrypto::SealedKey sealed;

    static QString storeKey(const QString& rpId);
    static std::optional<PlatformCredential> load(SecretStore& store, const QString& rpId);
    Status save(SecretStore& store) const;

    bool operator==(const PlatformCredential&) const = default;
};

} // namespace parlane
