// The passkey ceremonies end to end: the real client, the application-held authenticator with an
// injected passkey code, and the devserver verifying every signature.
#include "DevServerFixture.h"

#include "api/AuthService.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "support/PasskeyDoubles.h"

namespace parlane::test {
namespace {

const QByteArray kCode = "correct horse 42";

class PasskeyFlowTest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        authenticator = makeAuthenticator(client->server().origin());
        auth = std::make_unique<AuthService>(*client, *authenticator);
        client->setOnSessionEnded([this] { ++sessionsEnded; });
    }
    void TearDown() override {
        auth.reset();
        authenticator.reset();
        DevServerFixture::TearDown();
    }

    std::unique_ptr<SystemPasskeyAuthenticator> makeAuthenticator(const QString& origin) {
        return std::make_unique<SystemPasskeyAuthenticator>(SystemPasskeyAuthenticator::Settings{origin, 10},
                                                            passkeyStore, prompt, nullptr, nullptr);
    }

    template <typename T, typename E> Result<T, E> await(std::optional<Result<T, E>>& outcome) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20'000));
        return *outcome;
    }
    template <typename Start> Result<void, AuthError> ceremony(Start start) {
        std::optional<Result<void, AuthError>> outcome;
        start([&](Result<void, AuthError> result) { outcome = std::move(result); });
        return await(outcome);
    }
    void registerFirstPasskey() {
        prompt.answers = {kCode};
        ASSERT_TRUE(ceremony([&](auto done) {
            auth->setup(QString::fromStdString(server.state().setupCode()), &context, done);
        }));
        ASSERT_TRUE(
            ceremony([&](auto done) { auth->registerPasskey(QStringLiteral("Portable"), &context, done); }));
    }
    AssertionRequest loginOptions() {
        const auto answer = requestJSON({HTTPMethod::Post,
                                         QStringLiteral("/api/auth/login/options"),
                                         {},
                                         JSONValue(JSONValue::Object{})});
        EXPECT_TRUE(answer.ok());
        return AssertionRequest::fromOptions(*answer.value().find(QStringLiteral("options")))
            .value_or(AssertionRequest{});
    }
    PasskeyAssertion sign(SystemPasskeyAuthenticator& with, const AssertionRequest& request) {
        prompt.answers = {kCode};
        std::optional<Result<PasskeyAssertion, PasskeyError>> outcome;
        with.assertion(request, &context, [&](auto result) { outcome = std::move(result); });
        const auto result = await(outcome);
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : PasskeyAssertion{};
    }
    Result<JSONValue, APIError> postVerify(const PasskeyAssertion& assertion) {
        return requestJSON(
            {HTTPMethod::Post, QStringLiteral("/api/auth/login/verify"), {}, assertion.verifyBody()});
    }

    static QString refusal(const Result<JSONValue, APIError>& answer) {
        return answer.ok() ? QStringLiteral("accepted") : answer.error().message;
    }

    InMemorySecretStore passkeyStore;
    ScriptedCodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AuthService> auth;
    int sessionsEnded = 0;
};

TEST_F(PasskeyFlowTest, SetsUpSignsOutSignsInReauthenticatesAndRevokesTheCurrentSession) {
    registerFirstPasskey();
    EXPECT_TRUE(auth->hasSession());
    EXPECT_EQ(prompt.purposes.value(0), PasskeyCodePrompt::Purpose::Create);

    std::optional<bool> signedOut;
    auth->signOut(&context, [&] { signedOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedOut.has_value(); }, 20'000));
    EXPECT_FALSE(auth->hasSession());

    prompt.answers = {kCode};
    ASSERT_TRUE(ceremony([&](auto done) { auth->signIn(&context, done); }));
    EXPECT_TRUE(auth->hasSession());
    EXPECT_EQ(prompt.purposes.value(1), PasskeyCodePrompt::Purpose::Unlock);

    // Recovery codes need a fresh confirmation: the server answers 403 reauth_required, the client
    // runs the ceremony once and resends.
    prompt.answers = {kCode};
    std::optional<Result<QStringList, APIError>> codes;
    auth->generateRecoveryCodes(&context, [&](auto result) { codes = std::move(result); });
    const auto generated = await(codes);
    ASSERT_TRUE(generated.ok());
    EXPECT_EQ(generated.value().size(), 10);
    EXPECT_EQ(server.state().requestsTo("/api/auth/recovery-codes").size(), 2u);
    EXPECT_EQ(server.state().requestsTo("/api/auth/reauth/verify").size(), 1u);

    std::optional<Result<QList<DeviceSession>, APIError>> sessions;
    auth->sessions(&context, [&](auto result) { sessions = std::move(result); });
    const auto listed = await(sessions);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1);
    EXPECT_TRUE(listed.value().first().current);

    std::optional<Result<void, APIError>> revoked;
    auth->revokeAllSessions(true, &context, [&](auto result) { revoked = std::move(result); });
    ASSERT_TRUE(await(revoked).ok());
    EXPECT_FALSE(auth->hasSession());
    EXPECT_EQ(sessionsEnded, 1);

    std::optional<Result<AuthState, APIError>> state;
    auth->state(&context, [&](auto result) { state = std::move(result); });
    const auto read = await(state);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value().signedIn);
    EXPECT_EQ(read.value().rpId, QStringLiteral("127.0.0.1"));
}

TEST_F(PasskeyFlowTest, TwoRequestsRefusedTogetherShareOneReauthentication) {
    registerFirstPasskey();
    prompt.answers = {kCode};
    std::optional<Result<QStringList, APIError>> first, second;
    auth->generateRecoveryCodes(&context, [&](auto result) { first = std::move(result); });
    auth->generateRecoveryCodes(&context, [&](auto result) { second = std::move(result); });
    EXPECT_TRUE(await(first).ok());
    EXPECT_TRUE(await(second).ok());
    EXPECT_EQ(server.state().requestsTo("/api/auth/reauth/verify").size(), 1u);
    EXPECT_EQ(prompt.purposes.size(), 2); // the registration, then one unlock
}

TEST_F(PasskeyFlowTest, TheServerRefusesReplaysForgeriesForeignOriginsAndForeignRelyingParties) {
    registerFirstPasskey();

    const PasskeyAssertion good = sign(*authenticator, loginOptions());
    EXPECT_TRUE(postVerify(good).ok());
    EXPECT_EQ(refusal(postVerify(good)), QStringLiteral("Défi inconnu, expiré ou déjà utilisé."));

    PasskeyAssertion forged = sign(*authenticator, loginOptions());
    forged.signature[10] = char(forged.signature[10] ^ 0x01);
    EXPECT_EQ(refusal(postVerify(forged)), QStringLiteral("Signature invalide."));

    const auto foreign = makeAuthenticator(QStringLiteral("https://evil.example"));
    EXPECT_EQ(refusal(postVerify(sign(*foreign, loginOptions()))), QStringLiteral("Origine refusée."));

    // The same key signing for another relying party: the rpId hash gives it away.
    AssertionRequest elsewhere = loginOptions();
    ASSERT_TRUE(passkeyStore
                    .write(*passkeyStore.read(PlatformCredential::storeKey(elsewhere.rpId)),
                           PlatformCredential::storeKey(QStringLiteral("localhost")))
                    .ok());
    elsewhere.rpId = QStringLiteral("localhost");
    EXPECT_EQ(refusal(postVerify(sign(*authenticator, elsewhere))),
              QStringLiteral("Identifiant de partie de confiance refusé."));
}

TEST_F(PasskeyFlowTest, TheServerRefusesASignCounterThatDoesNotGrow) {
    registerFirstPasskey();
    const QString key = PlatformCredential::storeKey(QStringLiteral("127.0.0.1"));
    const QString before = *passkeyStore.read(key);
    EXPECT_TRUE(postVerify(sign(*authenticator, loginOptions())).ok());
    // A copy of the key taken earlier (a clone) signs with a counter the server has already seen.
    ASSERT_TRUE(passkeyStore.write(before, key).ok());
    EXPECT_EQ(refusal(postVerify(sign(*authenticator, loginOptions()))),
              QStringLiteral("Compteur de signature non croissant : clé clonée ?"));
}

TEST_F(PasskeyFlowTest, AWrongSetupCodeOpensNoEnrolmentWindow) {
    const auto setup = ceremony([&](auto done) { auth->setup(QStringLiteral("00000000"), &context, done); });
    ASSERT_FALSE(setup.ok());
    EXPECT_EQ(std::get<PasskeyError>(setup.error()).code, PasskeyError::Code::Refused);
    const auto registration =
        ceremony([&](auto done) { auth->registerPasskey(std::nullopt, &context, done); });
    ASSERT_FALSE(registration.ok());
    EXPECT_EQ(std::get<PasskeyError>(registration.error()).code, PasskeyError::Code::NoSetupWindow);
}

} // namespace
} // namespace parlane::test
