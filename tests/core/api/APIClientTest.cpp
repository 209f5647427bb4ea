// The request pipeline over a fake transport: what is sent, what is stored, how answers map.
#include "FakeTransport.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/PathSegment.h"
#include "support/APIPrinters.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// Drives the API client over a scripted transport: a test queues answers in the script, sends
// requests, and inspects what the transport recorded and what the client kept. Answers are taken
// from the script in order, one per request sent, so a retry uses up a second one. Outcomes come
// through the event loop, and sendAndWait() turns that into a plain return value; tests that must
// act while a request is pending call send() themselves. Cookies live in the client and are
// mirrored in an in-memory store, which lets session changes be checked from both sides.
class APIClientTest : public ::testing::Test {
protected:
    FakeTransport transport;
    InMemorySecretStore store;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("https://chat.example.com")), transport,
                     store, QStringLiteral("Parlane/test")};
    // Owner of the callbacks: a callback is dropped when its context dies. Declared last, it is
    // destroyed before the client.
    QObject context;

    // Runs `request` and waits for its outcome.
    Result<HTTPExchange, APIError> sendAndWait(const APIRequest& request) {
        // Empty until the callback has run, which keeps "no answer yet" apart from a failure.
        std::optional<Result<HTTPExchange, APIError>> outcome;
        client.send(request, &context,
                    [&](Result<HTTPExchange, APIError> result) { outcome = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
        // After a timeout the expectation above has already failed; the stand-by error avoids
        // reading an empty optional.
        return outcome.value_or(Result<HTTPExchange, APIError>(APIError::cancelled()));
    }
};

// A typed answer: a strict list of names.
struct Names {
    QStringList names;
    // Turns a JSON value into names, or into an error when it is not a list of texts. The client
    // calls it with the value found under the requested key.
    static Result<Names> decode(const JSONValue& value) {
        // The decoder reads members of an object, so the bare value is wrapped under a throwaway
        // key to reuse its string list check.
        if (const auto list =
                KeyedDecoder(JSONValue(JSONValue::Object{{"l", value}})).stringList(QStringLiteral("l"))) {
            return Names{*list};
        }
        return Error{QStringLiteral("not a list of texts")};
    }
};

QByteArray header(const HTTPRequest& request, const char* name) {
    return request.header(name).value_or("<none>");
}

} // namespace

TEST_F(APIClientTest, GetCarriesNoBodyAndDeleteCarriesAnEmptyObject) {
    // Set before sending, so that the request has a session cookie to carry.
    client.cookies().ingest(QStringLiteral("pln_session=s1"));
    transport.script = {answer(200, "{}"), answer(204)};
    ASSERT_TRUE(sendAndWait({HTTPMethod::Get, QStringLiteral("/api/conversations")}).ok());
    ASSERT_TRUE(sendAndWait({HTTPMethod::Delete, QStringLiteral("/api/conversations/c1")}).ok());

    // The references are taken after both sends, as a later request could move the recorded ones
    // in memory.
    const HTTPRequest& get = transport.requests[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.url.toEncoded(), "https://chat.example.com/api/conversations");
    EXPECT_EQ(header(get, "content-type"), "<none>");
    EXPECT_EQ(header(get, "origin"), "<none>");
    EXPECT_TRUE(get.body.isEmpty());
    EXPECT_EQ(header(get, "accept"), "application/json");
    EXPECT_EQ(header(get, "user-agent"), "Parlane/test");
    EXPECT_EQ(header(get, "cookie"), "pln_session=s1");
    // No timeout was set on the request, so this is the default of 60 seconds, in milliseconds.
    EXPECT_EQ(get.timeoutMs, 60'000);

    const HTTPRequest& remove = transport.requests[1];
    EXPECT_EQ(remove.method, "DELETE");
    EXPECT_EQ(header(remove, "content-type"), "application/json");
    // A DELETE without a body of its own still sends an empty object, and with it the content type
    // and origin that the GET leaves out.
    EXPECT_EQ(remove.body, "{}");
    EXPECT_EQ(header(remove, "origin"), "https://chat.example.com");
}

TEST_F(APIClientTest, BuildsSortedFullyEncodedQueries) {
    struct Case {
        QueryItems query;
        const char* url;
    };
    // An item without a value is dropped, and if none is left there is no question mark either,
    // while an empty text stays as "a=". Keys are sorted, so b then a gives "?a=&b=1". A plus
    // becomes %2B and a space %20, so the two cannot be confused; é takes two escapes, one for
    // each UTF-8 byte.
    const Case cases[] = {
        {{{"limit", "50"}, {"q", std::nullopt}, {"project", "p1"}},
         "https://chat.example.com/api/x?limit=50&project=p1"},
        {{{"q", std::nullopt}}, "https://chat.example.com/api/x"},
        {{{"q", "a+b c&d=é/?"}}, "https://chat.example.com/api/x?q=a%2Bb%20c%26d%3D%C3%A9%2F%3F"},
        {{{"b", "1"}, {"a", ""}}, "https://chat.example.com/api/x?a=&b=1"},
    };
    for (const Case& c : cases) {
        // makeRequest() builds without sending, so no answer needs to be scripted.
        const auto built =
            client.makeRequest(HTTPMethod::Get, QStringLiteral("/api/x"), c.query, "*/*", std::nullopt);
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(built->http.url.toEncoded(), QByteArray(c.url));
    }
}

TEST_F(APIClientTest, PathSegmentsAreEncodedAndDotSegmentsRefused) {
    struct Case {
        const char* id;
        const char* encoded; // nullptr: refused
    };
    // A percent sign is itself escaped, so the id "%2F" becomes "%252F" and is not taken for a
    // slash. One or two dots are refused because URL handling reads them as steps in the path;
    // three dots are an ordinary name. An empty id is refused too.
    const Case cases[] = {
        {"conv_abc-1.2~x", "conv_abc-1.2~x"},
        {"a/b", "a%2Fb"},
        {"a?b#c", "a%3Fb%23c"},
        {"a b+c", "a%20b%2Bc"},
        {"%2F", "%252F"},
        {"é", "%C3%A9"},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        const auto encoded = PathSegment::encode(QString::fromUtf8(c.id));
        if (c.encoded == nullptr) {
            ASSERT_FALSE(encoded.ok()) << c.id;
            EXPECT_EQ(encoded.error().code, QStringLiteral("invalid_request"));
            continue;
        }
        ASSERT_TRUE(encoded.ok()) << c.id;
        EXPECT_EQ(*encoded, QString::fromUtf8(c.encoded));
        // The encoded segment survives URL building unchanged.
        const auto built = client.makeRequest(HTTPMethod::Get, QStringLiteral("/api/c/") + *encoded, {},
                                              "*/*", std::nullopt);
        EXPECT_EQ(built->http.url.toEncoded().toStdString(),
                  "https://chat.example.com/api/c/" + std::string(c.encoded));
    }
}

TEST_F(APIClientTest, BodyHasSortedKeysAndBareSlashes) {
    transport.script = {answer(200, "{}")};
    APIRequest request{HTTPMethod::Post, QStringLiteral("/api/presets")};
    // The keys are given in reverse, so the sorted body shows that the order comes from the writer
    // and not from the caller.
    request.body = JSONValue(JSONValue::Object{{"zeta", "a/b"}, {"alpha", 1}});
    request.timeoutSeconds = 125;
    ASSERT_TRUE(sendAndWait(request).ok());
    EXPECT_EQ(transport.requests[0].body, R"({"alpha":1,"zeta":"a/b"})");
    EXPECT_EQ(header(transport.requests[0], "content-type"), "application/json");
    // The request states seconds and the transport gets milliseconds: 125 becomes 125,000.
    EXPECT_EQ(transport.requests[0].timeoutMs, 125'000);
}

// A server may renew the session in an answer that fails, so the cookie must be stored before the
// error is reported.
TEST_F(APIClientTest, StoresCookiesOfFailedAnswersBeforeFailing) {
    for (qint64 status : {401, 500}) {
        transport.script = {
            answer(status, "", {{"Set-Cookie", "pln_session=fresh" + QString::number(status)}})};
        const auto result = sendAndWait({HTTPMethod::Get, QStringLiteral("/api/x")});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().status(), status);
        // The status is part of the cookie's value, so the second pass cannot succeed on the
        // cookie left by the first.
        EXPECT_EQ(client.cookies().cookieHeader(), "pln_session=fresh" + QString::number(status));
    }
}

TEST_F(APIClientTest, RetriesOnceAfterReauthentication) {
    int reauthentications = 0;
    // Stands for a successful confirmation: it replaces the session cookie before reporting
    // success, so the retry has something new to send.
    client.setReauthenticator([&](QObject* ctx, APIClient::Done<void> done) {
        ++reauthentications;
        client.cookies().ingest(QStringLiteral("pln_session=renewed"));
        auto* pending = new Pending<void>(ctx, std::move(done));
        pending->deliver({});
        return Call(pending);
    });
    const auto reauth = answer(403, R"({"error":"Confirme","code":"reauth_required"})");

    // The 403 triggers the confirmation, and the same request then goes out again and takes the
    // 200.
    transport.script = {reauth, answer(200, "{}")};
    ASSERT_TRUE(sendAndWait({HTTPMethod::Post, QStringLiteral("/api/x")}).ok());
    ASSERT_EQ(transport.requests.size(), 2);
    // The retry must build its cookie header anew; repeating the first request as it was would
    // send the old session.
    EXPECT_EQ(header(transport.requests[1], "cookie"), "pln_session=renewed");

    transport.requests.clear();
    // The second 403 ends the call, so the 200 behind it is never asked for. This limit keeps a
    // server that goes on demanding confirmation from causing a loop.
    transport.script = {reauth, reauth, answer(200, "{}")};
    const auto twice = sendAndWait({HTTPMethod::Post, QStringLiteral("/api/x")});
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error().kind, APIError::Kind::ReauthRequired);
    EXPECT_EQ(transport.requests.size(), 2);
    // One confirmation for each of the two calls, not one for each 403.
    EXPECT_EQ(reauthentications, 2);
    // Drops the 200 left unused above.
    transport.script.clear();
}

TEST_F(APIClientTest, NoRetryWithoutReauthenticatorOrWhenForbidden) {
    const auto reauth = answer(403, R"({"code":"reauth_required"})");
    // No re-authenticator is installed yet, so the 403 goes straight back to the caller.
    transport.script = {reauth};
    EXPECT_EQ(sendAndWait({HTTPMethod::Post, QStringLiteral("/api/x")}).error().kind,
              APIError::Kind::ReauthRequired);

    int reauthentications = 0;
    // This one fails with its own message, which makes its error distinguishable from the server's
    // 403.
    client.setReauthenticator([&](QObject* ctx, APIClient::Done<void> done) {
        ++reauthentications;
        auto* pending = new Pending<void>(ctx, std::move(done));
        pending->deliver(APIError{APIError::Kind::Cancelled, QStringLiteral("Vérification annulée.")});
        return Call(pending);
    });
    APIRequest noRetry{HTTPMethod::Post, QStringLiteral("/api/auth/logout")};
    // Turning retries off skips the confirmation as well, as the count of 0 below shows.
    noRetry.allowRetry = false;
    transport.script = {reauth};
    EXPECT_EQ(sendAndWait(noRetry).error().kind, APIError::Kind::ReauthRequired);
    EXPECT_EQ(reauthentications, 0);

    // The re-authenticator's own failure is the call's outcome.
    transport.script = {reauth};
    EXPECT_EQ(sendAndWait({HTTPMethod::Post, QStringLiteral("/api/x")}).error().message,
              u"Vérification annulée.");
    // One request for each of the three calls: none of them was sent twice.
    EXPECT_EQ(transport.requests.size(), 3);
}

TEST_F(APIClientTest, LockedSessionEndsTheSession) {
    client.cookies().ingest(QStringLiteral("__Host-pln_session=s"));
    int ended = 0;
    client.setOnSessionEnded([&] { ++ended; });
    // It is the header that makes this 401 a locked session; the plain 401 further down has none
    // and stays an ordinary server error.
    transport.script = {answer(401, R"({"error":"x"})", {{"x-pln-locked", "1"}})};
    const auto result = sendAndWait({HTTPMethod::Get, QStringLiteral("/api/x")});
    EXPECT_EQ(result.error(), APIError::locked(std::nullopt));
    // Locking clears the cookie, empties the store and notifies once, so the session cannot come
    // back from stored data.
    EXPECT_FALSE(client.hasSession());
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(ended, 1);

    // A plain 401 leaves the session alone.
    client.cookies().ingest(QStringLiteral("__Host-pln_session=s"));
    transport.script = {answer(401, "")};
    EXPECT_EQ(sendAndWait({HTTPMethod::Get, QStringLiteral("/api/x")}).error().kind, APIError::Kind::Server);
    EXPECT_TRUE(client.hasSession());
    EXPECT_EQ(ended, 1);
}

TEST_F(APIClientTest, AnswerToARequestFromBeforeSignOutIsNotIngested) {
    client.cookies().ingest(QStringLiteral("__Host-pln_session=old"));
    transport.script = {answer(200, "{}", {{"set-cookie", "__Host-pln_session=refreshed"}})};
    std::optional<Result<HTTPExchange, APIError>> outcome;
    // Sent without sendAndWait() because the sign-out has to fall between the sending and the
    // answer, before the event loop runs.
    client.send({HTTPMethod::Get, QStringLiteral("/api/x")}, &context,
                [&](auto result) { outcome = std::move(result); });
    client.cookies().clear(); // the owner signs out while the request is in flight
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
    // Had the answer's cookie been taken in, it would have brought back a session that was just
    // ended.
    EXPECT_FALSE(client.hasSession());
    EXPECT_TRUE(store.isEmpty());
}

TEST_F(APIClientTest, DecodesTypedAndFreeFormAnswers) {
    // Four answers for the four calls below, in order: a good list, an object without the expected
    // key, a body that is not JSON, and a good object.
    transport.script = {answer(200, R"({"items":["a","b"]})"), answer(200, R"({"other":1})"),
                        answer(200, "<html>"), answer(200, R"({"ok":true})")};
    std::optional<Result<Names, APIError>> typed;
    client.request<Names>({HTTPMethod::Get, QStringLiteral("/api/items")}, QStringLiteral("items"), &context,
                          [&](auto result) { typed = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed.has_value(); }, patience()));
    EXPECT_EQ(typed->value().names, QStringList({"a", "b"}));

    // Emptied first, or the wait would end at once on the previous outcome.
    typed.reset();
    client.request<Names>({HTTPMethod::Get, QStringLiteral("/api/health")}, QStringLiteral("items"), &context,
                          [&](auto result) { typed = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed.has_value(); }, patience()));
    // The answer is valid JSON but lacks "items". The message names the path, which tells the
    // reader which call was misunderstood.
    EXPECT_EQ(typed->error(),
              APIError::decoding(QStringLiteral("Réponse inattendue du serveur (/api/health).")));

    std::optional<Result<JSONValue, APIError>> json;
    client.requestJSON({HTTPMethod::Get, QStringLiteral("/api/x")}, &context,
                       [&](auto result) { json = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return json.has_value(); }, patience()));
    // A status of 200 does not help a body that cannot be parsed: the call fails instead of
    // returning an empty value.
    EXPECT_EQ(json->error(), APIError::unreadable());

    json.reset();
    client.requestJSON({HTTPMethod::Get, QStringLiteral("/api/x")}, &context,
                       [&](auto result) { json = std::move(result); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return json.has_value(); }, patience()));
    EXPECT_EQ(json->value(), JSONValue(JSONValue::Object{{"ok", true}}));
}

TEST_F(APIClientTest, TransportFailuresMapToNetworkErrors) {
    transport.script = {failure(TransportError::Code::NotConnected)};
    const auto result = sendAndWait({HTTPMethod::Get, QStringLiteral("/api/x")});
    EXPECT_TRUE(result.error().isNetwork());
    // Having no connection sets the offline mark in addition to counting as a network error.
    EXPECT_TRUE(result.error().offline);
}

TEST_F(APIClientTest, AbortAndDeadContextsGetNoCallback) {
    transport.script = {answer(200, "{}"), answer(200, "{}"), answer(200, "{}")};
    int calls = 0;
    // Aborted before the event loop runs, so the answer cannot have been delivered yet; the call
    // becomes inactive at once.
    Call aborted = client.send({HTTPMethod::Get, QStringLiteral("/api/x")}, &context, [&](auto) { ++calls; });
    EXPECT_TRUE(aborted.isActive());
    aborted.abort();
    EXPECT_FALSE(aborted.isActive());

    auto* shortLived = new QObject;
    client.send({HTTPMethod::Get, QStringLiteral("/api/x")}, shortLived, [&](auto) { ++calls; });
    // Deleting the context is enough to silence the callback, with no abort needed.
    delete shortLived;

    bool finished = false;
    // Sent last as a marker: once it has finished, the two silenced calls have had their chance to
    // report.
    client.send({HTTPMethod::Get, QStringLiteral("/api/x")}, &context, [&](auto) { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
    // Lets callbacks still queued run before the count is read, so a late one would be caught.
    runQueued();
    EXPECT_EQ(calls, 0);
}
