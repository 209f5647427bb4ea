// Which addresses the client accepts and the three forms it derives from them.
#include "api/ServerConfiguration.h"

#include <gtest/gtest.h>

using namespace parlane;

// Runs tables of address texts through fromText, where an empty optional means the address is
// refused. An accepted configuration is then asked for its origin, host, base URL and storage key.
// resolve picks between an environment text and a built-in address and hands back a configuration
// directly. Each test builds its own values, so the tests share no state and can run in any order.
TEST(ServerConfiguration, AcceptsAndReducesAddresses) {
    struct Case {
        const char* url;
        const char* origin; // nullptr: refused
        const char* host;
    };
    const Case cases[] = {
        {"https://Chat.Example.COM:443/some/path?q=1#f", "https://chat.example.com", "chat.example.com"},
        {"https://chat.example.com:8443", "https://chat.example.com:8443", "chat.example.com"},
        {"HTTPS://user:pw@chat.example.com/", "https://chat.example.com", "chat.example.com"},
        {"http://localhost:8080", "http://localhost:8080", "localhost"},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080", "127.0.0.1"},
        {"http://LOCALHOST:80", "http://localhost", "localhost"},
        {"http://chat.example.com", nullptr, nullptr},
        {"http://127.0.0.2", nullptr, nullptr},
        {"http://192.168.1.10", nullptr, nullptr},
        {"http://[::1]:8080", nullptr, nullptr},
        {"ftp://chat.example.com", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"chat.example.com", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"https://[::1]:8443", "https://[::1]:8443", "::1"},
    };
    for (const Case& c : cases) {
        const auto configuration = ServerConfiguration::fromText(QString::fromUtf8(c.url));
        if (c.origin == nullptr) {
            EXPECT_FALSE(configuration.has_value()) << c.url;
            continue;
        }
        // ASSERT leaves the test here, because the lines below dereference the optional.
        ASSERT_TRUE(configuration.has_value()) << c.url;
        EXPECT_EQ(configuration->origin(), QString::fromUtf8(c.origin)) << c.url;
        EXPECT_EQ(configuration->host(), QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(configuration->baseURL().toString(), QString::fromUtf8(c.origin)) << c.url;
    }
}

TEST(ServerConfiguration, EqualWhenOnlyCaseDefaultPortOrPathDiffer) {
    const auto a = ServerConfiguration::fromText(QStringLiteral("https://Chat.Example.com/a"));
    const auto b = ServerConfiguration::fromText(QStringLiteral("https://chat.example.com:443/b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_TRUE(a->isSecure());
    // http on localhost is accepted, yet it does not count as secure.
    EXPECT_FALSE(ServerConfiguration::fromText(QStringLiteral("http://localhost"))->isSecure());
}

TEST(ServerConfiguration, EnvironmentWinsOnlyWhenAcceptable) {
    const QString builtIn = QStringLiteral("https://built.example.com");
    struct Case {
        const char* environment;
        const char* expectedOrigin;
    };
    // An empty text, an unreadable one and a well-formed but refused http address all lead to the
    // same fallback.
    const Case cases[] = {
        {"", "https://built.example.com"},
        {"https://env.example.com:9443/", "https://env.example.com:9443"},
        {"http://insecure.example.com", "https://built.example.com"},
        {"not a url", "https://built.example.com"},
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerConfiguration::resolve(QString::fromUtf8(c.environment), builtIn).origin(),
                  QString::fromUtf8(c.expectedOrigin))
            << c.environment;
    }
}

TEST(ServerConfiguration, BuiltInAddressIsAcceptable) {
    EXPECT_TRUE(ServerConfiguration::fromText(ServerConfiguration::builtInAddress()).has_value());
}

TEST(ServerConfiguration, StorageKeySeparatesServersOnOneHost) {
    struct Case {
        const char* address;
        const char* key;
    };
    // The port joins the host with a dash only when it is not the scheme's default: 8443 gives
    // "chat.example.com-8443", while 443 on https and 80 on http add nothing.
    const Case cases[] = {
        {"https://chat.example.com", "chat.example.com"},
        {"https://chat.example.com:443/app", "chat.example.com"},
        {"https://chat.example.com:8443", "chat.example.com-8443"},
        {"http://localhost:8787", "localhost-8787"},
        {"http://127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        const std::optional<ServerConfiguration> configuration = ServerConfiguration::fromText(QString::fromUtf8(c.address));
        ASSERT_TRUE(configuration.has_value()) << c.address;
        EXPECT_EQ(configuration->storageKey(), QString::fromUtf8(c.key)) << c.address;
    }
}
