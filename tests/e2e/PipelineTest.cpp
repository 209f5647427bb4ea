// The request pipeline over the real transport, against the devserver: what arrives on the wire,
// cookies, and every scripted fault mapped to the right APIError.
#include "DevServerFixture.h"
#include <QUrl>

#include "api/PathSegment.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;

namespace {

// Sends requests with the real client and compares both ends: the result the caller gets and the
// request the devserver recorded. Faults are scripted per path just before the request that should
// meet them, and each one is used up by that request. Most cases call signIn() first, because the
// conversation routes answer 401 without a session. Where a case needs a second origin or a closed
// port, it starts a DevServer of its own.
class Pipeline : public DevServerFixture {};

std::string header(const devserver::RecordedRequest& request, const char* name) {
    return request.header(name).value_or("<none>");
}

} // namespace

TEST_F(Pipeline, SignsInAndSendsTheSessionCookieWithTheFixedHeaders) {
    signIn();
    EXPECT_TRUE(client->hasSession());
    // Two Set-Cookie headers arrive joined by Qt; both cookies are kept.
    EXPECT_TRUE(client->cookies().cookieHeader()->contains(u"pln_ceremony=done"));
    // The devserver listens on a non-default port: the stored cookie is keyed by host and port.
    const QString account = QStringLiteral("session@127.0.0.1-") +
                            QString::number(QUrl(QString::fromStdString(server.baseUrl())).port());
    // The cookie name with its equals sign is 19 characters long; the value after it is left out
    // of the comparison.
    EXPECT_EQ(store.read(account)->left(19), u"__Host-pln_session=");

    const auto list = requestJSON({HTTPMethod::Get, QStringLiteral("/api/conversations")});
    ASSERT_TRUE(list.ok()) << list.error().message.toStdString();
    // Without a limit the devserver answers its default page of its seeded conversations.
    EXPECT_EQ((*list)[u"conversations"_qs]->arrayValue()->size(), devserver::DevConversations::defaultLimit);

    const auto requests = server.state().requests();
    // Exactly the sign-in and the list, in that order; both are read by index below.
    ASSERT_EQ(requests.size(), 2u);
    const auto& signInRequest = requests[0];
    EXPECT_EQ(signInRequest.method, "POST");
    // The POST names its origin, whereas the GET further down sends neither an origin nor a
    // content type.
    EXPECT_EQ(header(signInRequest, "origin"), server.baseUrl());
    EXPECT_EQ(header(signInRequest, "content-type"), "application/json");
    EXPECT_EQ(signInRequest.body, "{}");
    EXPECT_EQ(header(signInRequest, "cookie"), "<none>");

    const auto& listRequest = requests[1];
    EXPECT_EQ(header(listRequest, "accept"), "application/json");
    EXPECT_EQ(header(listRequest, "accept-language"), "fr-CA,fr;q=0.9,en;q=0.8");
    EXPECT_EQ(header(listRequest, "user-agent"), APIClient::defaultUserAgent().toStdString());
    EXPECT_EQ(header(listRequest, "origin"), "<none>");
    EXPECT_EQ(header(listRequest, "content-type"), "<none>");
    EXPECT_TRUE(header(listRequest, "cookie").find("__Host-pln_session=") != std::string::npos);
    EXPECT_TRUE(header(listRequest, "cookie").find("pln_ceremony=done") != std::string::npos);
}

TEST_F(Pipeline, PathSegmentsAndQueryValuesArriveEncoded) {
    signIn();
    // The slashes must be escaped, or "/../" would act as a step up in the path instead of as part
    // of the id.
    const QString id = *PathSegment::encode(QStringLiteral("a b/../c+d"));
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/conversations/") + id};
    // Three things happen on the way out: the entry without a value is dropped, "a" is sent before
    // "q", and reserved characters are escaped. The plus becomes %2B because a bare one may be
    // read as a space, and é becomes its two UTF-8 bytes, %C3%A9.
    request.query = {{"q", "1+1=2 & café"}, {"empty", std::nullopt}, {"a", "x"}};
    const auto result = send(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), APIError::server(404, QStringLiteral("Conversation introuvable."),
                                               QStringLiteral("not_found")));
    const auto recorded = server.state().requests().back();
    EXPECT_EQ(recorded.path, "/api/conversations/a%20b%2F..%2Fc%2Bd");
    EXPECT_EQ(recorded.query, "a=x&q=1%2B1%3D2%20%26%20caf%C3%A9");
}

TEST_F(Pipeline, ScriptedFaultsMapToAPIErrors) {
    using devserver::Fault;
    APIError limited{APIError::Kind::RateLimited, QStringLiteral("Trop de tentatives. Réessaie plus tard."),
                     QStringLiteral("rate_limited")};
    // The fault is scripted with the text "7" and the client reports it as the number 7.
    limited.retryAfter = 7;
    struct Case {
        const char* name;
        Fault fault;
        APIError expected;
    };
    const Case cases[] = {
        {"reauth", Fault::reauthRequired(),
         APIError{APIError::Kind::ReauthRequired, QStringLiteral("Confirmation requise."),
                  QStringLiteral("reauth_required")}},
        {"rate limited", Fault::rateLimited("7"), limited},
        {"server error", Fault::serverError(503, "req-42"),
         APIError::server(503, QStringLiteral("Erreur interne."), QStringLiteral("internal"),
                          QStringLiteral("req-42"))},
        {"not json", Fault::notJSON(), APIError::unreadable()},
    };
    signIn();
    for (const Case& c : cases) {
        // Scripted inside the loop, because a fault answers one request and is then gone.
        server.state().script("/api/conversations", c.fault);
        const auto result = requestJSON({HTTPMethod::Get, QStringLiteral("/api/conversations")});
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error(), c.expected) << c.name << ": " << result.error().message.toStdString();
    }
    // None of these errors ends the session, not even the request for renewed confirmation; a
    // locked session does, as the next test shows.
    EXPECT_TRUE(client->hasSession());
}

TEST_F(Pipeline, LockedSessionEmptiesTheJarAndEndsTheSession) {
    signIn();
    int ended = 0;
    client->setOnSessionEnded([&] { ++ended; });
    server.state().script("/api/conversations", devserver::Fault::locked());
    const auto result = requestJSON({HTTPMethod::Get, QStringLiteral("/api/conversations")});
    EXPECT_EQ(result.error().kind, APIError::Kind::Locked);
    EXPECT_FALSE(client->hasSession());
    // The stored copy of the cookie has to go too, not just the one in memory.
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(ended, 1);
    // Without the cookie the server now refuses with an ordinary 401.
    EXPECT_EQ(requestJSON({HTTPMethod::Get, QStringLiteral("/api/conversations")}).error().status(), 401);
}

TEST_F(Pipeline, CrossOriginRedirectIsRefusedAndTheCookieStaysHome) {
    // Same kind of server on another port, which is enough to make it a different origin.
    devserver::DevServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    signIn();
    server.state().script("/api/conversations",
                          devserver::Fault::redirect(elsewhere.baseUrl() + "/api/conversations"));
    const auto result = requestJSON({HTTPMethod::Get, QStringLiteral("/api/conversations")});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isNetwork());
    // Nothing at all arrived there, so the session cookie cannot have been sent along.
    EXPECT_TRUE(elsewhere.state().requests().empty());
    // The client goes before the transport it sends through, and both are gone before the second
    // server stops.
    client.reset();
    transport.reset();
    elsewhere.stop();
}

TEST_F(Pipeline, SameOriginRedirectIsFollowed) {
    signIn();
    // The target is an absolute address with the server's own base, so the redirect stays within
    // the origin and the list comes back as if asked for directly.
    server.state().script("/api/dev/old",
                          devserver::Fault::redirect(server.baseUrl() + "/api/conversations"));
    const auto result = requestJSON({HTTPMethod::Get, QStringLiteral("/api/dev/old")});
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_TRUE((*result)[u"conversations"_qs].has_value());
}

TEST_F(Pipeline, AStalledServerTimesOut) {
    signIn();
    server.state().script("/api/conversations", devserver::Fault::hang());
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/conversations")};
    // The scripted fault leaves the request unanswered, so this timer is what ends it; one second
    // keeps the test short.
    request.timeoutSeconds = 1;
    const auto result = requestJSON(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(
        result.error(),
        APIError::network(false, QStringLiteral("Réseau indisponible : la requête n'a pas abouti.")));
}

TEST_F(Pipeline, RefusedConnectionIsANetworkError) {
    devserver::DevServer closed;
    ASSERT_TRUE(closed.start());
    const QString address = QString::fromStdString(closed.baseUrl());
    // Starting and stopping a server yields an address that was valid a moment ago and on which
    // nothing listens any more.
    closed.stop();
    // Declared before the client that uses it, so that it is destroyed after it.
    URLSessionTransport otherTransport(60);
    APIClient other(*ServerConfiguration::fromText(address), otherTransport, store, QStringLiteral("t"));
    std::optional<Result<HTTPExchange, APIError>> outcome;
    other.send({HTTPMethod::Get, QStringLiteral("/api/health")}, &context,
               [&](auto result) { outcome = std::move(result); });
    const auto result = wait(outcome);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, APIError::Kind::Network);
    EXPECT_EQ(result.error().code, QStringLiteral("network"));
}

TEST_F(Pipeline, AbortingStopsTheExchangeWithoutCallback) {
    signIn();
    server.state().script("/api/conversations", devserver::Fault::hang());
    bool called = false;
    Call call = client->send({HTTPMethod::Get, QStringLiteral("/api/conversations")}, &context,
                             [&](auto) { called = true; });
    // Waits until the server has recorded the request, so that the abort hits an exchange under
    // way and not one still to be sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo("/api/conversations").size() == 1; },
                                patience(5000)));
    // A QPointer turns null when its object is destroyed, so it shows the end of the operation
    // without keeping it alive.
    const QPointer<Operation> operation = call.operation();
    call.abort();
    // Gone once the event loop has passed everything queued before the abort.
    ASSERT_TRUE(QTest::qWaitFor([&] { return operation.isNull(); }, patience(20'000)));
    // Checked after the operation is gone, when a late callback would already have set the flag.
    EXPECT_FALSE(called);
}
