/*
 * Turns the client's callback-style calls into blocking ones, so a test has its result on return.
 * Each request helper passes a callback that fills a local optional, then wait runs the Qt event
 * loop until it is set. Requests go from client through recording and transport to server.
 */
#pragma once
// A devserver on a free port and a real client (URLSessionTransport) pointed at it, the client's own
// record of what it sent in between.
#include "DevServer.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "support/APIPrinters.h"
#include "support/RecordingTransport.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace parlane::test {

class DevServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here leaves client null, yet TearDown still runs; resetting a null pointer
        // does nothing.
        ASSERT_TRUE(server.start());
        client = std::make_unique<APIClient>(
            *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), recording, store,
            APIClient::defaultUserAgent());
    }
    void TearDown() override {
        // Closing the client's connections first lets the server stop at once.
        client.reset();
        // recording still refers to this object, so client, which was given recording, must go
        // first.
        transport.reset();
        server.stop();
    }

    template <typename T> Result<T, APIError> wait(std::optional<Result<T, APIError>>& outcome) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(20'000)));
        // On timeout the test is marked failed but goes on, with a cancelled error as the result.
        return outcome.value_or(Result<T, APIError>(APIError::cancelled()));
    }

    Result<HTTPExchange, APIError> send(const APIRequest& request) {
        std::optional<Result<HTTPExchange, APIError>> outcome;
        client->send(request, &context, [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }

    Result<JSONValue, APIError> requestJSON(const APIRequest& request) {
        std::optional<Result<JSONValue, APIError>> outcome;
        client->requestJSON(request, &context, [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }

    void signIn() { ASSERT_TRUE(send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}).ok()); }

    devserver::DevServer server;
    std::unique_ptr<URLSessionTransport> transport = std::make_unique<URLSessionTransport>(60);
    // Must stay declared after transport: members initialize in declaration order, and this one
    // dereferences it.
    RecordingTransport recording{*transport};
    InMemorySecretStore store;
    std::unique_ptr<APIClient> client;
    QObject context;
};

} // namespace parlane::test
