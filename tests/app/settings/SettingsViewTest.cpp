// The settings window: its tabs, the two-way binding of the selected tab to the environment, the
// session gate of the panes that need a signed-in session, and its own toast overlay.
#include "SettingsFixture.h"

#include "support/LayoutCheck.h"

#include "design/ToastOverlay.h"
#include "settings/DataSettings.h"
#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"
#include "settings/ServerSettingsPane.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"
#include "settings/SignedOutNotice.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace parlane::test {
namespace {

class SettingsViewTest : public SettingsFixture {
protected:
    SettingsView& open() { return show(new SettingsView(*environment), SettingsView::windowSize); }
    // The pane of `tab`, inside its session gate when it has one.
    static QWidget* content(SettingsView& view, SettingsTab tab) {
        auto* shown = qobject_cast<SessionGate*>(view.page(tab));
        return shown != nullptr ? shown->content() : view.page(tab);
    }
    static SessionGate* gate(SettingsView& view, SettingsTab tab) {
        return qobject_cast<SessionGate*>(view.page(tab));
    }
    // Clicks the tab where the owner sees it: inside the bar.
    static void click(SettingsView& view, SettingsTab tab) {
        QTabBar* bar = view.tabs()->tabBar();
        const int index = int(allSettingsTabs().indexOf(tab));
        const QPoint centre = bar->tabRect(index).center();
        ASSERT_TRUE(bar->rect().contains(centre)) << rawValue(tab).toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
        QApplication::processEvents();
    }
};

class SignedOutSettingsViewTest : public SettingsViewTest {
protected:
    void SetUp() override {
        startSignedIn = false;
        SettingsViewTest::SetUp();
    }
};

TEST_F(SettingsViewTest, ListsItsTabsInOrder) {
    SettingsView& view = open();
    EXPECT_GE(view.width(), 720);
    EXPECT_EQ(view.height(), 560);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Réglages"));
    QTabWidget* tabs = view.tabs();
    ASSERT_EQ(tabs->count(), 7);
    const QStringList titles{"Général",  "Conversation", "Assistant", "Fournisseurs", "Mémoire et dépenses",
                             "Sécurité", "Données"};
    for (int index = 0; index < tabs->count(); ++index) {
        const SettingsTab tab = allSettingsTabs().at(index);
        SCOPED_TRACE(rawValue(tab).toStdString());
        EXPECT_EQ(tabs->tabText(index), titles.at(index));
        EXPECT_TRUE(tabs->isTabVisible(index));
        EXPECT_EQ(gate(view, tab) != nullptr, tab != SettingsTab::general && tab != SettingsTab::chat);
    }
    EXPECT_EQ(view.shownTab(), SettingsTab::general);
}

TEST_F(SettingsViewTest, TheSelectedTabIsTheEnvironmentsBothWays) {
    // Chosen before the window exists (the palette does so), then while it is open.
    environment->setSettingsTab(SettingsTab::security);
    SettingsView& view = open();
    EXPECT_EQ(view.shownTab(), SettingsTab::security);
    environment->setSettingsTab(SettingsTab::chat);
    EXPECT_EQ(view.shownTab(), SettingsTab::chat);

    QSignalSpy changes(environment.get(), &AppEnvironment::settingsTabChanged);
    click(view, SettingsTab::data);
    EXPECT_EQ(environment->settingsTab(), SettingsTab::data);
    EXPECT_EQ(view.shownTab(), SettingsTab::data);
    EXPECT_EQ(changes.count(), 1);
    // The tab already selected: no change announced.
    click(view, SettingsTab::data);
    EXPECT_EQ(changes.count(), 1);

    environment->setSettingsTab(SettingsTab::assistant);
    EXPECT_EQ(view.shownTab(), SettingsTab::assistant);
    environment->setSettingsTab(SettingsTab::server);
    EXPECT_EQ(view.shownTab(), SettingsTab::server);
}

TEST_F(SignedOutSettingsViewTest, SessionPanesShowTheNoticeUntilSignedInAndDropTheirContentAfter) {
    ASSERT_EQ(environment->session().phase(), SessionStore::Phase::Checking);
    SettingsView& view = open();
    for (SettingsTab tab : {SettingsTab::assistant, SettingsTab::providers, SettingsTab::server,
                            SettingsTab::security, SettingsTab::data}) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        SessionGate* shown = gate(view, tab);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->currentWidget(), shown->notice());
        EXPECT_EQ(shown->content(), nullptr);
        EXPECT_EQ(shown->notice()->titleLabel()->text(), QStringLiteral("Connexion requise"));
        EXPECT_EQ(shown->notice()->messageLabel()->text(),
                  QStringLiteral("Connecte-toi avec ta clé d'accès pour voir ces réglages."));
    }
    // The general and conversation panes work in every phase.
    EXPECT_EQ(view.page(SettingsTab::general)->objectName(), QStringLiteral("settings-general"));
    EXPECT_EQ(view.page(SettingsTab::chat)->objectName(), QStringLiteral("settings-chat"));
    environment->setSettingsTab(SettingsTab::data);

    // Signed in: the content shows at once, without reopening the window, and starts loading.
    signInAgain();
    SessionGate* data = gate(view, SettingsTab::data);
    ASSERT_NE(data->content(), nullptr);
    EXPECT_EQ(data->currentWidget(), data->content());
    EXPECT_TRUE(waitFor([&] { return requests("GET", "/api/owner") == 1; }));

    // Signed out again: the notice, and the session's content is gone.
    QPointer<QWidget> content = data->content();
    environment->session().endSession(std::nullopt);
    EXPECT_EQ(data->currentWidget(), data->notice());
    EXPECT_TRUE(waitFor([&] { return content.isNull(); }));
}

TEST_F(SettingsViewTest, ToastsShowInsideTheWindow) {
    SettingsView& view = open();
    environment->toasts().show(QStringLiteral("Aucun service de notifications sur ce bureau."), true);
    ASSERT_TRUE(view.toastOverlay()->shownToast().has_value());
    EXPECT_EQ(view.toastOverlay()->shownToast()->text,
              QStringLiteral("Aucun service de notifications sur ce bureau."));
    EXPECT_EQ(view.toastOverlay()->parentWidget(), &view);
}

// Every tab shows whole and takes its click, in light and dark; a pane chosen with Ctrl+Tab has its
// tab highlighted in view; Escape closes the window.
TEST_F(SettingsViewTest, EveryTabShowsAndTakesItsClick) {
    SettingsView& view = open();
    QTabBar* bar = view.tabs()->tabBar();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        for (const SettingsTab tab : allSettingsTabs()) {
            SCOPED_TRACE(rawValue(tab).toStdString());
            click(view, tab);
            EXPECT_EQ(view.shownTab(), tab);
            // Checked once the pane shows what it loads.
            if (auto* server = qobject_cast<ServerSettingsPane*>(content(view, tab))) {
                ASSERT_TRUE(waitFor([&] { return server->showsSpent(); }));
            } else if (auto* data = qobject_cast<DataSettings*>(content(view, tab))) {
                ASSERT_TRUE(waitFor([&] { return data->showsSummary(); }));
            } else if (auto* security = qobject_cast<SecuritySettings*>(content(view, tab))) {
                ASSERT_TRUE(waitFor([&] { return !security->model().sessions().isEmpty(); }));
            }
            EXPECT_TRUE(soundLayout(view));
        }
    }
    DesignTokens::shared().setColorScheme(ColorScheme::light);

    click(view, SettingsTab::general);
    for (qsizetype step = 1; step <= allSettingsTabs().size(); ++step) {
        QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier);
        const SettingsTab expected = allSettingsTabs().at(step % allSettingsTabs().size());
        SCOPED_TRACE(rawValue(expected).toStdString());
        EXPECT_EQ(view.shownTab(), expected);
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(bar->currentIndex())));
    }

    ASSERT_TRUE(view.isVisible());
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

} // namespace
} // namespace parlane::test
