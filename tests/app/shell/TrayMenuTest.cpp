// The tray menu: its entries, the recent list (six at most, only while signed in), and a refresh
// when it opens with an empty list.
#include "shell/TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

Conversation conversation(int n) {
    Conversation c;
    c.id = QStringLiteral("conv_%1").arg(n);
    c.title = QStringLiteral("Titre %1").arg(n);
    return c;
}

struct Probe {
    bool signedIn = true;
    QList<Conversation> list;
    int refreshes = 0;
    int newConversations = 0;
    QStringList opened;
    int quits = 0;

    TrayMenu::Sources sources() {
        TrayMenu::Sources s;
        s.isSignedIn = [this] { return signedIn; };
        s.conversations = [this] { return list; };
        s.refreshConversations = [this] { ++refreshes; };
        s.newConversation = [this] { ++newConversations; };
        s.openConversation = [this](const QString& id) { opened.append(id); };
        s.openSettings = [] {};
        s.quit = [this] { ++quits; };
        return s;
    }
};

QStringList entryNames(const QMenu* menu) {
    QStringList names;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            names.append(action->objectName());
        }
    }
    return names;
}

TEST(TrayMenu, SignedInShowsTheFirstSixConversations) {
    Probe probe;
    for (int i = 1; i <= 8; ++i) {
        probe.list.append(conversation(i));
    }
    TrayMenu tray(probe.sources());
    tray.rebuild();
    EXPECT_EQ(entryNames(tray.menu()),
              (QStringList{"tray-header", "tray-new-conversation", "tray-quick-chat", "tray-recent-caption",
                           "tray-recent", "tray-recent", "tray-recent", "tray-recent", "tray-recent",
                           "tray-recent", "tray-settings", "tray-quit"}));
    QList<QAction*> recent;
    for (QAction* action : tray.menu()->actions()) {
        if (action->objectName() == u"tray-recent") {
            recent.append(action);
        }
    }
    EXPECT_EQ(recent.front()->text(), QStringLiteral("Titre 1"));
    recent[2]->trigger();
    EXPECT_EQ(probe.opened, QStringList{QStringLiteral("conv_3")});
    // The quick-chat panel has no handler here: its entry shows, disabled.
    EXPECT_FALSE(tray.menu()->findChild<QAction*>(QStringLiteral("tray-quick-chat"))->isEnabled());
    EXPECT_EQ(probe.refreshes, 0);
}

TEST(TrayMenu, SignedOutOrEmptyHasNoRecentSection) {
    Probe probe;
    probe.signedIn = false;
    probe.list = {conversation(1)};
    TrayMenu tray(probe.sources());
    emit tray.menu()->aboutToShow();
    EXPECT_FALSE(entryNames(tray.menu()).contains(QStringLiteral("tray-recent")));
    EXPECT_EQ(probe.refreshes, 0);

    probe.signedIn = true;
    probe.list.clear();
    emit tray.menu()->aboutToShow();
    EXPECT_FALSE(entryNames(tray.menu()).contains(QStringLiteral("tray-recent-caption")));
    EXPECT_EQ(probe.refreshes, 1);

    // The list arrived: the next opening shows it.
    probe.list = {conversation(4)};
    emit tray.menu()->aboutToShow();
    EXPECT_TRUE(entryNames(tray.menu()).contains(QStringLiteral("tray-recent")));
}

TEST(TrayMenu, EntriesRunTheirActions) {
    Probe probe;
    TrayMenu tray(probe.sources());
    tray.rebuild();
    tray.menu()->findChild<QAction*>(QStringLiteral("tray-new-conversation"))->trigger();
    tray.menu()->findChild<QAction*>(QStringLiteral("tray-quit"))->trigger();
    EXPECT_EQ(probe.newConversations, 1);
    EXPECT_EQ(probe.quits, 1);
}

TEST(TrayMenu, IsNotShownWithoutATray) {
    Probe probe;
    TrayMenu tray(probe.sources());
    // The offscreen platform has no tray: the icon stays hidden, so the app must not live on it.
    EXPECT_EQ(tray.showIfAvailable(), QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_EQ(tray.isShown(), QSystemTrayIcon::isSystemTrayAvailable());
}

} // namespace
