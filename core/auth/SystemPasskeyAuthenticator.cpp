/*
 * Runs passkey sign-in and registration as chains of asynchronous steps that hand one shared
 * ceremony object along. begin() claims the process-wide running flag; sign-in then goes from the
 * store read to askUnlock() and unlockWith(), or to runSecurityKey(), while registration goes from
 * the store read to askNewCode() and createWith(). The callbacks of the store reads and code
 * prompts look at `finished` first, because the caller may abort between two steps. The count of
 * wrong codes belongs to the authenticator, not to the ceremony, so starting a new sign-in does
 * not reset it.
 */
#include "auth/SystemPasskeyAuthenticator.h"

#include "auth/AuthenticatorData.h"
#include "auth/PasskeyCrypto.h"
#include "auth/PlatformCredential.h"

#include <QPointer>

namespace parlane {

namespace {

const QString kBusy = QStringLiteral("Une vérification est déjà en cours.");
const QString kAlreadyHere = QStringLiteral("Cette machine possède déjà une clé d'accès pour ce site.");
const QString kFailed = QStringLiteral("La vérification n'a pas abouti. Vérifie que ta clé de sécurité est "
                                       "branchée ou que le trousseau de ta session est disponible.");
const QString kTooManyCodes = QStringLiteral("Trop de codes incorrects. Réessaie plus tard.");
const QString kWrongCode = QStringLiteral("Code de clé d'accès incorrect. Réessaie.");
constexpr int kMaxCodeFailures = 5;

} // namespace

namespace {

// Starts a ceremony, or refuses it when another one runs. The abort handler ends it too.
template <typename C, typename T>
std::shared_ptr<C> begin(QObject* context, PasskeyAuthenticator::Done<T> done, Call& call) {
    // `call` is filled in before the busy check, so the caller gets a Call to return in both
    // cases; a null ceremony only tells it that the refusal has already been delivered.
    auto* pending = new Pending<T, PasskeyError>(context, std::move(done));
    call = Call(pending);
    if (passkeyCeremonyRunning()) {
        const PasskeyError busy = PasskeyError::cancelled(kBusy);
        logPasskeyFailure(busy);
        pending->deliver(busy);
        return nullptr;
    }
    passkeyCeremonyRunning() = true;
    auto ceremony = std::make_shared<C>();
    ceremony->pending = pending;
    // The handler holds a weak reference, so it does not keep the ceremony alive. It releases the
    // running flag only if the ceremony had not finished: an abort that comes late would otherwise
    // clear the flag of the ceremony that runs now.
    pending->setAbortHandler([weak = std::weak_ptr<C>(ceremony)] {
        if (auto held = weak.lock(); held && !held->finished) {
            held->finished = true;
            passkeyCeremonyRunning() = false;
        }
    });
    return ceremony;
}

} // namespace

SystemPasskeyAuthenticator::SystemPasskeyAuthenticator(Settings settings, SecretStore& store,
                                                       PasskeyCodePrompt& codePrompt,
                                                       SecurityKeyPrompt* keyPrompt,
                                                       std::shared_ptr<Fido2Device> device, Clock& clock)
    : m_settings(std::move(settings))
    , m_store(store)
    , m_codePrompt(codePrompt)
    , m_keyPrompt(keyPrompt)
    , m_device(std::move(device))
    , m_clock(clock) {}

SystemPasskeyAuthenticator::~SystemPasskeyAuthenticator() = default;

bool SystemPasskeyAuthenticator::ceremonyRunning() {
    return passkeyCeremonyRunning();
}

// Doubles from one second: 1 failure gives 1000 ms, 3 give 4000 ms, 5 give 16000 ms. From 6 on the
// shift stays at 5, which gives 32000 ms, cut to 30000 ms; the bounded shift also keeps a large
// count from overflowing.
std::chrono::milliseconds SystemPasskeyAuthenticator::delayAfterFailures(int failures) {
    if (failures <= 0) {
        return std::chrono::milliseconds(0);
    }
    const qint64 delay = qint64(1000) << std::min(failures - 1, 5);
    return std::chrono::milliseconds(std::min<qint64>(delay, 30'000));
}

Call SystemPasskeyAuthenticator::assertion(const AssertionRequest& request, QObject* context,
                                           Done<PasskeyAssertion> done) {
    Call call;
    std::shared_ptr<AssertionCeremony> ceremony = begin<AssertionCeremony>(context, std::move(done), call);
    if (!ceremony) {
        return call;
    }
    // The request is a reference, so what the later steps need is copied into the ceremony before
    // the asynchronous read starts.
    ceremony->rpId = request.rpId;
    ceremony->allowCredentials = request.allowCredentials;
    ceremony->clientData = AuthenticatorData::clientDataJSON(QStringLiteral("webauthn.get"),
                                                             request.challenge, m_settings.origin);
    PlatformCredential::load(
        m_store, request.rpId, this, [this, ceremony](std::optional<PlatformCredential> credential) {
            if (ceremony->finished) {
                return;
            }
            // An empty allow list accepts the stored passkey whatever its id. A stored passkey
            // that is not on a non-empty list is passed over, and the sign-in goes to a security
            // key, first without a PIN.
            const bool allowed =
                credential && (ceremony->allowCredentials.isEmpty() ||
                               ceremony->allowCredentials.contains(credential->credentialId));
            if (allowed) {
                askUnlock(ceremony, std::move(*credential), {});
            } else {
                runSecurityKey(ceremony, std::nullopt);
            }
        });
    return call;
}

void SystemPasskeyAuthenticator::askUnlock(std::shared_ptr<AssertionCeremony> ceremony,
                                           PlatformCredential credential, QString notice) {
    // The lambda is mutable so that it can move its own copy of the credential on to unlockWith().
    m_codePrompt.askCode(PasskeyCodePrompt::Purpose::Unlock, notice,
                         [this, ceremony, credential](std::optional<QByteArray> code) mutable {
                             // A code can still arrive after an abort; it is wiped here because no
                             // later step will take it.
                             if (ceremony->finished || !code) {
                                 if (code) {
                                     PasskeyCrypto::wipe(*code);
                                 }
                                 ceremony->finish(PasskeyError::cancelled());
                                 return;
                             }
                             unlockWith(ceremony, std::move(credential), std::move(*code));
                         });
}

// Opens the sealed key with the code, signs, and stores the new counter before answering. A code
// that does not open the key leads back to askUnlock() after a delay, with the credential
// unchanged because the counter is raised only after the key opens.
void SystemPasskeyAuthenticator::unlockWith(std::shared_ptr<AssertionCeremony> ceremony,
                                            PlatformCredential credential, QByteArray code) {
    std::optional<QByteArray> der = PasskeyCrypto::open(credential.sealed, code);
    PasskeyCrypto::wipe(code);
    if (!der) {
        ++m_codeFailures;
        // The count runs on across ceremonies until a code opens the key. The 5th wrong code waits
        // 16 s and then ends the ceremony; in the next one a 6th waits 30 s and asks again, and
        // the 10th ends that ceremony too.
        const bool last = m_codeFailures % kMaxCodeFailures == 0;
        // The refusal itself waits: guessing codes costs time, more with every failure.
        m_retry = m_clock.schedule(delayAfterFailures(m_codeFailures), [this, ceremony, credential, last] {
            if (last) {
                ceremony->finish(PasskeyError::refused(kTooManyCodes));
            } else if (!ceremony->finished) {
                askUnlock(ceremony, credential, kWrongCode);
            }
        });
        return;
    }
    // Reset as soon as the code has opened the key, even if a later step fails: the count measures
    // wrong codes only.
    m_codeFailures = 0;
    std::optional<PasskeyCrypto::KeyPair> key = PasskeyCrypto::KeyPair::fromPrivateDER(*der);
    PasskeyCrypto::wipe(*der);
    if (!key) {
        ceremony->finish(PasskeyError::refused(kFailed));
        return;
    }
    // Raised on this local copy first, because the signed authenticator data must carry the same
    // value that save() stores.
    ++credential.signCount;
    const QByteArray authData = AuthenticatorData::assertionData(
        credential.rpId, AuthenticatorData::kUserPresent | AuthenticatorData::kUserVerified,
        credential.signCount);
    // WebAuthn has the signature cover the authenticator data followed by the SHA-256 hash of the
    // client data. The assertion must therefore return these same clientData bytes, or the
    // server's check fails.
    const QByteArray signature = key->sign(authData + AuthenticatorData::sha256(ceremony->clientData));
    if (signature.isEmpty()) {
        ceremony->finish(PasskeyError::refused(kFailed));
        return;
    }
    // The counter is stored before the assertion leaves: a signature never goes out with a count the
    // next one could repeat.
    credential.save(m_store, this, [ceremony, credential, authData, signature](Status saved) {
        if (!saved) {
            ceremony->finish(PasskeyError::refused(kFailed));
            return;
        }
        // An empty stored user handle is reported as absent rather than as an empty value.
        ceremony->finish(PasskeyAssertion{
            credential.credentialId, ceremony->clientData, authData, signature,
            credential.userHandle.isEmpty() ? std::nullopt : std::optional(credential.userHandle),
            QStringLiteral("platform")});
    });
}

Call SystemPasskeyAuthenticator::registration(const RegistrationRequest& request, QObject* context,
                                              Done<PasskeyRegistration> done) {
    Call call;
    std::shared_ptr<RegistrationCeremony> ceremony =
        begin<RegistrationCeremony>(context, std::move(done), call);
    if (!ceremony) {
        return call;
    }
    ceremony->rpId = request.rpId;
    ceremony->clientData = AuthenticatorData::clientDataJSON(QStringLiteral("webauthn.create"),
                                                             request.challenge, m_settings.origin);
    ceremony->userHandle = request.userId;
    // The exclusion list is copied into the callback because `request` may be gone when the read
    // ends.
    PlatformCredential::load(
        m_store, request.rpId, this,
        [this, ceremony, excluded = request.excludeCredentials](std::optional<PlatformCredential> existing) {
            if (ceremony->finished) {
                return;
            }
            // Only a passkey named in the exclusion list stops the registration. Another one
            // stored for this site does not: the new passkey is then saved under the same store
            // key.
            if (existing && excluded.contains(existing->credentialId)) {
                ceremony->finish(PasskeyError::refused(kAlreadyHere));
                return;
            }
            askNewCode(ceremony);
        });
    return call;
}

void SystemPasskeyAuthenticator::askNewCode(std::shared_ptr<RegistrationCeremony> ceremony) {
    m_codePrompt.askCode(PasskeyCodePrompt::Purpose::Create, {},
                         [this, ceremony](std::optional<QByteArray> code) {
                             // An empty code counts as a cancellation, so no key is ever sealed
                             // under an empty code.
                             if (ceremony->finished || !code || code->isEmpty()) {
                                 if (code) {
                                     PasskeyCrypto::wipe(*code);
                                 }
                                 ceremony->finish(PasskeyError::cancelled());
                                 return;
                             }
                             createWith(ceremony, std::move(*code));
                         });
}

// Generates and seals the key, stores the credential, then reports the registration. The private
// key and the code are wiped before the outcome is examined, so the failure paths leave neither
// behind in these buffers.
void SystemPasskeyAuthenticator::createWith(std::shared_ptr<RegistrationCeremony> ceremony, QByteArray code) {
    std::optional<PasskeyCrypto::KeyPair> key = PasskeyCrypto::KeyPair::generate();
    QByteArray der = key ? key->privateDER() : QByteArray();
    std::optional<PasskeyCrypto::SealedKey> sealed =
        der.isEmpty() ? std::nullopt : PasskeyCrypto::seal(der, code, m_settings.scryptCostLog2);
    PasskeyCrypto::wipe(der);
    PasskeyCrypto::wipe(code);
    const QByteArray credentialId = PasskeyCrypto::randomBytes(16);
    // Built before the check below, with an empty sealed key as a filler when sealing failed; the
    // check returns before such a credential could be saved.
    const PlatformCredential credential{ceremony->rpId, credentialId, ceremony->userHandle, 0,
                                        sealed.value_or(PasskeyCrypto::SealedKey{})};
    if (!sealed || credentialId.size() != 16) {
        ceremony->finish(PasskeyError::refused(kFailed));
        return;
    }
    // Reading `key` is valid here: `sealed` is set only if the DER was not empty, which needs a
    // generated key. The counter is 0 here as in the stored credential, so the first sign-in
    // reports 1.
    const QByteArray authData = AuthenticatorData::registrationData(
        ceremony->rpId, AuthenticatorData::kUserPresent | AuthenticatorData::kUserVerified, 0, credentialId,
        key->publicX(), key->publicY());
    // Registered with the server only once kept here.
    credential.save(m_store, this, [ceremony, credentialId, authData](Status saved) {
        if (!saved) {
            ceremony->finish(PasskeyError::refused(kFailed));
            return;
        }
        ceremony->finish(PasskeyRegistration{credentialId,
                                             ceremony->clientData,
                                             AuthenticatorData::noneAttestation(authData),
                                             {},
                                             QStringLiteral("platform")});
    });
}

} // namespace parlane
