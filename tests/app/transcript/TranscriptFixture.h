#pragma once
// A transcript over a chat of the application's root graph, pointed at a devserver (in memory, signed
// in) and driven by a manual clock, shown in a host window that sets the transcript font size. Chats
// without a conversation are filled through the view model's setters; conversations of the devserver
// are loaded from it.
#include "e2e/DevServerFixture.h"

#include "chat/ChatViewModel.h"
#include "chat/JumpToBottomButton.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace parlane::test {

class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// The window behind the transcript, in the screens' background colour.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }
};

class TranscriptFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        std::optional<Result<HTTPExchange, APIError>> signedIn;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto result) { signedIn = std::move(result); });
        ASSERT_TRUE(wait(signedIn).ok());
    }
    void TearDown() override {
        host.reset();
        environment.reset();
        DevServerFixture::TearDown();
    }

    // A new chat (no conversation: it talks to no server until it sends).
    ChatViewModel& newChat(const QString& key = QStringLiteral("transcript")) {
        return environment->chatModel(std::nullopt, key);
    }
    // A conversation of the devserver, loaded.
    ChatViewModel& opened(const QString& id) {
        ChatViewModel& chat = environment->chatModel(id, QString());
        chat.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !chat.isLoading() && !chat.messages().isEmpty(); },
                                    patience(20'000)));
        return chat;
    }

    // The transcript of `chat` in a shown host window of `size`.
    TranscriptView& show(ChatViewModel& chat, QSize size = QSize(900, 700), int bottomInset = 0) {
        host = std::make_unique<Page>();
        TranscriptFontSizeKey::write(host.get(), TranscriptFontSizeKey::chatWindow(1.0));
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        view = new TranscriptView(chat, {}, *environment, host.get());
        view->setBottomInset(bottomInset);
        column->addWidget(view);
        host->resize(size);
        host->show();
        QApplication::processEvents();
        return *view;
    }

    // ---- messages ----
    static Message message(const QString& id, MessageRole role, const QString& text) {
        Message made;
        made.id = id;
        made.role = role;
        made.text = text;
        made.parts = {MessagePart(MessagePart::Text{text})};
        made.status = MessageStatus(MessageStatus::Kind::Complete);
        made.createdAt = QDateTime(QDate(2026, 3, 7), QTime(14, 5), Qt::UTC);
        return made;
    }
    // `count` messages "m1"…, the owner's and answers in turn, each a few paragraphs long.
    static QList<Message> conversation(int count) {
        QList<Message> list;
        for (int index = 1; index <= count; ++index) {
            const bool user = index % 2 == 1;
            QString text = QStringLiteral("Message %1.").arg(index);
            for (int paragraph = 0; paragraph < (user ? 1 : 3 + index % 4); ++paragraph) {
                text += QStringLiteral("\n\nUn paragraphe assez long pour occuper plusieurs lignes dans la "
                                       "colonne du fil, avec quelques mots de plus pour passer à la ligne.");
            }
            list.append(message(QStringLiteral("m%1").arg(index),
                                user ? MessageRole::User : MessageRole::Assistant, text));
        }
        return list;
    }

    // ---- reading the view ----
    QScrollBar& bar() { return *view->verticalScrollBar(); }
    MessageRow* row(const QString& id) { return qobject_cast<MessageRow*>(view->rowWidget(id)); }
    // The viewport y of the row's top.
    int topOf(const QString& id) { return view->rowRect(id).top(); }
    // Scrolls as the reader does (the scroll bar) and lets the view settle.
    void scrollTo(int value) {
        bar().setValue(value);
        QApplication::processEvents();
    }
    // Waits out animations (scroll, entrances, the jump button's fade).
    static void settle(int ms = 400) { QTest::qWait(ms); }
    // Lets the chat's throttled refresh run (it waits on the manual clock).
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            clock.advance(std::chrono::milliseconds(40));
            QApplication::processEvents();
        }
    }

    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<QWidget> host;
    TranscriptView* view = nullptr;
};

} // namespace parlane::test
