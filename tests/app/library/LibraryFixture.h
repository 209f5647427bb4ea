#pragma once
// The application's root graph against the devserver (in memory, signed in, catalogue loaded) on a
// manual clock, for the library screens: their waits (pauses, polling, the seconds counted) run in
// virtual time while their requests go to the real server. Toasts are recorded.
#include "app/composer/ComposerFixture.h"

#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "support/ManualClock.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace parlane::test {

class LibraryFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.transport = &recording;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        replacements.clock = &clock;
        environment = std::make_unique<AppEnvironment>(options, replacements);
        std::optional<Result<HTTPExchange, APIError>> signedIn;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { signedIn = std::move(result); });
        ASSERT_TRUE(wait(signedIn).ok());
        bool loaded = false;
        environment->catalog().load(&context, [&] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, patience(20'000)));
        QObject::connect(&environment->toasts(), &ToastCenter::currentChanged, &context, [this] {
            if (const auto& toast = environment->toasts().current()) {
                toasts.append(toast->text);
            }
        });
        server.state().clearRequests();
    }
    void TearDown() override {
        screen.reset();
        environment.reset();
        DevServerFixture::TearDown();
    }

    // Shows `widget` as the screen under test.
    template <typename Screen> Screen& show(Screen* widget, QSize size) {
        screen.reset(widget);
        widget->resize(size);
        widget->show();
        QApplication::processEvents();
        return *widget;
    }

    // The devserver's requests for `method` and `path`.
    int requests(const std::string& method, const std::string& path) {
        return int(server.state().requestsTo(path, method).size());
    }
    std::string lastQuery(const std::string& path) {
        const auto all = server.state().requestsTo(path);
        return all.empty() ? std::string("<none>") : all.back().query;
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20'000) {
        const bool met = QTest::qWaitFor(condition, patience(timeoutMs));
        QApplication::processEvents();
        return met;
    }

    // A local file holding `bytes`.
    QString localFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Checks the layout of `widget` and writes its picture to the gallery.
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

    ManualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<QWidget> screen;
    QStringList toasts;
};

} // namespace parlane::test
