// The menu bar of a real main window, signed in against the devserver: what each state enables, and
// what the items do to their window, its chat, its focused field, the preferences and the clipboard.
#include "WindowsFixture.h"

#include "chat/ChatScreen.h"
#include "chat/ComposerView.h"
#include "design/DesignTokens.h"
#include "panels/ContextPanel.h"
#include "services/AppShortcuts.h"
#include "shell/AppCommands.h"
#include "shell/ParlaneApp.h"
#include "shell/Preferences.h"
#include "shell/TextEditCommands.h"
#include "shell/WindowModel.h"

#include "areas/ChatArea.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>

namespace parlane::test {
namespace {

using namespace std::chrono_literals;
using C = MenuCommand;

// Opens main windows with the real sidebar and chat screen and drives their menus, checking both
// the enabled states and the effects of each item. Set-up restores the session but stops short of
// signing in: a test calls setUpFirstPasskey() itself, so the signed-out menu can be seen too.
// After that, openMain() waits for the catalogue and openConversation() for a loaded, idle chat,
// because the items depend on both. Submenus are filled when they are about to show, so the
// helpers emit that signal before reading them.
class MenuCommandsTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
    }
    // The design tokens are shared by the whole process and the appearance test ends on dark, so
    // light is put back for whatever runs next.
    void TearDown() override {
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        WindowsFixture::TearDown();
    }

    // Call it signed in: it waits for the catalogue, which the model items read. A timeout is
    // recorded as a failure but the window is still returned.
    MainWindow* openMain() {
        MainWindow* window = openWindow();
        window->resize(MainWindow::mainDefaultSize);
        EXPECT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
        return window;
    }
    // Waits for the detail as well as for idleness, since callers look at items such as regenerate
    // right after. The reference is to the window's active chat, so it is of use only while that
    // chat exists.
    ChatViewModel& openConversation(MainWindow& window, const QString& id) {
        window.model().setDestination(Destination::chat(id));
        ChatViewModel* chat = window.activeChat();
        EXPECT_NE(chat, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return chat->detail() && idle(*chat); }, patience(20'000)));
        return *chat;
    }
    // All three must hold: a chat that generates nothing may still be loading its messages or hold
    // a live answer.
    static bool idle(const ChatViewModel& chat) {
        return chat.phase() == GenerationPhase::Idle && !chat.isLoading() && !chat.live();
    }
    static QAction* item(MainWindow& window, MenuCommand command) {
        return window.commands()->action(command);
    }
    // Fills a submenu as opening it would.
    static QMenu* opened(MainWindow& window, MenuCommand command) {
        QMenu* menu = item(window, command)->menu();
        // The signal alone does the filling, so no popup has to appear or be closed again.
        emit menu->aboutToShow();
        return menu;
    }
    // Separators become "—" rather than being dropped, so a comparison also covers the grouping,
    // and indexes match those of menu.actions().
    static QStringList titles(const QMenu& menu) {
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return texts;
    }
    std::size_t requestsTo(const std::string& path) { return server.state().requestsTo(path).size(); }
};

// One window goes from signed out to a new chat, a library section, a stored conversation, a
// streaming answer and signed out again. Each step starts from the state the previous one left, so
// their order matters.
TEST_F(MenuCommandsTest, ItemsFollowTheSessionTheScreenAndTheChat) {
    MainWindow* window = openWindow();
    ASSERT_NE(window->commands(), nullptr);
    EXPECT_EQ(window->commands()->context(), MenuContext{});
    EXPECT_FALSE(item(*window, C::newConversation)->isEnabled());
    EXPECT_TRUE(item(*window, C::newWindow)->isEnabled());
    EXPECT_TRUE(window->commands()->sectionActions().first()->isEnabled());

    setUpFirstPasskey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
    const auto context = [&] { return window->commands()->context(); };
    // A new chat: a chat, no conversation id yet.
    EXPECT_EQ(context(), (MenuContext{.signedIn = true, .window = true, .chat = true}));
    EXPECT_FALSE(item(*window, C::openInNewWindow)->isEnabled());
    EXPECT_TRUE(item(*window, C::modelPicker)->isEnabled());

    window->model().setDestination(Destination::library(LibrarySection::usage));
    // Leaving the chat drops only the chat flag, and the items that need a chat go with it.
    EXPECT_EQ(context(), (MenuContext{.signedIn = true, .window = true}));
    EXPECT_FALSE(item(*window, C::modelPicker)->isEnabled());
    EXPECT_FALSE(item(*window, C::exportMarkdown)->isEnabled());

    ChatViewModel& chat = openConversation(*window, QStringLiteral("conv_beta"));
    EXPECT_EQ(context(), (MenuContext{.signedIn = true,
                                      .window = true,
                                      .windowConversation = true,
                                      .chat = true,
                                      .chatDetail = true,
                                      .chatIdle = true,
                                      .chatAnswer = true}));
    EXPECT_TRUE(item(*window, C::regenerate)->isEnabled());
    EXPECT_FALSE(item(*window, C::stop)->isEnabled());

    // While an answer streams, the stop key of the menu stops it: the composer's own key stands down
    // in a window whose menu has it.
    server.chat().setScript("answer");
    // A slow pace keeps the answer streaming long enough to check the items and press the key; a
    // fast one could finish first.
    server.chat().setPace(250ms);
    chat.setDraft(QStringLiteral("Et la cuisson ?"));
    qobject_cast<ChatScreen*>(window->detail())->composer()->sendIfAllowed();
    // Waits for visible text, not just for a live answer, so the stop below interrupts a stream
    // that has really begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.live() && !chat.live()->visibleText().isEmpty(); },
                                patience(20'000)));
    EXPECT_TRUE(item(*window, C::stop)->isEnabled());
    EXPECT_FALSE(item(*window, C::regenerate)->isEnabled());
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    // The request log shows that the key reached the server, which an idle chat alone would not
    // prove: the answer could have ended by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/chat/cancel") == 1; }, patience(20'000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(chat); }, patience(20'000)));
    server.chat().setPace(5ms);
    EXPECT_FALSE(item(*window, C::stop)->isEnabled());

    // Signed out, the window shows no split view: its chat is no longer the menu's.
    run([&](auto done) { session->signOut(done); });
    // Even the window flag returns to its default, although the window is still open.
    EXPECT_EQ(context(), MenuContext{});
    EXPECT_FALSE(item(*window, C::copyLastAnswer)->isEnabled());
}

// Qt treats a key held by two enabled shortcuts in the same window as ambiguous and triggers
// neither, so a double claim would silently break both. The test gathers the keys of actions and
// of free-standing shortcuts in one map.
TEST_F(MenuCommandsTest, NoKeyIsClaimedTwiceInAWindow) {
    setUpFirstPasskey();
    MainWindow* window = openMain();
    openConversation(*window, QStringLiteral("conv_beta"));
    QMap<QKeySequence, QString> claimed;
    const auto claim = [&](const QKeySequence& key, const QString& name) {
        // Many actions have no key; without this they would all collide on the empty sequence.
        if (key.isEmpty()) {
            return;
        }
        EXPECT_FALSE(claimed.contains(key)) << key.toString().toStdString() << ": " << name.toStdString()
                                            << " and " << claimed.value(key).toStdString();
        claimed.insert(key, name);
    };
    for (const QAction* action : window->findChildren<QAction*>()) {
        // Hidden actions do not answer their keys and are left out. Disabled ones count, because
        // they may be enabled later.
        if (action->isVisible()) {
            // Goes through the whole list of shortcuts, so alternative keys are checked as well as
            // the first.
            for (const QKeySequence& key : action->shortcuts()) {
                claim(key, action->objectName());
            }
        }
    }
    // The composer's own stop key stands down for the menu's, even while an answer streams.
    const QKeySequence stopKey = AppShortcuts::key(ShortcutAction::stop);
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() == stopKey) {
            EXPECT_FALSE(shortcut->isEnabled());
        } else if (shortcut->isEnabled()) {
            claim(shortcut->key(), shortcut->parent()->objectName());
        }
    }
    // Makes sure the menu still holds the stop key; otherwise the loop above would also pass if
    // nobody had it.
    EXPECT_TRUE(claimed.contains(AppShortcuts::key(ShortcutAction::stop)));
}

TEST_F(MenuCommandsTest, ItemsWithoutTheirScreenAreHidden) {
    setUpFirstPasskey();
    MainWindow* window = openMain();
    const QList<PanelTab> tabs = ContextPanel::availableTabs();
    // Pairs each item with the tab it needs. Two rows share the lens tab: the panel's own item and
    // the one for the last answer.
    const struct {
        MenuCommand command;
        PanelTab tab;
    } panels[] = {{C::panelInspector, PanelTab::inspector},
                  {C::panelTimeline, PanelTab::timeline},
                  {C::panelLens, PanelTab::lens},
                  {C::panelBranches, PanelTab::branches},
                  {C::lensLastAnswer, PanelTab::lens}};
    for (const auto& row : panels) {
        // Visibility must equal availability in both directions, so the table stays valid when a
        // tab is added or withdrawn.
        EXPECT_EQ(item(*window, row.command)->isVisible(), tabs.contains(row.tab))
            << item(*window, row.command)->objectName().toStdString();
    }
    // A fixed point: with an empty tab list the loop would pass with every item hidden.
    EXPECT_TRUE(item(*window, C::panelInspector)->isVisible());
    // No settings window yet; installing its opener shows the item in every window.
    EXPECT_FALSE(item(*window, C::settings)->isVisible());
    int opened = 0;
    // Set before the second window is built, and it is that window's item which is checked and
    // triggered.
    services->openSettings = [&] { ++opened; };
    MainWindow* second = openWindow(QStringLiteral("windows/main-1"));
    EXPECT_TRUE(item(*second, C::settings)->isVisible());
    item(*second, C::settings)->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MenuCommandsTest, WindowItemsReachTheirWindowAndChatItemsItsChat) {
    setUpFirstPasskey();
    MainWindow* window = openMain();
    ChatViewModel& chat = openConversation(*window, QStringLiteral("conv_beta"));
    Preferences& preferences = environment->preferences();

    // The sections, Ctrl+Alt+1…9, from "Projets" to "Recherche approfondie". The explorer and the
    // Arena have items of their own: each is listed once, and its section key reaches that item.
    const QList<QAction*>& sections = window->commands()->sectionActions();
    // Nine digits less two: 6 and 8 belong to the explorer and the Arena, which have items
    // elsewhere. The keys follow the place among all nine, so the last of these seven carries 9,
    // not 7.
    ASSERT_EQ(sections.size(), 7);
    EXPECT_EQ(sections.first()->text(), QStringLiteral("Projets"));
    EXPECT_EQ(sections.last()->text(), QStringLiteral("Recherche approfondie"));
    EXPECT_EQ(sections.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_9));
    const QStringList listed = titles(*window->commands()->menu(MenuName::conversation));
    EXPECT_EQ(listed.count(QStringLiteral("Explorateur de modèles")), 1) << listed.join(u'|').toStdString();
    EXPECT_EQ(listed.count(QStringLiteral("Arena")), 1) << listed.join(u'|').toStdString();
    EXPECT_EQ(item(*window, C::explorer)->shortcut(), AppShortcuts::key(ShortcutAction::explorer))
        << "the item shows its own key";

    // Routing lets go of the preset, even when the mode stays.
    TurnSettings preset = chat.settings();
    // The mode is set to fast beforehand so that choosing it again changes nothing but the preset.
    preset.presetId = QStringLiteral("preset_x");
    preset.routingMode = RoutingMode::fast;
    chat.setSettings(preset);
    QMenu* routing = opened(*window, C::routing);
    EXPECT_EQ(titles(*routing),
              (QStringList{QStringLiteral("Manuel"), QStringLiteral("Automatique"), QStringLiteral("Rapide"),
                           QStringLiteral("Qualité"), QStringLiteral("Économie")}));
    // Index 2 is "Rapide", the mode already in force.
    routing->actions().at(2)->trigger();
    EXPECT_FALSE(chat.settings().presetId);
    EXPECT_EQ(chat.settings().routingMode, RoutingMode::fast);

    // The quick models, their routes named, then the whole catalogue through the picker.
    QMenu* models = opened(*window, C::model);
    const QList<AIModel> quick = environment->catalog().quickModels();
    ASSERT_FALSE(quick.isEmpty());
    // At most 24 models are listed, followed by a separator and the catalogue entry: 30 quick
    // models would give 24 + 2 = 26 actions, and 5 would give 7.
    const qsizetype shown = std::min<qsizetype>(quick.size(), 24);
    ASSERT_EQ(models->actions().size(), shown + 2);
    for (qsizetype i = 0; i < shown; ++i) {
        EXPECT_EQ(models->actions().at(i)->text(),
                  AppCommandTable::menuText(AppCommandTable::modelTitle(quick[i])));
    }
    EXPECT_TRUE(models->actions().at(shown)->isSeparator());
    EXPECT_EQ(models->actions().last()->text(), QStringLiteral("Tout le catalogue…"));
    // The last listed model is picked, so an offset between the entries and the quick models would
    // show in the id.
    models->actions().at(shown - 1)->trigger();
    EXPECT_EQ(chat.settings().modelId, quick[shown - 1].id);

    // Web search concerns this chat only, not the preference.
    const bool preferred = preferences.webSearch();
    const bool before = chat.settings().webSearch;
    item(*window, C::webSearch)->trigger();
    EXPECT_EQ(chat.settings().webSearch, !before);
    EXPECT_EQ(item(*window, C::webSearch)->isChecked(), !before);
    EXPECT_EQ(preferences.webSearch(), preferred);

    // Text size within its bounds.
    preferences.setTextScale(1.45);
    item(*window, C::textBigger)->trigger();
    item(*window, C::textBigger)->trigger();
    EXPECT_DOUBLE_EQ(preferences.textScale(), 1.5);
    item(*window, C::textActual)->trigger();
    EXPECT_DOUBLE_EQ(preferences.textScale(), 1.0);
    // Sent as a key press rather than a trigger, so the shortcut is covered too; one step down
    // from 1.0 gives 0.9.
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(preferences.textScale(), 0.9);

    // The last answer as text and rich text.
    QGuiApplication::clipboard()->clear();
    item(*window, C::copyLastAnswer)->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), AppCommandTable::lastAnswer(chat.messages())->visibleText());
    EXPECT_TRUE(copied->hasHtml());

    // Window requests travel through the bus to this, the key window.
    item(*window, C::explorer)->trigger();
    EXPECT_EQ(window->model().destination(), Destination::library(LibrarySection::models));
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->model().destination(), Destination::library(LibrarySection::projects));
    // The sections listed under their own item still answer their Ctrl+Alt+digit.
    QTest::keyClick(window, Qt::Key_6, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->model().destination(), Destination::library(LibrarySection::models));
    QTest::keyClick(window, Qt::Key_8, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->model().destination(), Destination::library(LibrarySection::compare));

    // The recent conversations open in this window.
    QMenu* recent = opened(*window, C::openConversation);
    const QList<Conversation>& items = environment->conversations().items();
    ASSERT_FALSE(items.isEmpty());
    // The list stops at 15: with 40 conversations it shows 15, with 4 it shows 4. Its first entry
    // must be the store's first item, as the trigger below checks.
    EXPECT_EQ(recent->actions().size(), std::min<qsizetype>(items.size(), 15));
    recent->actions().first()->trigger();
    EXPECT_EQ(window->model().destination(), Destination::chat(items.first().id));
}

// "Édition" starts with the text-editing group, then its own items; the group works on the field that
// has the focus, here the composer, which keeps its own keys.
TEST_F(MenuCommandsTest, TheEditMenuStartsWithTheTextGroupOnTheFocusedField) {
    setUpFirstPasskey();
    MainWindow* window = openMain();
    openConversation(*window, QStringLiteral("conv_beta"));
    QMenu* edit = window->commands()->menu(MenuName::edit);
    // The ten entries count the separators: two, a line, four, a line, then the first two of the
    // menu's own items.
    EXPECT_EQ(titles(*edit).mid(0, 10),
              (QStringList{QStringLiteral("Annuler"), QStringLiteral("Rétablir"), QStringLiteral("—"),
                           QStringLiteral("Couper"), QStringLiteral("Copier"), QStringLiteral("Coller"),
                           QStringLiteral("Tout sélectionner"), QStringLiteral("—"),
                           QStringLiteral("Rechercher dans les conversations"),
                           QStringLiteral("Centre de commandes")}));
    TextEditCommands& edits = *window->commands()->textEdits();
    // Compared with all the platform's bindings for copying, not just the main one.
    EXPECT_EQ(edits.action(TextEditCommands::Edit::copy)->shortcuts(),
              QKeySequence::keyBindings(QKeySequence::Copy));

    window->activateWindow();
    // A field gets the keyboard focus only in an active window, so this wait comes before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* composer = window->findChild<QPlainTextEdit*>(QStringLiteral("composer-text"));
    ASSERT_NE(composer, nullptr);
    composer->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer->hasFocus(); }));
    QTest::keyClicks(composer, QStringLiteral("Une question"));
    // Emitted to bring the enabled states up to date for the focused field, as opening the menu
    // would.
    emit edit->aboutToShow();
    EXPECT_TRUE(edits.action(TextEditCommands::Edit::undo)->isEnabled());
    EXPECT_FALSE(edits.action(TextEditCommands::Edit::copy)->isEnabled()) << "nothing selected yet";
    edits.action(TextEditCommands::Edit::selectAll)->trigger();
    edits.action(TextEditCommands::Edit::cut)->trigger();
    EXPECT_TRUE(composer->toPlainText().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Une question"));
    // A disabled action ignores trigger(), so this is asserted before pasting.
    ASSERT_TRUE(edits.action(TextEditCommands::Edit::paste)->isEnabled());
    edits.action(TextEditCommands::Edit::paste)->trigger();
    EXPECT_EQ(composer->toPlainText(), QStringLiteral("Une question"));
    // The composer's own Ctrl+Z, once.
    QTest::keyClick(composer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(composer->toPlainText().isEmpty());
}

// Checks the layout of four menus in both colour schemes and saves a picture of each, eight files
// in all.
TEST_F(MenuCommandsTest, MenusInBothAppearances) {
    setUpFirstPasskey();
    DesignTokens::shared().applyToApplication();
    // The pictures go to a "screens" folder beside the gallery: cleanPath turns
    // "a/gallery/../screens" into "a/screens", so the gallery folder itself need not exist.
    const QString dir = QDir::cleanPath(
        QDir(QStringLiteral(PARLANE_GALLERY_DIR)).absoluteFilePath(QStringLiteral("../screens")));
    QDir().mkpath(dir);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Set before the window is opened, so that it is built in this scheme from the start.
        DesignTokens::shared().setColorScheme(scheme);
        const QString suffix =
            scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        MainWindow* window = openMain();
        openConversation(*window, QStringLiteral("conv_beta"));
        const std::pair<MenuName, QString> menus[] = {
            {MenuName::file, QStringLiteral("file")},
            {MenuName::edit, QStringLiteral("edit")},
            {MenuName::view, QStringLiteral("view")},
            {MenuName::conversation, QStringLiteral("conversation")}};
        for (const auto& [name, label] : menus) {
            QMenu* menu = window->commands()->menu(name);
            // popup() returns at once, where exec() would block until the menu closed. The events
            // processed next let it settle before it is measured and grabbed.
            menu->popup(window->mapToGlobal(QPoint(20, 20)));
            QApplication::processEvents();
            EXPECT_TRUE(soundLayout(*menu));
            // Gives names such as "menu-file-dark.png"; a later run overwrites them.
            const QString file = QStringLiteral("%1/menu-%2%3.png").arg(dir, label, suffix);
            EXPECT_TRUE(menu->grab().save(file)) << file.toStdString();
            menu->hide();
        }
        // Deleted before the next pass, which opens a window under the same default name.
        delete window;
    }
}

} // namespace
} // namespace parlane::test
