/*
 * Gives composer tests a working application graph without a screen-level setup of their own.
 * SetUp points an in-memory environment at the devserver, signs in, and returns only once the
 * catalogue is loaded; tests then reach the chat through chat() and build the widget with open().
 * The environment and window must outlive the composer, which holds references to both, so
 * TearDown destroys the host first.
 */
#pragma once
// The application's root graph pointed at a devserver (in memory, signed in), the catalogue loaded,
// a window model, and a composer over a new chat of that window, shown in a host window.
#include "e2e/DevServerFixture.h"

#include "areas/ChatArea.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerView.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace parlane::test {

class QuietEndpoint final : public NotificationEndpoint {
public:
    // Answers at once with nothing issued, so code waiting on the callback goes on and no system
    // notification appears during tests.
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

class ComposerFixture : public DevServerFixture {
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
        environment = std::make_unique<AppEnvironment>(options, replacements);
        window = std::make_unique<WindowModel>();
        // Signing in comes before the catalogue load, and both are awaited here, so tests start
        // with a session and data in place.
        std::optional<Result<HTTPExchange, APIError>> signedIn;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { signedIn = std::move(result); });
        ASSERT_TRUE(wait(signedIn).ok());
        bool loaded = false;
        environment->catalog().load(&context, [&] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, patience(20'000)));
    }
    void TearDown() override {
        // The host owns the composer, so it goes first, while the chat and window the composer
        // refers to still exist.
        host.reset();
        window.reset();
        environment.reset();
        DevServerFixture::TearDown();
    }

    // The same draft key is used on each call, so this stays the window's new chat rather than a
    // saved conversation.
    ChatViewModel& chat() { return environment->chatModel(std::nullopt, window->draftKey()); }

    // The composer in a shown host window, as the chat screen holds it.
    ComposerView& open(ComposerView::Options options = {}, QSize size = QSize(720, 260)) {
        // Calling this again replaces the host and deletes the former composer with it, so
        // pointers taken from the earlier one must not be kept.
        host = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(12, 12, 12, 12);
        column->addStretch(1);
        composer = new ComposerView(chat(), *environment, std::move(options), host.get());
        composer->bindWindow(*window);
        column->addWidget(composer);
        host->resize(size);
        host->show();
        QApplication::processEvents();
        return *composer;
    }

    template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 20'000) {
        return QTest::qWaitFor(condition, patience(timeoutMs));
    }

    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<WindowModel> window;
    std::unique_ptr<QWidget> host;
    ComposerView* composer = nullptr;
};

} // namespace parlane::test
