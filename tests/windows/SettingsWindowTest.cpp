// The settings window as the application wires it: the palette's "Réglages : …" entries open it on
// their tab (or switch it in place), and deleting all content from its data tab goes through the
// owner's passkey re-authentication and leaves the owner signed in with an empty conversation list.
#include "WindowsFixture.h"

#include "areas/OwnerArea.h"
#include "chat/ConversationStore.h"
#include "palette/CommandPalette.h"
#include "settings/DataSettings.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace parlane::test {
namespace {

class SettingsWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        services->palette = ParlaneApp::paletteHook(*services);
        services->openSettings = [this] {
            if (!settings) {
                settings = new SettingsView(*environment);
            }
            settings->present();
        };
    }

    // Runs the palette's entry for `tab` in `window`, as the owner would: typed, then Return.
    void openFromPalette(MainWindow& window, SettingsTab tab) {
        window.model().setShowPalette(true);
        QApplication::processEvents();
        auto* palette = window.findChild<CommandPalette*>();
        ASSERT_NE(palette, nullptr);
        palette->field()->insert(title(tab));
        const QList<PaletteItem>& items = palette->items();
        const auto entry = std::find_if(items.begin(), items.end(), [&](const PaletteItem& item) {
            return item.id == QStringLiteral("settings:") + rawValue(tab);
        });
        ASSERT_NE(entry, items.end());
        const int wanted = int(entry - items.begin());
        for (int step = 0; step < items.size() && palette->selected() != wanted; ++step) {
            palette->moveSelection(wanted > palette->selected() ? 1 : -1);
        }
        ASSERT_EQ(palette->selected(), wanted);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        // The closed box fades out, then goes; the next showing makes a new one.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window.findChild<CommandPalette*>() == nullptr; }, patience(5000)));
    }

    QPointer<SettingsView> settings;
};

TEST_F(SettingsWindowTest, ThePaletteOpensTheChosenTabOrSwitchesToItInPlace) {
    MainWindow* window = openWindow();
    openFromPalette(*window, SettingsTab::security);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->shownTab(), SettingsTab::security);

    // Open on another tab: the same window comes forward on the new tab.
    SettingsView* first = settings;
    openFromPalette(*window, SettingsTab::data);
    EXPECT_EQ(settings.data(), first);
    EXPECT_EQ(settings->shownTab(), SettingsTab::data);
    EXPECT_EQ(environment->settingsTab(), SettingsTab::data);
}

// The settings window opens over the window it comes from, as near its centre as the screen allows,
// wholly on screen; closed and opened again, it comes back where it was.
TEST_F(SettingsWindowTest, OpensCentredOnItsWindowAndWhollyOnScreen) {
    MainWindow* window = openWindow();
    const QRect available = window->screen()->availableGeometry();
    window->move(available.right() - window->frameGeometry().width() / 2, available.top() + 40);
    QApplication::processEvents();
    services->openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible());
    const QRect placed = settings->frameGeometry();
    // Where the window comes out when it fits the screen, and its title bar's corner when it does not.
    const QPoint wanted = window->frameGeometry().center();
    const auto along = [](int centre, int length, int low, int high) {
        return std::max(low, std::min(centre - (length - 1) / 2, high - length + 1));
    };
    EXPECT_EQ(placed.topLeft(),
              QPoint(along(wanted.x(), placed.width(), available.left(), available.right()),
                     along(wanted.y(), placed.height(), available.top(), available.bottom())))
        << "screen " << available.width() << "×" << available.height() << ", window " << placed.width() << "×"
        << placed.height();
    EXPECT_TRUE(available.contains(placed) || placed.width() > available.width() ||
                placed.height() > available.height());

    settings->move(placed.topLeft() + QPoint(-10, 10));
    const QPoint moved = settings->pos();
    settings->close();
    services->openSettings();
    EXPECT_EQ(settings->pos(), moved);
}

TEST_F(SettingsWindowTest, DeletingAllContentAsksThePasskeyAndKeepsTheOwnerSignedIn) {
    bool listed = false;
    environment->conversations().refresh(&context, [&] { listed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, patience(20'000)));
    ASSERT_FALSE(environment->conversations().items().isEmpty());

    MainWindow* window = openWindow();
    openFromPalette(*window, SettingsTab::data);
    auto* gate = qobject_cast<SessionGate*>(settings->page(SettingsTab::data));
    ASSERT_NE(gate, nullptr);
    auto* pane = qobject_cast<DataSettings*>(gate->content());
    ASSERT_NE(pane, nullptr);

    // The server wants a fresh passkey check first; the owner gives the passkey code.
    server.owner().requireReauth(1);
    prompt.answers = {kPasskeyCode};
    bool finished = false;
    pane->model().wipe(QStringLiteral("SUPPRIMER TOUT"), true, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));

    EXPECT_EQ(server.owner().deletions(), std::vector<bool>{true});
    EXPECT_EQ(server.state().requestsTo("/api/owner", "DELETE").size(), 2u);
    EXPECT_FALSE(server.state().requestsTo("/api/auth/reauth/verify").empty());
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    ASSERT_TRUE(environment->toasts().current().has_value());
    EXPECT_EQ(environment->toasts().current()->text, QStringLiteral("Contenu supprimé"));
    EXPECT_TRUE(environment->conversations().items().isEmpty());
    EXPECT_EQ(pane->summaryValues().first()->text(), QStringLiteral("0"));
}

} // namespace
} // namespace parlane::test
