#pragma once
// The application's root graph against the devserver (in memory, on a manual clock), for the settings
// tabs: signed in through the shortcut (signIn) or with a first passkey registered through the Linux
// authenticator answering from a scripted passkey code (setUpFirstPasskey). Toasts are recorded; the
// tab under test is shown as a top-level widget.
#include "e2e/DevServerFixture.h"

#include "areas/PasskeyArea.h"
#include "areas/ProvidersArea.h"
#include "auth/PasskeyPrompts.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/LayoutCheck.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>

namespace parlane::test {

inline const QByteArray kSettingsPasskeyCode = "correct horse 42";

class AccountSettingsFixture : public DevServerFixture {
protected:
    class NoNotifications final : public NotificationEndpoint {
    public:
        void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
            done(std::nullopt);
        }
        void capabilities(std::function<void(QStringList)> done) override { done({}); }
    };

    // The passkey code's dialog, answering from a script (absent: cancelled; without answers the
    // question waits), with a hook run after each answer is given.
    class CodePrompt final : public PasskeyCodePrompt {
    public:
        std::deque<std::optional<QByteArray>> answers;
        QList<Purpose> purposes;
        std::function<void(Purpose)> answered;

        void askCode(Purpose purpose, const QString&, Answer answer) override {
            purposes.append(purpose);
            if (answers.empty()) {
                return;
            }
            std::optional<QByteArray> code = answers.front();
            answers.pop_front();
            QTimer::singleShot(0, [this, purpose, answer = std::move(answer), code] {
                if (answered) {
                    answered(purpose);
                }
                answer(code);
            });
        }
    };

    // This computer's passkeys, which can be told to forget them (and what is written meanwhile), as
    // a computer that never held the passkey used to confirm.
    class PasskeyStore final : public SecretStore {
    public:
        bool forgetting = false;

        std::optional<QString> read(const QString& key) override {
            return forgetting ? std::nullopt : m_store.read(key);
        }
        Status write(const QString& value, const QString& key) override {
            return forgetting ? Status() : m_store.write(value, key);
        }
        void remove(const QString& key) override { m_store.remove(key); }

    private:
        InMemorySecretStore m_store;
    };

    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        authenticator = std::make_unique<SystemPasskeyAuthenticator>(
            SystemPasskeyAuthenticator::Settings{options.server.origin(), 10}, passkeyStore, prompt, nullptr,
            nullptr);
        AppEnvironment::Replacements replacements;
        replacements.transport = &recording;
        replacements.authenticator = authenticator.get();
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<NoNotifications>(); };
        replacements.clock = &clock;
        environment = std::make_unique<AppEnvironment>(options, replacements);
        QObject::connect(&environment->toasts(), &ToastCenter::currentChanged, &context, [this] {
            if (const auto& toast = environment->toasts().current()) {
                toasts.append(toast->text);
                errorToasts.append(toast->isError);
            }
        });
    }
    void TearDown() override {
        screen.reset();
        environment.reset();
        authenticator.reset();
        DevServerFixture::TearDown();
    }

    // Signed in through the devserver's shortcut: no passkey on this computer.
    void signInQuickly() {
        std::optional<Result<HTTPExchange, APIError>> answer;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { answer = std::move(result); });
        ASSERT_TRUE(wait(answer).ok());
        bool restored = false;
        environment->session().restore([&] { restored = true; });
        ASSERT_TRUE(waitFor([&] { return restored; }));
        ASSERT_EQ(environment->session().phase(), SessionStore::Phase::SignedIn);
        server.state().clearRequests();
    }
    // The first passkey of this computer, registered with the server's setup code: a real session.
    void setUpFirstPasskey() {
        prompt.answers = {kSettingsPasskeyCode};
        bool done = false;
        environment->session().setUp(QString::fromStdString(server.state().setupCode()),
                                     QStringLiteral("Portable"), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_EQ(environment->session().phase(), SessionStore::Phase::SignedIn);
        server.state().clearRequests();
    }

    template <typename Screen> Screen& show(Screen* widget, QSize size = {720, 560}) {
        screen.reset(widget);
        widget->resize(size);
        widget->show();
        QApplication::processEvents();
        return *widget;
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20'000) {
        const bool met = QTest::qWaitFor(condition, patience(timeoutMs));
        QApplication::processEvents();
        QApplication::processEvents();
        return met;
    }
    int requests(const std::string& method, const std::string& path) {
        return int(server.state().requestsTo(path, method).size());
    }
    // The requests with `method` the client sent to `path` (it sends inside the call that decides it).
    int sent(const std::string& method, const std::string& path) const {
        int found = 0;
        for (const HTTPRequest& request : recording.sentTo(path)) {
            found += request.method == QByteArray::fromStdString(method) ? 1 : 0;
        }
        return found;
    }
    template <typename T> T* find(const QString& name) const { return screen->findChild<T*>(name); }
    // The child named `name` that is shown (a part being replaced is hidden until it is deleted).
    template <typename T> T* shown(const QString& name) const {
        for (T* child : screen->findChildren<T*>(name)) {
            if (child->isVisibleTo(screen.get())) {
                return child;
            }
        }
        return nullptr;
    }

    // Shows the tabs in `scheme` as the application's windows draw them (the tokens' palette).
    static void useScheme(ColorScheme scheme) {
        DesignTokens::shared().setColorScheme(scheme);
        QApplication::setPalette(DesignTokens::shared().palette());
    }
    // The widget over the window's background, as the settings window shows it.
    static void saveShot(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(widget)) << name.toStdString();
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(DesignTokens::shared().color(ColorRole::bg));
        {
            QPainter painter(&image);
            widget.render(&painter);
        }
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            DesignTokens::shared().isDark() ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    ManualClock clock;
    QTemporaryDir folder;
    PasskeyStore passkeyStore;
    CodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<QWidget> screen;
    QStringList toasts;
    QList<bool> errorToasts;
};

} // namespace parlane::test
