#pragma once
// A usage screen on real widgets (offscreen) over a signed-in client, a catalogue store and the
// toasts, against the devserver, in a window model of its own.
#include "e2e/EndpointFixture.h"

#include "areas/UsageArea.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"
#include "usage/UsageReportView.h"
#include "usage/UsageScreen.h"

#include <QApplication>

#include <memory>

namespace parlane::test {

class UsageScreenFixture : public EndpointFixture {
protected:
    void SetUp() override {
        EndpointFixture::SetUp();
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
    }
    void TearDown() override {
        screen.reset();
        catalog.reset();
        EndpointFixture::TearDown();
    }

    devserver::UsageArea& area() { return server.usage(); }

    // Builds the screen, shows it at `size` and waits for its first load to end.
    void open(QSize size = {1180, 900}) {
        screen = std::make_unique<UsageScreen>(UsageViewModel::Services{*client, *catalog, toasts}, window);
        screen->resize(size);
        screen->show();
        waitUntilLoaded();
    }
    void waitUntilLoaded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->model().loading(); }, patience(20'000)));
        QApplication::processEvents();
    }
    size_t usageRequests() { return server.state().requestsTo("/api/usage").size(); }
    std::string lastUsageQuery() {
        const auto requests = server.state().requestsTo("/api/usage");
        return requests.empty() ? std::string("<none>") : requests.back().query;
    }
    // Waits until the devserver has received `count` usage requests and the model is idle again.
    void waitForRequests(size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return usageRequests() >= count; }, patience(20'000)));
        waitUntilLoaded();
        EXPECT_EQ(usageRequests(), count);
    }
    template <typename T> T* find(const QString& name) const { return screen->findChild<T*>(name); }

    ToastCenter toasts;
    WindowModel window;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<UsageScreen> screen;
};

} // namespace parlane::test
