// The in-memory store, and the keychain store against a real secret service when one is offered.
#include "api/InMemorySecretStore.h"
#include "api/KeychainError.h"
#include "api/KeychainStore.h"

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

// CI has no secret service; run with PARLANE_KEYCHAIN_TESTS=1 on a desktop session.
TEST(KeychainStore, ReadWriteDeleteOnARealSecretService) {
    if (qEnvironmentVariable("PARLANE_KEYCHAIN_TESTS") != u"1") {
        GTEST_SKIP() << "no secret service requested";
    }
    KeychainStore store(QStringLiteral("ai.velmont.parlane.tests"));
    exerciseStore(store, QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}
