// The root graph's conversation list and chats with a signed-in owner against the devserver: the
// tray's recent conversations come from the list, and signing out stops the chats (their loads in
// flight included) and empties the list.
#include "WindowsFixture.h"

#include "areas/ChatArea.h"
#include "shell/ParlaneApp.h"
#include "shell/TrayMenu.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QMenu>

using namespace parlane;
using namespace parlane::test;

namespace {

class RootGraphTest : public WindowsFixture {};

QStringList recentTitles(const TrayMenu& tray) {
    QStringList titles;
    for (const QAction* action : tray.menu()->actions()) {
        if (action->objectName() == u"tray-recent") {
            titles.append(action->text());
        }
    }
    return titles;
}

} // namespace

// Opened with an empty list, the tray asks for it and shows it as it arrives, the menu still open; its
// activity indicator follows a chat writing an answer.
TEST_F(RootGraphTest, TheTrayListsTheMostRecentConversations) {
    setUpFirstPasskey();
    TrayMenu tray(ParlaneApp::traySources(*environment));
    ParlaneApp::bindTray(tray, *environment);
    ConversationStore& list = environment->conversations();
    ASSERT_TRUE(list.items().isEmpty());
    tray.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tray.menu()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.items().isEmpty() && !list.isLoading(); }, patience(20'000)));
    QStringList expected;
    for (const Conversation& conversation : list.items().mid(0, TrayMenu::recentCount)) {
        expected.append(conversation.title);
    }
    EXPECT_TRUE(tray.menu()->isVisible());
    EXPECT_EQ(recentTitles(tray), expected);
    EXPECT_EQ(expected.size(), TrayMenu::recentCount);
    EXPECT_EQ(expected.first(), QStringLiteral("Plan de voyage à Québec")); // pinned and the most recent
    tray.menu()->hide();

    EXPECT_FALSE(tray.isStreaming());
    server.chat().setScript("answer");
    server.chat().setPace(std::chrono::milliseconds(40));
    ChatViewModel& chat = environment->chatModel(QStringLiteral("conv_beta"), QStringLiteral("w1"));
    chat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isLoading(); }, patience(20'000)));
    chat.setDraft(QStringLiteral("Encore une question"));
    chat.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray.isStreaming(); }, patience(20'000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.phase() == GenerationPhase::Idle; }, patience(20'000)));
    EXPECT_FALSE(tray.isStreaming());
}

TEST_F(RootGraphTest, SigningOutStopsTheChatsThenEmptiesTheList) {
    setUpFirstPasskey();
    ConversationStore& list = environment->conversations();
    list.refresh();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !list.items().isEmpty() && !list.isLoading(); }, patience(20'000)));

    server.state().script("/api/conversations/conv_beta", devserver::Fault::delay(400));
    ChatViewModel& chat = environment->chatModel(QStringLiteral("conv_beta"), QStringLiteral("w1"));
    QPointer<ChatViewModel> watched(&chat);
    chat.start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !server.state().requestsTo("/api/conversations/conv_beta").empty(); },
                        patience(10'000)));
    // When the list is reset the chats are already stopped.
    bool chatsStoppedFirst = false;
    QObject::connect(&list, &ConversationStore::itemsChanged, &context, [&] {
        chatsStoppedFirst = environment->liveChats().isEmpty() && watched && !watched->isLoading();
    });

    run([&](auto done) { session->signOut(done); });
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedOut);
    EXPECT_TRUE(chatsStoppedFirst);
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, patience(5'000)));
    // Every exchange over for the client: the held-back answer, had it come, found no one.
    EXPECT_TRUE(recording.waitIdle());
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_TRUE(recording.sentTo("/api/chat/cancel").empty());
}
