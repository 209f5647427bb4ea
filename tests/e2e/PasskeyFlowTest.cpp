// The passkey ceremonies end to end: the real client, the application-held authenticator with an
// injected passkey code, and the devserver verifying every signature.
#include "DevServerFixture.h"

#include "api/AuthService.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "support/PasskeyDoubles.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

namespace parlane::test {
namespace {

// Takes a passkey through its life against the devserver: enrolment, sign-in, renewed
// confirmation, renaming, recovery, and the variants the server must refuse. The authenticator
// keeps its key in passkeyStore and gets its code from prompt, so a code is queued in
// prompt.answers before a step that may ask for one. Normal flows go through AuthService, while
// tampered ones use loginOptions(), sign() and postVerify() to reach the assertion between signing
// and sending. Callbacks fill optionals that await() watches while the event loop runs.
const QByteArray kCode = "correct horse 42";

class PasskeyFlowTest : public DevServerFixture {
protected:
    // The base fixture goes first because it provides the client, whose origin the authenticator
    // is built for. AuthService comes last of the objects, being built on both.
    void SetUp() override {
        DevServerFixture::SetUp();
        authenticator = makeAuthenticator(client->server().origin());
        auth = std::make_unique<AuthService>(*client, *authenticator);
        client->setOnSessionEnded([this] { ++sessionsEnded; });
    }
    // Takes things down in the reverse order of SetUp(): AuthService before the authenticator it
    // was given, and the base fixture with the client at the end.
    void TearDown() override {
        auth.reset();
        authenticator.reset();
        DevServerFixture::TearDown();
    }

    // The origin is a parameter so that a test can build a second authenticator claiming another
    // site. All of them share passkeyStore and prompt, and so the same key.
    std::unique_ptr<SystemPasskeyAuthenticator> makeAuthenticator(const QString& origin) {
        return std::make_unique<SystemPasskeyAuthenticator>(SystemPasskeyAuthenticator::Settings{origin, 10},
                                                            passkeyStore, prompt, nullptr, nullptr);
    }

    // The optional comes by reference because the callback fills the caller's variable while the
    // event loop turns; a copy would stay empty until the timeout.
    template <typename T, typename E> Result<T, E> await(std::optional<Result<T, E>>& outcome) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(20'000)));
        return *outcome;
    }
    // Hands start a callback to pass on to the service call, then waits for it here, since that
    // callback writes into a local of this function. The Result tests true on success, which lets
    // callers assert it directly.
    template <typename Start> Result<void, AuthError> ceremony(Start start) {
        std::optional<Result<void, AuthError>> outcome;
        start([&](Result<void, AuthError> result) { outcome = std::move(result); });
        return await(outcome);
    }
    // The setup code opens the enrolment window that registerPasskey() needs, so the two steps
    // cannot be swapped. The single queued code serves the registration; the setup step does not
    // prompt.
    void registerFirstPasskey() {
        prompt.answers = {kCode};
        ASSERT_TRUE(ceremony([&](auto done) {
            auth->setup(QString::fromStdString(server.state().setupCode()), &context, done);
        }));
        ASSERT_TRUE(
            ceremony([&](auto done) { auth->registerPasskey(QStringLiteral("Portable"), &context, done); }));
    }
    // Asks for new options on each call, because a challenge is good for one verification. Options
    // that do not decode give a default request instead of ending the test.
    AssertionRequest loginOptions() {
        const auto answer = requestJSON({HTTPMethod::Post,
                                         QStringLiteral("/api/auth/login/options"),
                                         {},
                                         JSONValue(JSONValue::Object{})});
        EXPECT_TRUE(answer.ok());
        return AssertionRequest::fromOptions(*answer.value().find(QStringLiteral("options")))
            .value_or(AssertionRequest{});
    }
    // Signs without AuthService, so the test holds the assertion and can alter or repeat it before
    // it is posted. A failure is reported here and an empty assertion returned.
    PasskeyAssertion sign(SystemPasskeyAuthenticator& with, const AssertionRequest& request) {
        prompt.answers = {kCode};
        std::optional<Result<PasskeyAssertion, PasskeyError>> outcome;
        with.assertion(request, &context, [&](auto result) { outcome = std::move(result); });
        const auto result = await(outcome);
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : PasskeyAssertion{};
    }
    // Posts the assertion exactly as given, so the answer is the server's own verdict on it.
    Result<JSONValue, APIError> postVerify(const PasskeyAssertion& assertion) {
        return requestJSON(
            {HTTPMethod::Post, QStringLiteral("/api/auth/login/verify"), {}, assertion.verifyBody()});
    }

    // Reduces an answer to one string. "accepted" matches none of the expected refusals, so a
    // wrongly accepted assertion shows up as a readable mismatch.
    static QString refusal(const Result<JSONValue, APIError>& answer) {
        return answer.ok() ? QStringLiteral("accepted") : answer.error().message;
    }

    // Holds the key under a name derived from the relying party. Tests copy, restore or remove
    // that entry to stand for another party, a clone or a lost passkey.
    InMemorySecretStore passkeyStore;
    // answers are the codes to give; purposes records why each prompt was shown, in order.
    ScriptedCodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AuthService> auth;
    // Counted by the callback that SetUp() installs on the client.
    int sessionsEnded = 0;
};

TEST_F(PasskeyFlowTest, SetsUpSignsOutSignsInReauthenticatesAndRevokesTheCurrentSession) {
    registerFirstPasskey();
    EXPECT_TRUE(auth->hasSession());
    EXPECT_EQ(prompt.purposes.value(0), PasskeyCodePrompt::Purpose::Create);

    std::optional<bool> signedOut;
    auth->signOut(&context, [&](Result<void, APIError> answer) { signedOut = answer.ok(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedOut.has_value(); }, patience(20'000)));
    EXPECT_TRUE(*signedOut);
    EXPECT_FALSE(auth->hasSession());

    prompt.answers = {kCode};
    ASSERT_TRUE(ceremony([&](auto done) { auth->signIn(&context, done); }));
    EXPECT_TRUE(auth->hasSession());
    // Index 1 makes sign-in the second prompt of the test, so neither the setup step nor the
    // sign-out asked for a code.
    EXPECT_EQ(prompt.purposes.value(1), PasskeyCodePrompt::Purpose::Unlock);

    // Recovery codes need a fresh confirmation: the server answers 403 reauth_required, the client
    // runs the ceremony once and resends.
    prompt.answers = {kCode};
    std::optional<Result<QStringList, APIError>> codes;
    auth->generateRecoveryCodes(&context, [&](auto result) { codes = std::move(result); });
    const auto generated = await(codes);
    ASSERT_TRUE(generated.ok());
    EXPECT_EQ(generated.value().size(), 8);
    // Two requests are the refused one and its resend, with a single verification to confirm them.
    EXPECT_EQ(server.state().requestsTo("/api/auth/recovery-codes").size(), 2u);
    EXPECT_EQ(server.state().requestsTo("/api/auth/reauth/verify").size(), 1u);

    std::optional<Result<QList<DeviceSession>, APIError>> sessions;
    auth->sessions(&context, [&](auto result) { sessions = std::move(result); });
    const auto listed = await(sessions);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value().size(), 1);
    EXPECT_TRUE(listed.value().first().current);

    std::optional<Result<void, APIError>> revoked;
    // With true the current session goes as well, as the next check shows.
    auth->revokeAllSessions(true, &context, [&](auto result) { revoked = std::move(result); });
    ASSERT_TRUE(await(revoked).ok());
    EXPECT_FALSE(auth->hasSession());
    // The session has been dropped twice by now, by the sign-out and by the revocation, yet the
    // callback has run once in total.
    EXPECT_EQ(sessionsEnded, 1);

    std::optional<Result<AuthState, APIError>> state;
    auth->state(&context, [&](auto result) { state = std::move(result); });
    const auto read = await(state);
    ASSERT_TRUE(read.ok());
    // The state can be read without a session: the call succeeds and reports signedIn as false.
    EXPECT_FALSE(read.value().signedIn);
    EXPECT_EQ(read.value().rpId, QStringLiteral("127.0.0.1"));
}

// The account screen's reads and the one rename: the passkeys with the relying party and the
// recovery state, a rename (confirmed by a fresh passkey ceremony when the server asks), an unknown
// id refused, and the security events in the order they happened.
TEST_F(PasskeyFlowTest, ListsAndRenamesThePasskeysAndReadsTheSecurityEvents) {
    registerFirstPasskey();
    // Reads from the server on each call, so the second use sees the stored label and not a copy
    // from before the rename.
    const auto overview = [&] {
        std::optional<Result<PasskeyOverview, APIError>> outcome;
        auth->passkeys(&context, [&](auto result) { outcome = std::move(result); });
        return await(outcome);
    };
    const auto listed = overview();
    ASSERT_TRUE(listed.ok()) << listed.error().message.toStdString();
    ASSERT_EQ(listed->passkeys.size(), 1);
    EXPECT_EQ(listed->passkeys.first().label, QStringLiteral("Portable"));
    EXPECT_EQ(listed->rpId, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(listed->recovery.remaining, 0);
    const QString id = listed->passkeys.first().id;

    const auto rename = [&](const QString& passkey, const QString& label) {
        std::optional<Result<void, APIError>> outcome;
        auth->renamePasskey(passkey, label, &context, [&](auto result) { outcome = std::move(result); });
        return await(outcome);
    };
    prompt.answers = {kCode};
    ASSERT_TRUE(rename(id, QStringLiteral("Bureau « maison »")).ok());
    const auto renamed = overview();
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed->passkeys.first().label, QStringLiteral("Bureau « maison »"));
    const auto patches = server.state().requestsTo("/api/auth/passkeys/" + id.toStdString());
    ASSERT_FALSE(patches.empty());
    // There may be two requests, when the first was refused pending confirmation, so the last one
    // is the one examined.
    EXPECT_EQ(patches.back().method, "PATCH");
    EXPECT_EQ(patches.back().body, R"({"label":"Bureau « maison »"})");

    const auto unknown = rename(QStringLiteral("AAAA"), QStringLiteral("x"));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().httpStatus, 404);
    EXPECT_EQ(unknown.error().message, QStringLiteral("Clé d'accès introuvable."));

    std::optional<Result<QList<AuthEvent>, APIError>> events;
    auth->events(&context, [&](auto result) { events = std::move(result); });
    const auto logged = await(events);
    ASSERT_TRUE(logged.ok()) << logged.error().message.toStdString();
    QStringList names;
    for (const AuthEvent& event : logged.value()) {
        names.append(event.event);
    }
    // Other events may be logged too, so the test fixes only the first one and looks for the
    // registration by name.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.first(), QStringLiteral("setup"));
    EXPECT_TRUE(names.contains(QStringLiteral("passkey_registered")));
    // The first entry has id 1, which shows that the list starts with the oldest event.
    EXPECT_EQ(logged.value().first().id, 1);
}

TEST_F(PasskeyFlowTest, TwoRequestsRefusedTogetherShareOneReauthentication) {
    registerFirstPasskey();
    // One code for two requests: a second ceremony would find none queued.
    prompt.answers = {kCode};
    std::optional<Result<QStringList, APIError>> first, second;
    auth->generateRecoveryCodes(&context, [&](auto result) { first = std::move(result); });
    // Sent before the event loop runs again, so both requests are under way when the refusals
    // arrive.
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
    // The assertion is unchanged and its signature still valid; what fails is the challenge, spent
    // by the first post.
    EXPECT_EQ(refusal(postVerify(good)), QStringLiteral("Défi inconnu, expiré ou déjà utilisé."));

    PasskeyAssertion forged = sign(*authenticator, loginOptions());
    // XOR with 1 flips the lowest bit, so the byte is certain to differ while the signature keeps
    // its length.
    forged.signature[10] = char(forged.signature[10] ^ 0x01);
    EXPECT_EQ(refusal(postVerify(forged)), QStringLiteral("Signature invalide."));

    const auto foreign = makeAuthenticator(QStringLiteral("https://evil.example"));
    // This authenticator uses the same stored key, so the signature itself is good and the claimed
    // origin is the one thing wrong.
    EXPECT_EQ(refusal(postVerify(sign(*foreign, loginOptions()))), QStringLiteral("Origine refusée."));

    // The same key signing for another relying party: the rpId hash gives it away.
    AssertionRequest elsewhere = loginOptions();
    // Keys are looked up by relying party, so the key needs an entry under "localhost" before it
    // can sign for it. write() takes the value first, then the key name.
    ASSERT_TRUE(passkeyStore
                    .write(*passkeyStore.read(PlatformCredential::storeKey(elsewhere.rpId)),
                           PlatformCredential::storeKey(QStringLiteral("localhost")))
                    .ok());
    // The challenge stays the one the server just issued, which leaves the relying party as the
    // sole difference.
    elsewhere.rpId = QStringLiteral("localhost");
    EXPECT_EQ(refusal(postVerify(sign(*authenticator, elsewhere))),
              QStringLiteral("Identifiant de partie de confiance refusé."));
}

TEST_F(PasskeyFlowTest, TheServerRefusesASignCounterThatDoesNotGrow) {
    registerFirstPasskey();
    const QString key = PlatformCredential::storeKey(QStringLiteral("127.0.0.1"));
    // The stored text as it stands before any login, kept so that it can be put back after the
    // counter has moved on.
    const QString before = *passkeyStore.read(key);
    EXPECT_TRUE(postVerify(sign(*authenticator, loginOptions())).ok());
    // A copy of the key taken earlier (a clone) signs with a counter the server has already seen.
    ASSERT_TRUE(passkeyStore.write(before, key).ok());
    // Both signatures start from the same stored state and so carry the same counter; an equal
    // value does not count as growth.
    EXPECT_EQ(refusal(postVerify(sign(*authenticator, loginOptions()))),
              QStringLiteral("Compteur de signature non croissant : clé clonée ?"));
}

// A recovery code is how the owner gets back in once the setup code is spent (an in-memory run
// restarted, a new computer): each has the sign-in field's shape, opens one enrolment window however
// it is typed, then is gone; a new set voids the old one.
TEST_F(PasskeyFlowTest, ARecoveryCodeOpensOneEnrolmentWindowAndIsSpent) {
    registerFirstPasskey();
    // A failed call gives an empty list, which the size check below catches.
    const auto generate = [&] {
        prompt.answers = {kCode};
        std::optional<Result<QStringList, APIError>> outcome;
        auth->generateRecoveryCodes(&context, [&](auto result) { outcome = std::move(result); });
        return await(outcome).valueOr({});
    };
    // A failed read gives -1, which cannot be taken for a real count, not even for zero codes
    // left.
    const auto remaining = [&] {
        std::optional<Result<PasskeyOverview, APIError>> outcome;
        auth->passkeys(&context, [&](auto result) { outcome = std::move(result); });
        const auto overview = await(outcome);
        return overview.ok() ? overview->recovery.remaining : -1;
    };
    // Two sets are drawn because the second voids the first; one code of the first is tried later
    // to prove it.
    const QStringList voided = generate();
    const QStringList codes = generate();
    ASSERT_EQ(codes.size(), 8);
    // Five groups of four joined by hyphens, 24 characters in all, as in ABCD-EFGH-JKLM-NPQR-ST23.
    // The digits 0 and 1 are not allowed.
    const QRegularExpression shape(QStringLiteral("^[A-Z2-9]{4}(-[A-Z2-9]{4}){4}$"));
    for (const QString& code : codes) {
        EXPECT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
    }
    EXPECT_EQ(remaining(), 8);

    const auto setUpWith = [&](const QString& code) {
        return ceremony([&](auto done) { auth->setup(code, &context, done); });
    };
    // ok() has to be tested first, since a successful result has no error to look into. std::get
    // also requires the error to be a PasskeyError and throws on another alternative.
    const auto refusedWith = [&](const QString& code) {
        const auto setup = setUpWith(code);
        return !setup.ok() && std::get<PasskeyError>(setup.error()).code == PasskeyError::Code::Refused;
    };
    // The answer itself is ignored; the wait is on the session being gone, so that the attempts
    // below run signed out.
    auth->signOut(&context, [](Result<void, APIError>) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !auth->hasSession(); }, patience(20'000)));
    // registerFirstPasskey() has already spent the setup code, so it opens no second window.
    EXPECT_TRUE(refusedWith(QString::fromStdString(server.state().setupCode())));
    EXPECT_TRUE(refusedWith(voided.first()));
    // The run restarted in memory: this computer's passkey is gone. The code typed in lower case
    // without its hyphens, as the sign-in field allows.
    passkeyStore.remove(PlatformCredential::storeKey(QStringLiteral("127.0.0.1")));
    // Taken from the middle of the set: the codes need not be used in order.
    ASSERT_TRUE(setUpWith(codes[3].toLower().remove(u'-')));
    prompt.answers = {kCode};
    ASSERT_TRUE(ceremony([&](auto done) { auth->registerPasskey(QStringLiteral("Autre"), &context, done); }));
    EXPECT_TRUE(auth->hasSession());
    // Eight codes less the one just used.
    EXPECT_EQ(remaining(), 7);
    EXPECT_TRUE(refusedWith(codes[3]));
    // The refused attempt cost nothing: the count is still seven.
    EXPECT_EQ(remaining(), 7);
}

TEST_F(PasskeyFlowTest, AWrongSetupCodeOpensNoEnrolmentWindow) {
    // No passkey is registered beforehand, so the window can have been opened by nothing else.
    const auto setup = ceremony([&](auto done) { auth->setup(QStringLiteral("00000000"), &context, done); });
    ASSERT_FALSE(setup.ok());
    EXPECT_EQ(std::get<PasskeyError>(setup.error()).code, PasskeyError::Code::Refused);
    const auto registration =
        ceremony([&](auto done) { auth->registerPasskey(std::nullopt, &context, done); });
    // The registration fails for want of a window, not for want of a code, although none was
    // queued.
    ASSERT_FALSE(registration.ok());
    EXPECT_EQ(std::get<PasskeyError>(registration.error()).code, PasskeyError::Code::NoSetupWindow);
}

} // namespace
} // namespace parlane::test
