// The in-memory store, and the keychain store against a real secret service when one is offered.
#include "api/CookieJar.h"
#include "api/InMemorySecretStore.h"
#include "api/KeychainError.h"
#include "api/KeychainStore.h"
#include "auth/PlatformCredential.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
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

// Writes and removals wait for nothing either: the answer comes back later on the caller's thread,
// and a read asked afterwards sees the change.
TEST(KeychainStore, WritesAndRemovesWithoutBlockingOnARealSecretService) {
    if (!secretServiceOffered()) {
        GTEST_SKIP() << "no secret service requested";
    }
    KeychainStore store(testService);
    const QString key = uniqueKey();
    QObject context;
    std::optional<Status> written;
    bool insideTheCall = true;
    bool calledInside = false;
    store.writeAsync(QStringLiteral("écrit"), key, &context, [&](Status outcome) {
        calledInside = insideTheCall;
        written = std::move(outcome);
    });
    insideTheCall = false;
    EXPECT_EQ(readWithoutBlocking(store, key), QStringLiteral("écrit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, patience(10'000)));
    EXPECT_TRUE(written->ok());
    EXPECT_FALSE(calledInside);
    store.removeAsync(key);
    EXPECT_FALSE(readWithoutBlocking(store, key).has_value());
}

namespace {

// A store standing for a keyring that asks to be unlocked: waiting on it from the main thread would
// freeze the window, so its blocking calls fail the test there. Its asynchronous ones are recorded.
class PromptingStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override {
        mainThreadWaited("read");
        return kept.read(key);
    }
    Status write(const QString& value, const QString& key) override {
        mainThreadWaited("write");
        return kept.write(value, key);
    }
    void remove(const QString& key) override {
        mainThreadWaited("remove");
        kept.remove(key);
    }
    Call readAsync(const QString& key, QObject* context, ReadDone done) override {
        asked.append(QStringLiteral("read ") + key);
        PendingRead* pending = startRead(context, std::move(done));
        pending->deliver(kept.read(key));
        return Call(pending);
    }
    Call writeAsync(const QString& value, const QString& key, QObject* context, WriteDone done) override {
        asked.append(QStringLiteral("write ") + key);
        PendingWrite* pending = startWrite(context, std::move(done));
        pending->deliver(kept.write(value, key));
        return Call(pending);
    }
    void removeAsync(const QString& key) override {
        asked.append(QStringLiteral("remove ") + key);
        kept.remove(key);
    }

    InMemorySecretStore kept;
    QStringList asked;

private:
    static void mainThreadWaited(const char* call) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ADD_FAILURE() << "the main thread waits on the keyring (" << call << ")";
        }
    }
};

} // namespace

// The session cookie written at sign-in, removed at sign-out, and a passkey stored after a ceremony
// never make the main thread wait on the keyring.
TEST(SecretStore, TheMainThreadNeverWaitsOnTheKeyring) {
    PromptingStore store;
    CookieJar jar(store, QStringLiteral("chat.example.com"));
    jar.ingest(QStringLiteral("__Host-pln_session=abc; Path=/; Secure"));
    jar.ingest(QStringLiteral("__Host-pln_session=; Max-Age=0"));
    jar.ingest(QStringLiteral("__Host-pln_session=def"));
    jar.clear();
    EXPECT_EQ(store.asked, (QStringList{QStringLiteral("write session@chat.example.com"),
                                        QStringLiteral("remove session@chat.example.com"),
                                        QStringLiteral("write session@chat.example.com"),
                                        QStringLiteral("remove session@chat.example.com")}));
    EXPECT_TRUE(store.kept.isEmpty());

    const PlatformCredential credential{
        QStringLiteral("chat.example.com"), QByteArray(16, 'i'), "user", 3, {}};
    QObject context;
    std::optional<Status> saved;
    credential.save(store, &context, [&](Status outcome) { saved = std::move(outcome); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(10'000)));
    EXPECT_TRUE(saved->ok());
    EXPECT_EQ(store.asked.last(), QStringLiteral("write ") + PlatformCredential::storeKey(credential.rpId));
}
