#pragma once
// A devserver on a free port and the services every window shares, built as the application builds
// them: a real client, the Linux passkey authenticator answering from a scripted passkey code, the
// session store, in-memory preferences and a window state file of its own.
#include "e2e/DevServerFixture.h"

#include "api/AuthService.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "cache/CacheStore.h"
#include "design/ToastCenter.h"
#include "shell/Connectivity.h"
#include "shell/MainWindow.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/SessionStore.h"
#include "shell/WindowCommandBus.h"
#include "support/PasskeyDoubles.h"

#include <QApplication>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace parlane::test {

inline const QByteArray kPasskeyCode = "correct horse 42";

class WindowsFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        cache = std::move(CacheStore::open(std::nullopt)).value();
        authenticator = std::make_unique<SystemPasskeyAuthenticator>(
            SystemPasskeyAuthenticator::Settings{client->server().origin(), 10}, passkeyStore, prompt, nullptr, nullptr);
        auth = std::make_unique<AuthService>(*client, *authenticator);
        session = std::make_unique<SessionStore>(*client, *auth, cache.get());
        preferences = std::make_unique<Preferences>(std::make_shared<MemorySettingsStore>());
        windowState = std::make_unique<QSettings>(stateDir.filePath(QStringLiteral("windows.ini")), QSettings::IniFormat);
        services = std::make_unique<MainWindow::Services>(MainWindow::Services{
            *session, connectivity, client->server(), *preferences, bus, toasts, *windowState});
    }
    void TearDown() override {
        qDeleteAll(QApplication::topLevelWidgets());
        QApplication::processEvents();
        services.reset();
        session.reset();
        auth.reset();
        authenticator.reset();
        cache.reset();
        DevServerFixture::TearDown();
    }

    template <typename Start> void run(Start start) {
        bool finished = false;
        start([&] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20'000));
    }
    void restore() {
        run([&](auto done) { session->restore(done); });
    }
    // The owner's first passkey, registered with the server's setup code.
    void setUpFirstPasskey() {
        prompt.answers = {kPasskeyCode};
        run([&](auto done) {
            session->setUp(QString::fromStdString(server.state().setupCode()), QStringLiteral("Portable"), done);
        });
        ASSERT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    }

    static QWidget* currentPage(MainWindow& window) {
        return window.findChild<QStackedWidget*>(QStringLiteral("root-stack"))->currentWidget();
    }
    static void activate(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        (void)QTest::qWaitFor([&] { return window.isActiveWindow(); }, 2000);
    }

    std::unique_ptr<CacheStore> cache;
    InMemorySecretStore passkeyStore;
    ScriptedCodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<SessionStore> session;
    Connectivity connectivity{false};
    std::unique_ptr<Preferences> preferences;
    WindowCommandBus bus;
    ToastCenter toasts;
    QTemporaryDir stateDir;
    std::unique_ptr<QSettings> windowState;
    std::unique_ptr<MainWindow::Services> services;
};

} // namespace parlane::test
