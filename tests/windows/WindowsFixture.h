#pragma once
// A devserver on a free port and the application's root object graph pointed at it, as the application
// builds it (in memory), with the Linux passkey authenticator answering from a scripted passkey code,
// a window command bus and a window state file of its own.
#include "e2e/DevServerFixture.h"

#include "auth/SystemPasskeyAuthenticator.h"
#include "chat/ChatViewModel.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/MainWindow.h"
#include "shell/WindowCommandBus.h"
#include "shell/WindowModel.h"
#include "support/PasskeyDoubles.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace parlane::test {

inline const QByteArray kPasskeyCode = "correct horse 42";

// A notification daemon that takes nothing: these tests post no notification.
class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Brings `window` to the conversation `id` and waits until it is loaded and idle.
inline void showConversation(MainWindow& window, const QString& id) {
    window.model().setDestination(Destination::chat(id));
    ChatViewModel* chat = window.activeChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chat->detail() && !chat->isLoading() && chat->phase() == GenerationPhase::Idle; },
        patience(20'000)));
}

class WindowsFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = stateDir.filePath(QStringLiteral("data"));
        authenticator = std::make_unique<SystemPasskeyAuthenticator>(
            SystemPasskeyAuthenticator::Settings{options.server.origin(), 10}, passkeyStore, prompt, nullptr,
            nullptr);
        AppEnvironment::Replacements replacements;
        replacements.transport = &recording;
        replacements.authenticator = authenticator.get();
        replacements.watchNetwork = false;
        replacements.notificationEndpoint =
            notificationEndpoint ? notificationEndpoint : [] { return std::make_unique<SilentEndpoint>(); };
        replacements.clock = clock;
        environment = std::make_unique<AppEnvironment>(options, replacements);
        session = &environment->session();
        windowState = std::make_unique<QSettings>(stateDir.filePath(QStringLiteral("windows.ini")),
                                                  QSettings::IniFormat);
        services =
            std::make_unique<MainWindow::Services>(MainWindow::Services{*environment, bus, *windowState});
    }
    void TearDown() override {
        // Windows own their sheets: only parentless top-levels are deleted here.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->parentWidget() == nullptr) {
                windows.append(widget);
            }
        }
        for (const QPointer<QWidget>& window : windows) {
            delete window.data();
        }
        QApplication::processEvents();
        services.reset();
        environment.reset();
        authenticator.reset();
        DevServerFixture::TearDown();
    }

    template <typename Start> void run(Start start) {
        bool finished = false;
        start([&] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    void restore() {
        run([&](auto done) { session->restore(done); });
    }
    // The owner's first passkey, registered with the server's setup code.
    void setUpFirstPasskey() {
        prompt.answers = {kPasskeyCode};
        run([&](auto done) {
            session->setUp(QString::fromStdString(server.state().setupCode()), QStringLiteral("Portable"),
                           done);
        });
        ASSERT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    }
    MainWindow* openWindow(const QString& stateKey = QStringLiteral("windows/main-0"),
                           std::optional<QString> conversationId = std::nullopt) {
        auto* window = new MainWindow(*services, std::move(conversationId), stateKey);
        activate(*window);
        return window;
    }

    static QWidget* currentPage(MainWindow& window) {
        return window.findChild<QStackedWidget*>(QStringLiteral("root-stack"))->currentWidget();
    }
    static void activate(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        (void)QTest::qWaitFor([&] { return window.isActiveWindow(); }, patience(2000));
    }

    // The environment's clock, when a test sets one before SetUp (the system clock otherwise).
    Clock* clock = nullptr;
    // The notification daemon, when a test sets one before SetUp (one that takes nothing otherwise).
    std::function<std::unique_ptr<NotificationEndpoint>()> notificationEndpoint;
    QTemporaryDir stateDir;
    InMemorySecretStore passkeyStore;
    ScriptedCodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AppEnvironment> environment;
    SessionStore* session = nullptr;
    WindowCommandBus bus;
    std::unique_ptr<QSettings> windowState;
    std::unique_ptr<MainWindow::Services> services;
};

} // namespace parlane::test
