// The tray menu: its entries, the header with its activity indicator, the recent list (six at most,
// only while signed in, shown at once when it arrives while the menu is open), a refresh when it opens
// with an empty list, and the icon shown only where the desktop has a tray.
#include "shell/TrayMenu.h"

#include "design/BrandMark.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>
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

// The icon shows exactly when the desktop says it has a tray; the test answers for the desktop.
TEST(TrayMenu, IsShownOnlyWhereTheDesktopHasATray) {
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        Probe probe;
        TrayMenu::Sources sources = probe.sources();
        int asked = 0;
        sources.trayAvailable = [&] {
            ++asked;
            return available;
        };
        TrayMenu tray(sources);
        EXPECT_EQ(tray.showIfAvailable(), available);
        EXPECT_EQ(tray.isShown(), available);
        EXPECT_EQ(asked, 1);
        tray.hide();
        EXPECT_FALSE(tray.isShown());
    }
}

// The header is the brand mark and the name, not a disabled text entry; its activity indicator shows
// while an answer is being written, and so do its text and icon, which are all of it that a menu drawn
// by the desktop (StatusNotifierItem) shows.
TEST(TrayMenu, TheHeaderCarriesTheBrandMarkAndTheActivity) {
    Probe probe;
    TrayMenu tray(probe.sources());
    tray.rebuild();
    QAction* first = tray.menu()->actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("tray-header"));
    EXPECT_TRUE(first->isEnabled());
    auto* header = qobject_cast<QWidgetAction*>(first);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->defaultWidget(), tray.header());
    EXPECT_NE(tray.header()->findChild<BrandMark*>(), nullptr);
    auto* name = tray.header()->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Parlane"));
    EXPECT_FALSE(header->icon().isNull()) << "what a menu drawn by the desktop shows";

    auto* activity = tray.header()->findChild<QWidget*>(QStringLiteral("tray-activity"));
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->isHidden());
    EXPECT_EQ(header->text(), QStringLiteral("Parlane"));
    const QImage idleIcon = header->icon().pixmap(18).toImage();
    tray.setStreaming(true);
    tray.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tray.menu()));
    EXPECT_TRUE(activity->isVisible());
    // A menu the desktop draws shows the header's text and icon only: both say it as well.
    EXPECT_EQ(header->text(), QStringLiteral("Parlane · réponse en cours"));
    EXPECT_NE(header->icon().pixmap(18).toImage(), idleIcon);
    tray.rebuild();
    EXPECT_EQ(tray.menu()->actions().value(0)->text(), QStringLiteral("Parlane · réponse en cours"));
    tray.setStreaming(false);
    EXPECT_FALSE(activity->isVisible());
    EXPECT_EQ(header->text(), QStringLiteral("Parlane"));
    EXPECT_EQ(header->icon().pixmap(18).toImage(), idleIcon);
    tray.menu()->hide();
}

// Opened signed in with an empty list, the menu asks for the list once; when it arrives the open
// menu shows it without being opened again.
TEST(TrayMenu, RecentConversationsArrivingWhileOpenShowAtOnce) {
    Probe probe;
    TrayMenu tray(probe.sources());
    tray.menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tray.menu()));
    EXPECT_EQ(probe.refreshes, 1);
    EXPECT_FALSE(entryNames(tray.menu()).contains(QStringLiteral("tray-recent")));

    probe.list = {conversation(1), conversation(2)};
    tray.conversationsChanged();
    EXPECT_EQ(entryNames(tray.menu()).count(QStringLiteral("tray-recent")), 2);
    EXPECT_EQ(probe.refreshes, 1) << "only an opening asks for the list";
    tray.menu()->hide();

    // Closed, the menu waits for its next opening.
    probe.list.append(conversation(3));
    tray.conversationsChanged();
    EXPECT_EQ(entryNames(tray.menu()).count(QStringLiteral("tray-recent")), 2);
    emit tray.menu()->aboutToShow();
    EXPECT_EQ(entryNames(tray.menu()).count(QStringLiteral("tray-recent")), 3);
}

} // namespace
