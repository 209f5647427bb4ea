// The security-key path of SystemPasskeyAuthenticator: libfido2 on a worker thread, a touch prompt
// while it waits, a PIN dialog when the key asks for one.
#include "auth/AuthenticatorData.h"
#include "auth/PasskeyCrypto.h"
#include "auth/SystemPasskeyAuthenticator.h"

#include <QPointer>
#include <QThread>

namespace parlane {

namespace {

// Maps a device failure to the error shown to the owner. Only Cancelled becomes a cancellation;
// the others are refusals. PinRequired and PinInvalid have no case because finishSecurityKey()
// turns them into a PIN question before it gets here.
PasskeyError errorFor(Fido2Device::Failure failure) {
    using Failure = Fido2Device::Failure;
    switch (failure) {
    case Failure::NoDevice:
        return PasskeyError::refused(QStringLiteral(
            "Aucune clé d'accès pour ce site sur cette machine, et aucune clé de sécurité n'est branchée."));
    case Failure::PinBlocked:
        return PasskeyError::refused(
            QStringLiteral("La clé de sécurité est verrouillée\u00A0: trop de NIP incorrects."));
    case Failure::Timeout:
        return PasskeyError::refused(QStringLiteral("La clé de sécurité n'a pas été touchée à temps."));
    case Failure::Cancelled:
        return PasskeyError::cancelled();
    case Failure::NoCredential:
        return PasskeyError::refused(
            QStringLiteral("Cette clé de sécurité ne contient pas de clé d'accès pour ce site."));
    default:
        return PasskeyError::refused(QStringLiteral("La vérification n'a pas abouti."));
    }
}

} // namespace

// One attempt with the security key, with or without a PIN. finishSecurityKey() calls it again
// with the PIN the owner typed, so a sign-in may pass through here several times, each time with a
// new worker and a new outcome.
void SystemPasskeyAuthenticator::runSecurityKey(std::shared_ptr<AssertionCeremony> ceremony,
                                                std::optional<QByteArray> pin) {
    if (!m_device) {
        ceremony->finish(errorFor(Fido2Device::Failure::NoDevice));
        return;
    }
    using Outcome = Result<Fido2Device::Assertion, Fido2Device::Failure>;
    // Shared between the worker, which writes it, and the finished handler, which reads it once
    // the worker has ended; this order is what makes a lock unnecessary.
    auto outcome = std::make_shared<std::optional<Outcome>>();
    std::shared_ptr<Fido2Device> device = m_device;
    if (m_keyPrompt != nullptr) {
        // Cancelling only tells the device to stop. The ceremony ends later, when getAssertion()
        // returns and the finished handler runs.
        m_keyPrompt->showTouch([device] { device->cancel(); });
    }
    // The worker gets its own copies of the inputs and never touches the ceremony, whose state
    // belongs to the main thread.
    QThread* worker = QThread::create([device, outcome, rpId = ceremony->rpId,
                                       hash = AuthenticatorData::sha256(ceremony->clientData),
                                       allow = ceremony->allowCredentials, pin]() mutable {
        *outcome = device->getAssertion(rpId, hash, allow, pin);
        if (pin) {
            PasskeyCrypto::wipe(*pin);
        }
    });
    if (pin) {
        PasskeyCrypto::wipe(*pin);
    }
    // Emitted on the worker, delivered on this object's (main) thread.
    connect(worker, &QThread::finished, this, [this, ceremony, outcome, worker] {
        // The thread object is released from its own finished handler, through the event loop, so
        // it is not destroyed while its signal is being handled.
        worker->deleteLater();
        if (m_keyPrompt != nullptr) {
            m_keyPrompt->hideTouch();
        }
        // If the worker stored no outcome, the attempt counts as failure Other.
        finishSecurityKey(ceremony, outcome->value_or(Outcome(Fido2Device::Failure::Other)));
    });
    worker->start();
}

void SystemPasskeyAuthenticator::finishSecurityKey(
    std::shared_ptr<AssertionCeremony> ceremony,
    Result<Fido2Device::Assertion, Fido2Device::Failure> outcome) {
    // The caller may have aborted while the worker waited for a touch; the result is then dropped
    // and no PIN is asked for.
    if (ceremony->finished) {
        return;
    }
    if (outcome) {
        // The client data returned is the one whose hash the worker passed to the device, so the
        // signature matches it.
        ceremony->finish(PasskeyAssertion{outcome->credentialId, ceremony->clientData,
                                          outcome->authenticatorData, outcome->signature, outcome->userHandle,
                                          QStringLiteral("cross-platform")});
        return;
    }
    const Fido2Device::Failure failure = outcome.error();
    // These two failures lead to another attempt. No count is kept here: the loop ends with a
    // success, a cancellation or a different failure, such as PinBlocked.
    const bool askPin =
        failure == Fido2Device::Failure::PinRequired || failure == Fido2Device::Failure::PinInvalid;
    if (!askPin) {
        ceremony->finish(errorFor(failure));
        return;
    }
    // Without a prompt there is no way to get a PIN, so the sign-in ends with the general refusal.
    if (m_keyPrompt == nullptr) {
        ceremony->finish(errorFor(Fido2Device::Failure::Other));
        return;
    }
    // The notice is empty the first time a key asks for its PIN and says that the PIN was wrong
    // after PinInvalid.
    const QString notice =
        failure == Fido2Device::Failure::PinInvalid ? QStringLiteral("NIP incorrect. Réessaie.") : QString();
    m_keyPrompt->askPin(notice, [this, ceremony](std::optional<QByteArray> pin) {
        if (ceremony->finished || !pin) {
            if (pin) {
                PasskeyCrypto::wipe(*pin);
            }
            ceremony->finish(PasskeyError::cancelled());
            return;
        }
        runSecurityKey(ceremony, std::move(pin));
    });
}

} // namespace parlane
