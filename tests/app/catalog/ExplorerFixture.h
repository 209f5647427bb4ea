/*
 * Gives explorer tests a running application without its main window: SetUp starts the server
 * fixture, builds the environment on the server's address, then the window model, and signs in.
 * The test fills the catalogue, through loadCatalogue or by applying its own, and opens the
 * screen. Requests answer through callbacks, so the helpers wait for a flag or an optional to be
 * filled before they return. TearDown goes backwards, screen first, since the screen is built on
 * the window and the environment.
 */
#pragma once
// The application's root graph pointed at a devserver (in memory, signed in through the devserver's
// shortcut), a window model, and helpers to load the catalogue, build the explorer screen and wait
// for what it does.
#include "e2e/DevServerFixture.h"

#include "areas/CatalogArea.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ModelsScreen.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace parlane::test {

// Answers both calls before they return, with nothing issued and no capabilities, so tests post no
// notification.
class QuietEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

class ExplorerFixture : public DevServerFixture {
protected:
    using Catalogue = devserver::CatalogArea::Catalogue;

    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        // Handed over by address; TearDown drops the environment before the base fixture closes
        // down.
        replacements.transport = &recording;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        window = std::make_unique<WindowModel>();
        std::optional<Result<HTTPExchange, APIError>> signedIn;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { signedIn = std::move(result); });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs signed
        // out.
        ASSERT_TRUE(wait(signedIn).ok());
    }
    void TearDown() override {
        screen.reset();
        window.reset();
        environment.reset();
        // Both sheets are set on the class, not on one screen, so without this they would carry
        // over into the next test.
        ModelsScreen::setDetailSheet({});
        ModelsScreen::setCompareSheet({});
        DevServerFixture::TearDown();
    }

    CatalogStore& catalog() const { return environment->catalog(); }
    devserver::CatalogArea& area() { return server.catalog(); }

    // The store's whole load, as the application runs it after sign-in.
    void loadCatalogue() {
        bool done = false;
        catalog().load(&context, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, patience(20'000)));
    }
    ModelsScreen& openScreen(QSize size = QSize(1100, 760)) {
        // A second call replaces the screen, and references returned earlier are then no longer
        // valid.
        screen = std::make_unique<ModelsScreen>(*window, *environment);
        screen->resize(size);
        screen->show();
        return *screen;
    }
    // Waits for `condition`; false on time-out.
    template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 20'000) {
        return QTest::qWaitFor(condition, patience(timeoutMs));
    }
    std::optional<QString> toast() const {
        const auto& current = environment->toasts().current();
        return current ? std::optional<QString>(current->text) : std::nullopt;
    }
    bool toastIsError() const {
        return environment->toasts().current() && environment->toasts().current()->isError;
    }
    // From now on the devserver refuses every flag change of this id (or "dock").
    void refuse(const std::string& target) {
        APIRequest request{HTTPMethod::Post, QStringLiteral("/api/dev/models/refuse")};
        request.body =
            JSONValue(JSONValue::Object{{QStringLiteral("target"), QString::fromStdString(target)}});
        std::optional<Result<HTTPExchange, APIError>> done;
        environment->api().send(request, &context, [&](auto result) { done = std::move(result); });
        ASSERT_TRUE(wait(done).ok());
    }
    // Null when the id has no row. The screen has to be open, since its rows are what is searched.
    const AIModel* shown(const QString& id) const {
        const int row = screen->rows().rowOf(id);
        return row >= 0 ? screen->rows().modelAt(row) : nullptr;
    }

    // Declared first so that it is destroyed last, after the environment whose data directory lies
    // inside it.
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<WindowModel> window;
    std::unique_ptr<ModelsScreen> screen;
};

} // namespace parlane::test
