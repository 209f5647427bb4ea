#pragma once
// SystemPasskeyAuthenticator: the Linux passkey authenticator. Linux has no system passkey store, so
// it works over two substitutes:
// - platform passkeys held by the application: one ES256 key per relying party, kept in the
//   SecretStore sealed under a passkey code the owner chooses at registration. Every ceremony asks
//   for that code (PasskeyCodePrompt): it is the user verification, and UP and UV are set only after
//   it opened the key. Wrong codes are refused with a growing delay; five in a row end the ceremony.
// - security keys through libfido2 (Fido2Device), for sign-in only, on a worker thread with a touch
//   prompt and a PIN dialog when the key needs one (SecurityKeyPrompt), cancellable.
// Sign-in uses the platform passkey when one exists for the relying party (and is allowed), else a
// security key; registration creates platform passkeys only. One ceremony runs at a time in the
// whole process: a second is refused with `cancelled` "Une vérification est déjà en cours.".
// Every failure is a PasskeyError and writes one log line that names only the error.
// The authenticator, its store and its prompts must outlive the ceremonies they run. The scrypt
// derivation (N = 2^15 by default) runs on the main thread, about a tenth of a second per code.
#include "api/PasskeyAuthenticator.h"
#include "auth/Fido2Device.h"
#include "auth/PasskeyCeremony.h"
#include "auth/PasskeyPrompts.h"
#include "auth/PlatformCredential.h"
#include "models/Clock.h"

#include <QObject>

#include <memory>

namespace parlane {

class SecretStore;

class SystemPasskeyAuthenticator final : public QObject, public PasskeyAuthenticator {
public:
    struct Settings {
        QString origin; // the configured server's origin, written into the client data
        int scryptCostLog2 = 15;
    };

    // `keyPrompt` and `device` may be null: no security-key path.
    SystemPasskeyAuthenticator(Settings settings, SecretStore& store, PasskeyCodePrompt& codePrompt,
                               SecurityKeyPrompt* keyPrompt, std::shared_ptr<Fido2Device> device,
                               Clock& clock = Clock::system());
    ~SystemPasskeyAuthenticator() override;

    Call assertion(const AssertionRequest& request, QObject* context, Done<PasskeyAssertion> done) override;
    Call registration(const RegistrationRequest& request, QObject* context,
                      Done<PasskeyRegistration> done) override;

    // True while a ceremony of any instance runs.
    static bool ceremonyRunning();
    // The delay before a wrong code may be tried again: 1 s, 2 s, 4 s… up to 30 s.
    static std::chrono::milliseconds delayAfterFailures(int failures);

private:
    using AssertionCeremony = PasskeyCeremony<PasskeyAssertion>;
    using RegistrationCeremony = PasskeyCeremony<PasskeyRegistration>;
    void askUnlock(std::shared_ptr<AssertionCeremony> ceremony, PlatformCredential credential,
                   QString notice);
    void unlockWith(std::shared_ptr<AssertionCeremony> ceremony, PlatformCredential credential,
                    QByteArray code);
    void runSecurityKey(std::shared_ptr<AssertionCeremony> ceremony, std::optional<QByteArray> pin);
    void finishSecurityKey(std::shared_ptr<AssertionCeremony> ceremony,
                           Result<Fido2Device::Assertion, Fido2Device::Failure> outcome);
    void askNewCode(std::shared_ptr<RegistrationCeremony> ceremony);
    void createWith(std::shared_ptr<RegistrationCeremony> ceremony, QByteArray code);

    Settings m_settings;
    SecretStore& m_store;
    PasskeyCodePrompt& m_codePrompt;
    SecurityKeyPrompt* m_keyPrompt;
    std::shared_ptr<Fido2Device> m_device;
    Clock& m_clock;
    ScheduledCall m_retry;
    int m_codeFailures = 0;
};

} // namespace parlane
