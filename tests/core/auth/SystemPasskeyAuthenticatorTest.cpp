// The Linux authenticator without a display or a device: scripted prompts, a scripted security key
// and a manual clock.
#include "auth/SystemPasskeyAuthenticator.h"
#include "api/InMemorySecretStore.h"
#include "auth/AuthenticatorData.h"
#include "auth/PasskeyCrypto.h"
#include "support/HeldSecretStore.h"
#include "support/ManualClock.h"
#include "support/PasskeyDoubles.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// The requests below use the host of this origin, chat.example.com, as their site; the full origin
// appears in the client data that gets signed.
const QString kOrigin = QStringLiteral("https://chat.example.com");
const QByteArray kCode = "0123-code";

// Joins the authenticator to its scripted doubles. The store, prompts, device and clock are
// declared before the authenticator because members are built in that order and it receives them
// in its initializer. The helpers turn its callbacks into return values so that tests read in
// sequence.
class SystemPasskeyAuthenticatorTest : public ::testing::Test {
protected:
    InMemorySecretStore store;
    ScriptedCodePrompt prompt;
    ScriptedKeyPrompt keyPrompt;
    // The test keeps its own pointer to the device, to script outcomes before a call and to read
    // the recorded calls afterwards.
    std::shared_ptr<ScriptedFido2Device> device = std::make_shared<ScriptedFido2Device>();
    ManualClock clock;
    SystemPasskeyAuthenticator authenticator{{kOrigin, 10}, store, prompt, &keyPrompt, device, clock};
    QObject context;

    const RegistrationRequest registrationRequest{"chat.example.com", "Parlane", "\x01\x02",
                                                  "user-1",           "moi",     {}};
    const AssertionRequest assertionRequest{"chat.example.com", "\x03\x04", {}};

    // Runs the Qt event loop until the callback has filled the outcome, which is why it is taken
    // by reference. If the wait runs out, the expectation fails and a refusal marked "<no
    // outcome>" is returned, so callers never read an empty optional.
    template <typename T> Result<T, PasskeyError> await(std::optional<Result<T, PasskeyError>>& outcome) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
        return outcome.value_or(
            Result<T, PasskeyError>(PasskeyError::refused(QStringLiteral("<no outcome>"))));
    }
    // Starts a registration and waits for its end. A test must script the code first, or the
    // prompt stays open and the wait runs out.
    Result<PasskeyRegistration, PasskeyError> registerPasskey(const RegistrationRequest& request) {
        std::optional<Result<PasskeyRegistration, PasskeyError>> outcome;
        authenticator.registration(request, &context, [&](auto r) { outcome = std::move(r); });
        return await(outcome);
    }
    Result<PasskeyAssertion, PasskeyError> assertWith(const AssertionRequest& request) {
        std::optional<Result<PasskeyAssertion, PasskeyError>> outcome;
        authenticator.assertion(request, &context, [&](auto r) { outcome = std::move(r); });
        return await(outcome);
    }
};

TEST_F(SystemPasskeyAuthenticatorTest, RunsOneCeremonyAtATimeAndTheNextRightAfter) {
    std::optional<Result<PasskeyRegistration, PasskeyError>> first;
    // No answer is scripted, so this ceremony stops at the code prompt and holds the place while
    // the second is tried.
    authenticator.registration(registrationRequest, &context, [&](auto r) { first = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(prompt.waiting); }, patience()));

    // The refusal is a cancellation with its own message, which sets it apart from the plain one
    // given when the owner closes the prompt.
    const auto second = assertWith(assertionRequest);
    EXPECT_EQ(second.error(), PasskeyError::cancelled(QStringLiteral("Une vérification est déjà en cours.")));
    EXPECT_FALSE(first.has_value()) << "the running ceremony is not disturbed";

    // Answers the held prompt by hand. Later ceremonies take their code from the scripted answers
    // instead.
    prompt.waiting(kCode);
    ASSERT_TRUE(await(first).ok());
    prompt.answers = {kCode};
    EXPECT_TRUE(assertWith(assertionRequest).ok());

    // An absent answer stands for a prompt closed without a code. That path must free the place
    // too, or no later ceremony could start.
    prompt.answers = {std::nullopt};
    EXPECT_EQ(assertWith(assertionRequest).error(), PasskeyError::cancelled());
    EXPECT_FALSE(SystemPasskeyAuthenticator::ceremonyRunning());
}

TEST_F(SystemPasskeyAuthenticatorTest, AnAbortedCeremonyFreesThePlace) {
    Call call = authenticator.registration(registrationRequest, &context, [](auto) {});
    EXPECT_TRUE(SystemPasskeyAuthenticator::ceremonyRunning());
    // The place is checked right after the abort, without running the event loop, so it must be
    // freed within the call itself.
    call.abort();
    EXPECT_FALSE(SystemPasskeyAuthenticator::ceremonyRunning());
}

TEST_F(SystemPasskeyAuthenticatorTest, SignsOnlyAfterTheCodeOpenedTheKey) {
    prompt.answers = {kCode};
    const auto registration = registerPasskey(registrationRequest);
    ASSERT_TRUE(registration.ok());
    EXPECT_EQ(registration->credentialId.size(), 16);
    EXPECT_TRUE(registration->transports.isEmpty());
    EXPECT_EQ(registration->attachment, QStringLiteral("platform"));
    // The text is compared exactly because the signature covers a hash of these bytes: keys in
    // alphabetical order and no spaces. The challenge is base64url without padding, so bytes 01 02
    // give "AQI".
    EXPECT_EQ(
        registration->clientDataJSON,
        R"({"challenge":"AQI","crossOrigin":false,"origin":"https://chat.example.com","type":"webauthn.create"})");

    // The code is scripted again before each signature: having opened the key once does not spare
    // the owner the next prompt.
    prompt.answers = {kCode};
    const auto first = assertWith(assertionRequest);
    prompt.answers = {kCode};
    const auto second = assertWith(assertionRequest);
    ASSERT_TRUE(first.ok() && second.ok());
    // In WebAuthn's authenticator data, 0x05 joins the flags for user present (0x01) and user
    // verified (0x04). The counter is 1 for the first signature.
    EXPECT_EQ(first->authenticatorData,
              AuthenticatorData::assertionData(QStringLiteral("chat.example.com"), 0x05, 1));
    // The counter is the last four bytes, highest byte first. The explicit length is needed
    // because the literal starts with a zero byte and would otherwise be read as empty.
    EXPECT_EQ(second->authenticatorData.right(4), QByteArray("\0\0\0\2", 4)) << "the sign counter grows";
    EXPECT_EQ(first->userHandle, QByteArray("user-1"));
    EXPECT_EQ(first->credentialId, registration->credentialId);
}

TEST_F(SystemPasskeyAuthenticatorTest, AWrongCodeIsRefusedWithAGrowingDelay) {
    prompt.answers = {kCode};
    ASSERT_TRUE(registerPasskey(registrationRequest).ok());

    // Two wrong codes, then the right one: the test expects a wait of 1000 ms after the first
    // failure and 2000 ms after the second.
    prompt.answers = {QByteArray("wrong"), QByteArray("wrong again"), kCode};
    std::optional<Result<PasskeyAssertion, PasskeyError>> outcome;
    authenticator.assertion(assertionRequest, &context, [&](auto r) { outcome = std::move(r); });
    // The wrong code is checked before the delay is set, so the test waits for the timer to appear
    // on the manual clock before it moves the time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, patience()));
    clock.advance(std::chrono::milliseconds(999));
    // The two notices are the registration's prompt and the first one of this assertion; a third
    // would mean that the delay was skipped.
    EXPECT_EQ(prompt.notices.size(), 2) << "asked again before the delay ran out";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, patience()));
    // Index 2 is the first retry. Using value() gives an empty text if that prompt never came, so
    // the test fails cleanly instead of reading out of range.
    EXPECT_EQ(prompt.notices.value(2), QStringLiteral("Code de clé d'accès incorrect. Réessaie."));
    // Stopping one millisecond short, then adding it, pins the second delay to exactly 2000 ms.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(prompt.notices.size(), 3);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(await(outcome).ok());
    // The delay is capped: doubling from one second would reach 512 seconds at the tenth failure.
    EXPECT_EQ(SystemPasskeyAuthenticator::delayAfterFailures(10), std::chrono::seconds(30));
}

// The stored passkey comes from the keyring, which may first ask the owner to unlock it: the
// ceremony reads it without blocking and asks for the code only once it is there.
TEST(SystemPasskeyAuthenticatorKeyring, ReadsThePasskeyWithoutBlockingTheMainThread) {
    HeldSecretStore store;
    ScriptedCodePrompt prompt;
    // There is no security key prompt and no device here, so the passkey can only come from the
    // store.
    SystemPasskeyAuthenticator authenticator{{kOrigin, 10}, store, prompt, nullptr, nullptr};
    QObject context;
    const RegistrationRequest registration{"chat.example.com", "Parlane", "\x01\x02", "user-1", "moi", {}};
    const AssertionRequest assertion{"chat.example.com", "\x03\x04", {}};

    std::optional<Result<PasskeyRegistration, PasskeyError>> registered;
    prompt.answers = {kCode};
    authenticator.registration(registration, &context, [&](auto r) { registered = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.heldReads() == 1; }, patience(20'000)));
    // Lets queued work run first, so that a prompt opened too early would have shown up before the
    // check.
    runQueued();
    EXPECT_TRUE(prompt.purposes.isEmpty()) << "asked before the keyring answered";
    store.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registered.has_value(); }, patience()));
    ASSERT_TRUE(registered->ok());

    std::optional<Result<PasskeyAssertion, PasskeyError>> asserted;
    prompt.answers = {kCode};
    authenticator.assertion(assertion, &context, [&](auto r) { asserted = std::move(r); });
    // The one purpose recorded is still the registration's: the second read is being held and the
    // assertion has not asked for its code yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.purposes.size() == 1 && store.heldReads() == 1; },
                                patience(20'000)));
    store.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asserted.has_value(); }, patience()));
    EXPECT_TRUE(asserted->ok());
    EXPECT_EQ(prompt.purposes.size(), 2);
    // Counts over both ceremonies, so neither registering nor signing may read the store in a
    // blocking way on the main thread.
    EXPECT_EQ(store.blockingReadsOnMainThread, 0);
}

TEST(PasskeyCrypto, ASealedKeyOpensOnlyWithItsCodeAndNeverHoldsTheKeyInClear) {
    const auto key = PasskeyCrypto::KeyPair::generate();
    ASSERT_TRUE(key);
    const QByteArray der = key->privateDER();
    const auto sealed = PasskeyCrypto::seal(der, kCode, 10);
    ASSERT_TRUE(sealed);
    EXPECT_NE(sealed->ciphertext, der);
    EXPECT_EQ(PasskeyCrypto::open(*sealed, kCode), der);
    // One letter differs from the right code, and opening must give nothing rather than wrong
    // bytes.
    EXPECT_FALSE(PasskeyCrypto::open(*sealed, "0123-codf"));
    // Flips the lowest bit of the first byte in a copy. Even with the right code the altered key
    // must not open, so the sealing has to detect changes as well as hide the content.
    PasskeyCrypto::SealedKey tampered = *sealed;
    tampered.ciphertext[0] = char(tampered.ciphertext[0] ^ 1);
    EXPECT_FALSE(PasskeyCrypto::open(tampered, kCode));
}

TEST_F(SystemPasskeyAuthenticatorTest, RefusesToRegisterASecondPasskeyTheServerAlreadyKnows) {
    prompt.answers = {kCode};
    const auto registration = registerPasskey(registrationRequest);
    ASSERT_TRUE(registration.ok());
    RegistrationRequest again = registrationRequest;
    // The server's list now holds the credential this machine has just created, which is what
    // triggers the refusal. No new code is scripted for this second attempt.
    again.excludeCredentials = {registration->credentialId};
    EXPECT_EQ(
        registerPasskey(again).error(),
        PasskeyError::refused(QStringLiteral("Cette machine possède déjà une clé d'accès pour ce site.")));
}

TEST_F(SystemPasskeyAuthenticatorTest, SecurityKeysAskForThePinWhenTheKeyWantsIt) {
    using Failure = Fido2Device::Failure;
    const Fido2Device::Assertion signedByKey{"key-cred", "authdata", "signature", std::nullopt};
    // Each attempt on the device takes one outcome and each PIN prompt takes one pin, in order.
    // The expected notices therefore also tell how many times the PIN was asked.
    struct Case {
        const char* name;
        std::deque<Result<Fido2Device::Assertion, Failure>> outcomes;
        std::deque<std::optional<QByteArray>> pins;
        std::optional<PasskeyError> error; // absent: success
        QStringList pinNotices;
    };
    // The first PIN prompt carries an empty notice; only a retry after PinInvalid explains itself.
    // In the third case the device is tried three times: without a PIN, with 0000, then with 1234.
    const Case cases[] = {
        {"no PIN needed", {signedByKey}, {}, std::nullopt, {}},
        {"PIN required",
         {Failure::PinRequired, signedByKey},
         {QByteArray("1234")},
         std::nullopt,
         {QString()}},
        {"PIN wrong, then right",
         {Failure::PinRequired, Failure::PinInvalid, signedByKey},
         {QByteArray("0000"), QByteArray("1234")},
         std::nullopt,
         {QString(), QStringLiteral("NIP incorrect. Réessaie.")}},
        {"PIN dialog cancelled",
         {Failure::PinRequired},
         {std::nullopt},
         PasskeyError::cancelled(),
         {QString()}},
        {"no device",
         {Failure::NoDevice},
         {},
         PasskeyError::refused(QStringLiteral(
             "Aucune clé d'accès pour ce site sur cette machine, et aucune clé de sécurité n'est branchée.")),
         {}},
        {"timeout",
         {Failure::Timeout},
         {},
         PasskeyError::refused(QStringLiteral("La clé de sécurité n'a pas été touchée à temps.")),
         {}},
        {"cancelled", {Failure::Cancelled}, {}, PasskeyError::cancelled(), {}},
    };
    for (const Case& c : cases) {
        // No passkey was registered in this test, so each assertion goes to the security key. The
        // device and prompt are shared by the cases, so their scripts and notices are set anew
        // each time.
        device->outcomes = c.outcomes;
        keyPrompt.pins = c.pins;
        keyPrompt.pinNotices.clear();
        const auto result = assertWith(assertionRequest);
        if (c.error) {
            // Compares a default error when the call succeeded, since error() is meant for a
            // failed result; the case then fails with its name.
            EXPECT_EQ(result.ok() ? PasskeyError{} : result.error(), *c.error) << c.name;
        } else {
            ASSERT_TRUE(result.ok()) << c.name;
            EXPECT_EQ(result->attachment, QStringLiteral("cross-platform")) << c.name;
            EXPECT_EQ(result->signature, QByteArray("signature")) << c.name;
        }
        EXPECT_EQ(keyPrompt.pinNotices, c.pinNotices) << c.name;
        // Both counters run on across the cases. Comparing them with each other shows that the
        // touch prompt is hidden again after failures and cancellations as well as after success.
        EXPECT_EQ(keyPrompt.touches, keyPrompt.hides) << c.name;
    }
    const auto calls = device->calls();
    // The calls add up over the cases: index 0 belongs to the first, index 1 is the attempt
    // without a PIN in the second, and index 2 is its repeat with 1234.
    EXPECT_EQ(calls.at(2).pin, QByteArray("1234"));
    // The key receives only the SHA-256 of the client data, so the hash must cover the same type,
    // challenge and origin as the JSON.
    EXPECT_EQ(calls.at(0).clientDataHash, AuthenticatorData::sha256(AuthenticatorData::clientDataJSON(
                                              QStringLiteral("webauthn.get"), "\x03\x04", kOrigin)));
}

} // namespace
