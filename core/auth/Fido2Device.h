#pragma once
// Fido2Device: one CTAP2 security key, as the authenticator needs it. getAssertion() blocks until the
// owner touches the key, the key refuses, it times out or cancel() is called: run it on a worker
// thread. cancel() may be called from any thread.
#include "models/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

class Fido2Device {
public:
    enum class Failure {
        NoDevice,     // no security key is plugged in
        PinRequired,  // the key wants its PIN for user verification
        PinInvalid,   // the PIN given was wrong
        PinBlocked,   // too many wrong PINs
        Timeout,      // the key was not touched in time
        Cancelled,    // cancel() was called
        NoCredential, // the key holds no passkey for this relying party
        Other,
    };
    struct Assertion {
        QByteArray credentialId;
        QByteArray authenticatorData; // raw bytes, not CBOR-wrapped
        QByteArray signature;
        std::optional<QByteArray> userHandle;
    };

    virtual ~Fido2Device();
    // User verification is always required: by the PIN when one is given, else by the key itself.
    virtual Result<Assertion, Failure> getAssertion(const QString& rpId, const QByteArray& clientDataHash,
                                                    const QList<QByteArray>& allowCredentials,
                                                    const std::optional<QByteArray>& pin) = 0;
    virtual void cancel() = 0;
};

} // namespace parlane
