// The in-memory store, and the keychain store against a real secret service when one is offered.
#include "api/CookieJar.h"
#include "api/InMemorySecretStore.h"
#include "api/KeychainError.h"
#include "api/KeychainStore.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

void exerciseStore(SecretStore& store, const QString& key) {
    EXPECT_FALSE(store.read(key).has_value());
    store.remove(key); // deleting nothing is silent
    ASSERT_TRUE(store.write(QStringLiteral("one"), key).ok());
    ASSERT_TRUE(store.write(QStringLiteral("two"), key).ok());
    EXPECT_EQ(store.read(key), QStringLiteral("two"));
    store.remove(key);
    EXPECT_FALSE(store.read(key).has_value());
}

} // namespace

TEST(InMemorySecretStore, ReadWriteDelete) {
    InMemorySecretStore store;
    exerciseStore(store, QStringLiteral("session@host"));
    EXPECT_TRUE(store.isEmpty());
}

TEST(KeychainError, DescribesTheStatus) {
    EXPECT_EQ((KeychainError{5, QStringLiteral("No backend")}.description()),
              u"Keychain error 5: No backend");
    EXPECT_EQ((KeychainError{7, {}}.description()), u"Keychain error 7: unknown");
}

// The keychain tests need to know what the session offers. CTest runs them twice: under
// tests/keychain/with-secret-service.sh (a private D-Bus session with gnome-keyring) with
// PARLANE_KEYCHAIN_TESTS=service, and with no D-Bus session at all with PARLANE_KEYCHAIN_TESTS=none.
// On a desktop session, PARLANE_KEYCHAIN_TESTS=1 runs the first kind against the owner's service.
namespace {

bool secretServiceOffered() {
    const QString mode = qEnvironmentVariable("PARLANE_KEYCHAIN_TESTS");
    return mode == u"service" || mode == u"1";
}

bool noSecretService() {
    return qEnvironmentVariable("PARLANE_KEYCHAIN_TESTS") == u"none";
}

QString uniqueKey() {
    return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString testService = QStringLiteral("ai.velmont.parlane.tests");

std::optional<QString> readWithoutBlocking(SecretStore& store, const QString& key) {
    QObject context;
    std::optional<std::optional<QString>> answer;
    bool insideTheCall = true;
    bool calledInside = false;
    store.readAsync(key, &context, [&](std::optional<QString> value) {
        calledInside = insideTheCall;
        EXPECT_EQ(QThread::currentThread(), context.thread());
        answer = std::move(value);
    });
    insideTheCall = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, parlane::test::patience(10'000)))
        << key.toStdString();
    EXPECT_FALSE(calledInside);
    return answer.value_or(std::nullopt);
}

} // namespace

TEST(KeychainStore, ReadWriteDeleteOnARealSecretService) {
    if (!secretServiceOffered()) {
        GTEST_SKIP() << "no secret service requested";
    }
    KeychainStore store(testService);
    exerciseStore(store, uniqueKey());
}

// A read that does not block hands the value back later, on the caller's thread, and nothing once
// the caller is gone.
TEST(KeychainStore, ReadsWithoutBlockingOnARealSecretService) {
    if (!secretServiceOffered()) {
        GTEST_SKIP() << "no secret service requested";
    }
    KeychainStore store(testService);
    const QString key = uniqueKey();
    EXPECT_FALSE(readWithoutBlocking(store, key).has_value());
    ASSERT_TRUE(store.write(QStringLiteral("valeur é"), key).ok());
    EXPECT_EQ(readWithoutBlocking(store, key), QStringLiteral("valeur é"));

    bool called = false;
    {
        QObject gone;
        store.readAsync(key, &gone, [&](auto) { called = true; });
    }
    // A later job runs after the earlier one: once it answered, the first has too.
    EXPECT_EQ(readWithoutBlocking(store, key), QStringLiteral("valeur é"));
    parlane::test::runQueued();
    EXPECT_FALSE(called);
    store.remove(key);
}

// The next launch finds the session cookie the previous one stored; a sign-out removes it.
TEST(KeychainStore, TheSessionCookieOutlivesTheLaunchOnARealSecretService) {
    if (!secretServiceOffered()) {
        GTEST_SKIP() << "no secret service requested";
    }
    const QString host = uniqueKey() + QStringLiteral(".example.com");
    {
        KeychainStore store(testService);
        CookieJar jar(store, host);
        jar.ingest(QStringLiteral("__Host-pln_session=abc; Path=/; Secure; HttpOnly"));
    }
    KeychainStore store(testService);
    CookieJar jar(store, host);
    QObject context;
    bool restored = false;
    jar.restore(&context, [&] { restored = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, parlane::test::patience(10'000)));
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("__Host-pln_session=abc"));
    jar.clear();
    EXPECT_FALSE(readWithoutBlocking(store, jar.storeKey()).has_value());
}

// Without any secret service nothing is stored (never in a plain file): writes fail, reads find
// nothing, and the session cookie lives on in the jar's memory for this launch only.
TEST(KeychainStoreWithoutService, TheCookieStaysInMemory) {
    if (!noSecretService()) {
        GTEST_SKIP() << "runs with PARLANE_KEYCHAIN_TESTS=none and no D-Bus session";
    }
    KeychainStore store(testService);
    const QString key = uniqueKey();
    const Status written = store.write(QStringLiteral("x"), key);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().message.startsWith(u"Keychain error "))
        << written.error().message.toStdString();
    EXPECT_FALSE(store.read(key).has_value());
    EXPECT_FALSE(readWithoutBlocking(store, key).has_value());
    store.remove(key); // silent

    const QString host = QStringLiteral("chat.example.com");
    CookieJar jar(store, host);
    jar.ingest(QStringLiteral("__Host-pln_session=kept-in-memory"));
    EXPECT_TRUE(jar.hasSessionCookie());
    EXPECT_EQ(jar.cookieHeader(), QStringLiteral("__Host-pln_session=kept-in-memory"));

    CookieJar nextLaunch(store, host);
    QObject context;
    bool restored = false;
    nextLaunch.restore(&context, [&] { restored = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, parlane::test::patience(10'000)));
    EXPECT_FALSE(nextLaunch.hasSessionCookie());
}
