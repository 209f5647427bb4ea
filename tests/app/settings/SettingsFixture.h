#pragma once
// The application's root graph against the devserver, signed in (unless a test says otherwise before
// SetUp), on a manual clock so toasts stay until a test has read them. The cache is in memory, or in
// a file of the test's folder when `fileCache` is set before SetUp. Toasts are recorded in order.
#include "e2e/DevServerFixture.h"

#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/LayoutCheck.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace parlane::test {

class SettingsFixture : public DevServerFixture {
protected:
    class NoNotifications final : public NotificationEndpoint {
    public:
        void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
            done(std::nullopt);
        }
        void capabilities(std::function<void(QStringList)> done) override { done({}); }
    };

    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = !fileCache;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.transport = &recording;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<NoNotifications>(); };
        replacements.clock = &clock;
        environment = std::make_unique<AppEnvironment>(options, replacements);
        QObject::connect(&environment->toasts(), &ToastCenter::currentChanged, &context, [this] {
            if (const auto& toast = environment->toasts().current()) {
                toasts.append(toast->text);
            }
        });
        if (startSignedIn) {
            signInAgain();
        }
        server.state().clearRequests();
    }
    void TearDown() override {
        screen.reset();
        environment.reset();
        DevServerFixture::TearDown();
    }

    // A new session of the devserver in the client's cookie jar, taken up by the session store.
    void signInAgain() {
        const QString token = QString::fromStdString(server.state().issueSession());
        environment->api().cookies().ingest(QStringLiteral("pln_session=") + token +
                                            QStringLiteral("; Path=/; Max-Age=86400"));
        bool restored = false;
        environment->session().restore([&] { restored = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return restored; }, patience(20'000)));
        ASSERT_EQ(environment->session().phase(), SessionStore::Phase::SignedIn)
            << environment->session().message().value_or(QStringLiteral("-")).toStdString();
    }

    // Shows `widget` as the screen under test.
    template <typename Screen> Screen& show(Screen* widget, QSize size = QSize(720, 520)) {
        screen.reset(widget);
        widget->resize(size);
        widget->show();
        QApplication::processEvents();
        return *widget;
    }

    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20'000) {
        const bool met = QTest::qWaitFor(condition, patience(timeoutMs));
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

    // Writes the widget's picture to the gallery as "<name>-light.png" or "<name>-dark.png".
    static void saveShot(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(widget)) << name.toStdString();
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            DesignTokens::shared().isDark() ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    bool startSignedIn = true;
    bool fileCache = false;
    ManualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<QWidget> screen;
    QStringList toasts;
};

} // namespace parlane::test
