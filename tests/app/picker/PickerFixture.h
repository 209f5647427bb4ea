#pragma once
// A catalogue store over a scripted transport, with a toast centre, for the picker's and the dock's
// widget tests. The store is filled with apply(); its load (when a widget asks for one) fails on the
// empty script and ends with loaded() true.
#include "PickerTestModels.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/ServerConfiguration.h"
#include "catalog/CatalogStore.h"
#include "core/api/FakeTransport.h"
#include "design/ToastCenter.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace parlane::test {

class PickerFixture : public ::testing::Test {
protected:
    FakeTransport transport;
    InMemorySecretStore secrets;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("https://chat.example.com")), transport,
                     secrets, QStringLiteral("Parlane/test")};
    CatalogStore store{client, nullptr};
    ManualClock clock;
    ToastCenter toasts{clock};
    QObject context;

    void applyModels(const QList<AIModel>& models, const QStringList& dock = {},
                     const std::optional<QString>& defaultModel = std::nullopt) {
        ModelCatalog catalog;
        catalog.models = models;
        catalog.dock = dock;
        catalog.defaultModel = defaultModel;
        store.apply(catalog);
    }

    // Runs a load against the empty script: every fetch fails, the applied catalogue stays.
    void finishLoad() {
        bool done = false;
        store.load(&context, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, patience()));
        ASSERT_TRUE(store.loaded());
        transport.requests.clear();
    }

    // Waits until the transport has been asked `count` requests in all.
    void waitForRequests(qsizetype count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return transport.requests.size() >= count; }, patience()));
    }

    std::optional<QString> toastText() const {
        return toasts.current() ? std::optional<QString>(toasts.current()->text) : std::nullopt;
    }
};

} // namespace parlane::test
