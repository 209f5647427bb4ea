// The authentication service over a scripted transport and a scripted authenticator: the ceremony
// steps, the failure mapping, the relying-party rule and the account calls.
#include "FakeTransport.h"

#include "api/AuthService.h"
#include "api/InMemorySecretStore.h"
#include "api/RelyingParty.h"
#include "support/APIPrinters.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// Plays the device's part in the ceremonies: it answers at once with fixed values, or with a
// chosen failure. The fixture below puts it beside a scripted transport and an in-memory store, so
// that AuthService and APIClient run for real between them. A test fills the transport's script,
// starts a call, turns the event loop until the callback has run, then looks at the recorded
// requests, the cookies and the count of ended sessions.
class FixedAuthenticator final : public PasskeyAuthenticator {
public:
    // Lets a test tell whether a sign-in got as far as the authenticator or stopped before it.
    int assertions = 0;
    // Affects assertions only; a registration succeeds whatever is set here.
    std::optional<PasskeyError> failure;

    Call assertion(const AssertionRequest&, QObject* context, Done<PasskeyAssertion> done) override {
        ++assertions;
        auto* pending = new Pending<PasskeyAssertion, PasskeyError>(context, std::move(done));
        if (failure) {
            pending->deliver(*failure);
        } else {
            // These short texts come back base64url-encoded in the verify request: "id" as aWQ,
            // "{}" as e30, "ad" as YWQ and "sig" as c2ln. The empty optional adds no key to that
            // body.
            pending->deliver(PasskeyAssertion{"id", "{}", "ad", "sig", std::nullopt, "platform"});
        }
        return Call(pending);
    }
    Call registration(const RegistrationRequest&, QObject* context, Done<PasskeyRegistration> done) override {
        auto* pending = new Pending<PasskeyRegistration, PasskeyError>(context, std::move(done));
        pending->deliver(PasskeyRegistration{"id", "{}", "att", {}, "platform"});
        return Call(pending);
    }
};

// The relying party equals the host the client is configured for, so these options pass the domain
// check. They sit inside "options", where the service looks for them.
const QByteArray kLoginOptions = R"({"options":{"rpId":"chat.example.com","challenge":"AQID"}})";

// The order of the members matters: the transport and the store must exist before the client built
// on them, and the client and the authenticator before the service. Destruction runs the other way
// round, so the service goes first.
class AuthServiceTest : public ::testing::Test {
protected:
    FakeTransport transport;
    InMemorySecretStore store;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("https://chat.example.com")), transport,
                     store, QStringLiteral("Parlane/test")};
    FixedAuthenticator authenticator;
    // Held by pointer so that a test can release the service while the client lives on.
    std::unique_ptr<AuthService> auth = std::make_unique<AuthService>(client, authenticator);
    QObject context;
    int sessionsEnded = 0;

    void SetUp() override {
        // Counts the notices, so a test can tell one end of session from none or from two.
        client.setOnSessionEnded([this] { ++sessionsEnded; });
    }

    // Turns the event loop until the callback has filled the optional, which is taken by reference
    // because it is still empty when the wait begins. The optional stays filled afterwards: to use
    // it for a second call, reset it first, or the wait ends at once with the old result.
    template <typename T, typename E> Result<T, E> await(std::optional<Result<T, E>>& outcome) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
        return *outcome;
    }
    Result<void, AuthError> signIn() {
        std::optional<Result<void, AuthError>> outcome;
        // The callback writes to a local variable, so the wait has to finish before this function
        // returns.
        auth->signIn(&context, [&](auto result) { outcome = std::move(result); });
        return await(outcome);
    }
    // A success or an APIError becomes a recognisable placeholder error. The comparison in the
    // test then fails with a readable text, where a bare std::get on the wrong alternative would
    // throw.
    static PasskeyError passkeyError(const Result<void, AuthError>& result) {
        return result.ok() || !std::holds_alternative<PasskeyError>(result.error())
                   ? PasskeyError{PasskeyError::Code::Unsupported, QStringLiteral("<not a passkey error>")}
                   : std::get<PasskeyError>(result.error());
    }
};

TEST_F(AuthServiceTest, SignInNeedsTheCookieOfThisVerifyAndNotAStaleOne) {
    // With this cookie still in the jar, a verify answer that sets no cookie would look like a
    // successful sign-in.
    client.cookies().ingest(QStringLiteral("pln_session=stale"));
    // The verify step answers 200 but sends no Set-Cookie, and the status alone must not count as
    // a session.
    transport.script = {answer(200, kLoginOptions), answer(200, "{}")};
    EXPECT_EQ(passkeyError(signIn()),
              PasskeyError::refused(QStringLiteral("Le serveur n'a pas ouvert de session.")));
    EXPECT_FALSE(transport.requests.at(0).header("cookie").has_value()) << "the stale cookie was not dropped";

    // The transport's record of requests is not emptied between the two attempts: 0 and 1 belong
    // to the first, 2 and 3 to the second, which is why the verify body is read at index 3.
    transport.script = {answer(200, kLoginOptions),
                        answer(200, "{}", {{"set-cookie", "pln_session=new; Path=/"}})};
    EXPECT_TRUE(signIn().ok());
    EXPECT_TRUE(auth->hasSession());
    // The binary values are base64url without padding, the same id serves as "id" and "rawId", and
    // the keys are in sorted order.
    EXPECT_EQ(
        transport.requests.at(3).body,
        R"({"response":{"authenticatorAttachment":"platform","clientExtensionResults":{},"id":"aWQ","rawId":"aWQ",)"
        R"("response":{"authenticatorData":"YWQ","clientDataJSON":"e30","signature":"c2ln"},"type":"public-key"}})");
}

TEST_F(AuthServiceTest, CeremonyStepsFailWithTheirOwnMessages) {
    struct Case {
        const char* name;
        std::deque<ScriptedAnswer> script;
        PasskeyError expected;
    };
    // A domain unrelated to chat.example.com. The next one, "com", is a real ending of the host
    // but a public suffix, so it must be refused as well.
    const QByteArray foreign = R"({"options":{"rpId":"example.org","challenge":"AQID"}})";
    const QByteArray suffix = R"({"options":{"rpId":"com","challenge":"AQID"}})";
    const Case cases[] = {
        {"options at the top level",
         {answer(200, R"({"rpId":"chat.example.com","challenge":"AQID"})")},
         PasskeyError::refused(QStringLiteral("Options de connexion illisibles."))},
        {"foreign relying party",
         {answer(200, foreign)},
         PasskeyError::config(
             QStringLiteral("Le serveur demande une clé d'accès pour un domaine qui n'est pas le sien."))},
        {"public suffix as relying party",
         {answer(200, suffix)},
         PasskeyError::config(
             QStringLiteral("Le serveur demande une clé d'accès pour un domaine qui n'est pas le sien."))},
        {"empty verify answer",
         {answer(200, kLoginOptions), answer(200, "")},
         PasskeyError::refused(QStringLiteral("Réponse illisible du serveur."))},
    };
    for (const Case& c : cases) {
        // Replaces the whole script, so an answer left unused by one case cannot reach the next.
        transport.script = c.script;
        const int before = authenticator.assertions;
        EXPECT_EQ(passkeyError(signIn()), c.expected) << c.name;
        // A single scripted answer means the case must fail on the options, before the
        // authenticator is asked. The case with two answers gets past it and fails on the empty
        // verify body.
        if (c.script.size() == 1) {
            EXPECT_EQ(authenticator.assertions, before) << c.name << ": the authenticator must not run";
        }
    }
}

// Calls the mapping directly, without a client or an event loop. Its result can hold either a
// PasskeyError or the original APIError, and only the reauthentication case keeps the latter.
TEST(AuthServiceMapping, CeremonyFailuresBecomePasskeyErrorsExceptReauthentication) {
    struct Case {
        const char* name;
        APIError error;
        QString path;
        AuthError expected;
    };
    const APIError reauth{APIError::Kind::ReauthRequired, QStringLiteral("Confirme"),
                          QStringLiteral("reauth_required")};
    // Neither the server's "slow down" nor the 30 seconds survive the mapping: the expected error
    // has a fixed text.
    APIError limited{APIError::Kind::RateLimited, QStringLiteral("slow down")};
    limited.retryAfter = 30;
    // The path changes the meaning of a 401. The same "Fermé" becomes NoSetupWindow on the
    // register options and a plain refusal on the login options.
    const QString registerOptions = QStringLiteral("/api/auth/register/options");
    const QString loginOptions = QStringLiteral("/api/auth/login/options");
    // A locked error also counts as a 401, so on the register options it gives NoSetupWindow with
    // its own text, "Session terminée". A 403 on that path does not: it stays a refusal.
    const Case cases[] = {
        {"network", APIError::network(true, QStringLiteral("x")), loginOptions,
         PasskeyError{PasskeyError::Code::Network,
                      QStringLiteral("Réseau indisponible. Vérifie ta connexion et réessaie.")}},
        {"rate limited", limited, loginOptions,
         PasskeyError{PasskeyError::Code::RateLimited,
                      QStringLiteral("Trop de tentatives. Réessaie dans quelques minutes.")}},
        {"reauth passes unchanged", reauth, loginOptions, reauth},
        {"bad origin", APIError::server(400, QStringLiteral("no"), QStringLiteral("bad_origin")),
         loginOptions,
         PasskeyError::config(QStringLiteral(
             "Cette application n'est pas une origine autorisée par le serveur (AUTH_ORIGINS)."))},
        {"401 on register options", APIError::server(401, QStringLiteral("Fermé")), registerOptions,
         PasskeyError{PasskeyError::Code::NoSetupWindow, QStringLiteral("Fermé")}},
        {"locked on register options", APIError::locked(std::nullopt), registerOptions,
         PasskeyError{PasskeyError::Code::NoSetupWindow, QStringLiteral("Session terminée")}},
        {"401 on login options", APIError::server(401, QStringLiteral("Fermé")), loginOptions,
         PasskeyError::refused(QStringLiteral("Fermé"))},
        {"403 on register options", APIError::server(403, QStringLiteral("Non")), registerOptions,
         PasskeyError::refused(QStringLiteral("Non"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AuthService::mapCeremonyError(c.error, c.path), c.expected) << c.name;
    }
}

TEST(RelyingPartyRule, AcceptsTheHostAndItsRegistrableParentsOnly) {
    struct Case {
        const char* rpId;
        const char* host;
        bool accepted;
    };
    // A parent domain must match at a dot: "ample.com" ends the host's text but not one of its
    // labels. It must also be more than a public suffix, so "co.uk" fails where "example.co.uk"
    // passes. An IP address has no parents, so "0.0.1" is refused for 127.0.0.1. Letter case does
    // not matter, but an empty id or a leading dot is refused.
    const Case cases[] = {
        {"chat.example.com", "chat.example.com", true},
        {"example.com", "chat.example.com", true},
        {"EXAMPLE.com", "chat.example.com", true},
        {"com", "chat.example.com", false},
        {"co.uk", "chat.example.co.uk", false},
        {"example.co.uk", "chat.example.co.uk", true},
        {"ample.com", "chat.example.com", false},
        {"other.com", "chat.example.com", false},
        {"sub.chat.example.com", "chat.example.com", false},
        {"127.0.0.1", "127.0.0.1", true},
        {"0.0.1", "127.0.0.1", false},
        {"", "chat.example.com", false},
        {".example.com", "chat.example.com", false},
        {"localhost", "127.0.0.1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelyingParty::isAcceptable(QString::fromLatin1(c.rpId), QString::fromLatin1(c.host)),
                  c.accepted)
            << c.rpId << " for " << c.host;
    }
}

// An id holding a slash or a space must not add segments to the URL: "a/b c" travels as a%2Fb%20c.
TEST_F(AuthServiceTest, IdsAreAlwaysEncodedAsOnePathSegment) {
    transport.script = {answer(200, "{}"), answer(200, "{}")};
    std::optional<Result<bool, APIError>> deleted, revoked;
    // Both calls start before either is awaited. The two scripted answers are the same, so only
    // the order of the requests matters below.
    auth->deletePasskey(QStringLiteral("a/b c"), &context, [&](auto r) { deleted = std::move(r); });
    auth->revokeSession(QStringLiteral("s/1 x"), &context, [&](auto r) { revoked = std::move(r); });
    ASSERT_TRUE(await(deleted).ok());
    ASSERT_TRUE(await(revoked).ok());
    EXPECT_EQ(transport.requests.at(0).url.toEncoded(),
              "https://chat.example.com/api/auth/passkeys/a%2Fb%20c");
    EXPECT_EQ(transport.requests.at(1).url.toEncoded(),
              "https://chat.example.com/api/auth/sessions/s%2F1%20x");

    std::optional<Result<bool, APIError>> refused;
    // Encoding leaves ".." unchanged, so the service refuses it. The callback still runs, with an
    // error, and the number of requests stays at two.
    auth->revokeSession(QStringLiteral(".."), &context, [&](auto r) { refused = std::move(r); });
    EXPECT_FALSE(await(refused).ok());
    EXPECT_EQ(transport.requests.size(), 2) << "an unusable id is never sent";
}

// Deleting a passkey can also end the current session. The server says so in "signedOut", and the
// client then drops its cookie and gives notice once.
TEST_F(AuthServiceTest, ASessionClosedByTheServerEndsLocallyAndSaysSo) {
    struct Case {
        QByteArray body;
        bool signedOut;
    };
    // Only the JSON boolean true counts. The text "true" is treated like a missing member, and the
    // session stays.
    const Case cases[] = {{"{}", false}, {R"({"signedOut":"true"})", false}, {R"({"signedOut":true})", true}};
    for (const Case& c : cases) {
        // Sets up a session and a zero count afresh for each case, so that none depends on how the
        // one before it ended.
        client.cookies().ingest(QStringLiteral("pln_session=s1"));
        sessionsEnded = 0;
        transport.script = {answer(200, c.body)};
        std::optional<Result<bool, APIError>> outcome;
        auth->deletePasskey(QStringLiteral("p1"), &context, [&](auto r) { outcome = std::move(r); });
        const auto result = await(outcome);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.signedOut) << c.body.constData();
        EXPECT_EQ(auth->hasSession(), !c.signedOut);
        EXPECT_EQ(sessionsEnded, c.signedOut ? 1 : 0);
    }
}

// The cookie may go only once the server has agreed. After a 500 it is still valid there, and
// dropping it would leave an open session that this client could no longer close.
TEST_F(AuthServiceTest, RevokingEverySessionKeepsTheCookieWhenTheServerRefuses) {
    client.cookies().ingest(QStringLiteral("pln_session=s1"));
    transport.script = {answer(500, R"({"error":"boom"})")};
    std::optional<Result<void, APIError>> outcome;
    auth->revokeAllSessions(true, &context, [&](auto r) { outcome = std::move(r); });
    EXPECT_FALSE(await(outcome).ok());
    EXPECT_TRUE(auth->hasSession());
    EXPECT_EQ(transport.requests.at(0).body, R"({"includeCurrent":true})");

    // This time the server agrees, but the current session was left out of the request, so the
    // cookie stays and no end of session is announced.
    transport.script = {answer(200, "")};
    // Without this the next wait would return at once with the failure of the first call.
    outcome.reset();
    auth->revokeAllSessions(false, &context, [&](auto r) { outcome = std::move(r); });
    EXPECT_TRUE(await(outcome).ok());
    EXPECT_TRUE(auth->hasSession());
    EXPECT_EQ(sessionsEnded, 0);
}

// Entries that are not text are dropped one by one, so ["a",1,"b"] gives a and b. A null list
// gives an empty result, not an error.
TEST_F(AuthServiceTest, RecoveryCodesKeepOnlyTheirTexts) {
    transport.script = {answer(200, R"({"codes":["a",1,"b"]})"), answer(200, R"({"codes":null})")};
    std::optional<Result<QStringList, APIError>> first, second;
    auth->generateRecoveryCodes(&context, [&](auto r) { first = std::move(r); });
    EXPECT_EQ(await(first).value(), (QStringList{"a", "b"}));
    auth->generateRecoveryCodes(&context, [&](auto r) { second = std::move(r); });
    EXPECT_TRUE(await(second).value().isEmpty());
}

TEST_F(AuthServiceTest, SignOutForgetsTheCookieEvenWhenTheServerIsUnreachable) {
    client.cookies().ingest(QStringLiteral("pln_session=s1"));
    // The connection fails before any answer, so nothing from the server can have cleared the
    // cookie.
    transport.script = {failure(TransportError::Code::CannotConnect)};
    std::optional<Result<void, APIError>> answer;
    auth->signOut(&context, [&](Result<void, APIError> result) { answer = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, patience()));
    // The server was not told: the caller learns it, and the session is forgotten here all the same.
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error().kind, APIError::Kind::Network);
    EXPECT_FALSE(auth->hasSession());
    // The stored copy must go as well, or the next restore would bring the session back.
    EXPECT_FALSE(store.read(client.cookies().storeKey()).has_value());
}

// Follows the whole chain: the 403 asks for a reauthentication, the service fetches login options,
// the authenticator fails, and that failure reaches the callback of the first request, packed in
// an APIError. PasskeyError::fromAPIError unpacks it again, so the caller can tell a cancelled
// check from a server error.
TEST_F(AuthServiceTest, ACeremonyFailureOfTheReauthenticationReachesTheRefusedRequest) {
    authenticator.failure = PasskeyError::cancelled(QStringLiteral("Vérification annulée."));
    const QByteArray reauth = R"({"error":"Confirme","code":"reauth_required"})";
    transport.script = {answer(403, reauth),
                        answer(200, R"({"options":{"rpId":"chat.example.com","challenge":"AQ"}})")};
    std::optional<Result<QStringList, APIError>> outcome;
    auth->generateRecoveryCodes(&context, [&](auto r) { outcome = std::move(r); });
    const auto result = await(outcome);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(PasskeyError::fromAPIError(result.error()), authenticator.failure);
}

TEST_F(AuthServiceTest, TheHookOfAReleasedServiceLetsTheClientResendOnce) {
    // The client outlives the service whose hook it was using for reauthentication, and that hook
    // must not touch the service any more.
    auth.reset();
    transport.script = {answer(403, R"({"code":"reauth_required"})"), answer(200, R"({"codes":["x"]})")};
    std::optional<Result<JSONValue, APIError>> outcome;
    // Goes through the client directly, since the service is gone. Two requests in all means the
    // refused one was simply sent again, with no fetch of login options in between.
    client.requestJSON({HTTPMethod::Post, QStringLiteral("/api/auth/recovery-codes")}, &context,
                       [&](auto r) { outcome = std::move(r); });
    EXPECT_TRUE(await(outcome).ok());
    EXPECT_EQ(transport.requests.size(), 2);
}

} // namespace
