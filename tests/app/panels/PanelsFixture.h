#pragma once
// The application's root graph pointed at a devserver (in memory, signed in, the catalogue loaded), a
// window model, and helpers to show a chat's side panel in a host window.
#include "e2e/DevServerFixture.h"

#include "chat/ChatViewModel.h"
#include "panels/ContextPanel.h"
#include "shell/AppEnvironment.h"
#include "shell/NotificationEndpoint.h"
#include "shell/WindowModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace parlane::test {

class QuietPanelsEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

class PanelsFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietPanelsEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        window = std::make_unique<WindowModel>();
        std::optional<Result<HTTPExchange, APIError>> signedIn;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { signedIn = std::move(result); });
        ASSERT_TRUE(wait(signedIn).ok());
        bool loaded = false;
        environment->catalog().load(&context, [&] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20'000));
    }
    void TearDown() override {
        host.reset();
        window.reset();
        environment.reset();
        DevServerFixture::TearDown();
    }

    // The chat of `conversationId` (none: a new chat of the window), not started.
    ChatViewModel& chat(const std::optional<QString>& conversationId = std::nullopt) {
        return environment->chatModel(conversationId, window->draftKey());
    }

    // The side panel of `chat` in a shown host window, as the chat screen's inspector pane holds it.
    ContextPanel& open(ChatViewModel& shown, QSize size = QSize(320, 900)) {
        host = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        panel = new ContextPanel(shown, *window, host.get());
        column->addWidget(panel);
        host->resize(size);
        host->show();
        QApplication::processEvents();
        return *panel;
    }

    // Requests the devserver received for the context of `conversationId`.
    std::vector<devserver::RecordedRequest> contextRequests(const QString& conversationId) {
        return server.state().requestsTo("/api/conversations/" + conversationId.toStdString() + "/context");
    }

    template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 20'000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<WindowModel> window;
    std::unique_ptr<QWidget> host;
    ContextPanel* panel = nullptr;
};

} // namespace parlane::test
