#pragma once
// PlatformCredential: one application-held passkey, kept in the SecretStore under "passkey@" + rpId:
// its credential id, user handle, sign counter and the private key sealed under the passkey code.
// Nothing in it is usable without the code.
#include "api/Operation.h"
#include "auth/PasskeyCrypto.h"
#include "models/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace parlane {

class SecretStore;

struct PlatformCredential {
    QString rpId;
    QByteArray credentialId;
    QByteArray userHandle;
    quint32 signCount = 0;
    PasskeyCrypto::SealedKey sealed;

    static QString storeKey(const QString& rpId);
    // The passkey stored for `rpId`, read without blocking (the keyring may first ask the owner to
    // unlock it); absent when there is none or it does not read. `done` runs on `context`'s thread.
    static Call load(SecretStore& store, const QString& rpId, QObject* context,
                     std::function<void(std::optional<PlatformCredential>)> done);
    // The passkey in the stored text of `rpId`; absent when it does not read.
    static std::optional<PlatformCredential> fromStoredText(const QString& text, const QString& rpId);
    // Stores the passkey without blocking; `done` runs on `context`'s thread with the outcome.
    Call save(SecretStore& store, QObject* context, std::function<void(Status)> done) const;

    bool operator==(const PlatformCredential&) const = default;
};

} // namespace parlane
