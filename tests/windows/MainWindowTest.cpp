// Main windows signed in: window commands and the shortcuts request act on the key window only, the
// destination and geometry survive a relaunch, and the library host shows each section.
#include "WindowsFixture.h"

#include "services/LibraryScreen.h"
#include "shell/ParlaneApp.h"
#include "shell/Preferences.h"
#include "shell/ShortcutsSheet.h"
#include "shell/WindowModel.h"
#include "support/LayoutCheck.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>

namespace parlane::test {
namespace {

class MainWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        clock = &manual;
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
    }

    ManualClock manual;
};

TEST_F(MainWindowTest, SplitViewHasTheSidebarWidthsAndTheNewConversationButton) {
    MainWindow* window = openWindow();
    ASSERT_TRUE(window->showsSplitView());
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("main-splitter"));
    ASSERT_NE(splitter, nullptr);
    QWidget* sidebar = splitter->widget(0);
    EXPECT_EQ(sidebar->minimumWidth(), 220);
    EXPECT_EQ(sidebar->maximumWidth(), 380);
    EXPECT_EQ(splitter->sizes().value(0), 270);
    EXPECT_EQ(window->minimumSize(), QSize(720, 480));
    // Nothing selected: the new conversation's placeholder, no invented screen.
    EXPECT_EQ(window->detail()->objectName(), QStringLiteral("chat-placeholder"));

    const QString draft = window->model().draftKey();
    window->model().setDestination(Destination::library(LibrarySection::usage));
    window->findChild<QToolButton*>(QStringLiteral("new-conversation"))->click();
    EXPECT_TRUE(window->model().destination().isChat());
    EXPECT_NE(window->model().draftKey(), draft);
}

TEST_F(MainWindowTest, WindowCommandsActOnTheKeyWindowOnly) {
    MainWindow* first = openWindow(QStringLiteral("windows/main-0"));
    MainWindow* second = openWindow(QStringLiteral("windows/main-1"));
    ASSERT_TRUE(second->isActiveWindow());

    bus.postCommand(WindowCommand::explorer);
    EXPECT_EQ(second->model().destination(), Destination::library(LibrarySection::models));
    EXPECT_TRUE(first->model().destination().isChat());

    activate(*first);
    ASSERT_TRUE(first->isActiveWindow());
    bus.post(QStringLiteral("parlane.windowCommand"), QStringLiteral("arena"));
    bus.post(QStringLiteral("parlane.windowCommand"), QStringLiteral("Arena")); // unknown: ignored
    EXPECT_EQ(first->model().destination(), Destination::library(LibrarySection::compare));
    EXPECT_EQ(second->model().destination(), Destination::library(LibrarySection::models));

    // The model picker from a library section starts a new conversation first.
    const qint64 token = first->model().modelPickerToken();
    bus.postCommand(WindowCommand::modelPicker);
    EXPECT_TRUE(first->model().destination().isChat());
    EXPECT_EQ(first->model().modelPickerToken(), token + 1);

    // Panel toggles: show the tab, the same command again hides the panel and keeps the tab.
    Preferences& preferences = environment->preferences();
    bus.postCommand(WindowCommand::panelLens);
    EXPECT_TRUE(preferences.inspectorVisible());
    EXPECT_EQ(first->model().panelTab(), PanelTab::lens);
    bus.postCommand(WindowCommand::panelLens);
    EXPECT_FALSE(preferences.inspectorVisible());
    EXPECT_EQ(first->model().panelTab(), PanelTab::lens);
    bus.postCommand(WindowCommand::panelTimeline);
    bus.postCommand(WindowCommand::panelInspector);
    EXPECT_TRUE(preferences.inspectorVisible());
    EXPECT_EQ(first->model().panelTab(), PanelTab::inspector);

    bus.postCommand(WindowCommand::palette);
    EXPECT_TRUE(first->model().showPalette());
    EXPECT_FALSE(second->model().showPalette());

    // "search" brings a collapsed sidebar back and asks for the search focus.
    auto* splitter = first->findChild<QSplitter*>(QStringLiteral("main-splitter"));
    splitter->setChildrenCollapsible(true);
    splitter->setSizes({0, 1000});
    const qint64 search = first->model().searchFocus();
    bus.postCommand(WindowCommand::search);
    EXPECT_GT(splitter->sizes().value(0), 0);
    EXPECT_EQ(first->model().searchFocus(), search + 1);
}

TEST_F(MainWindowTest, TheShortcutsSheetOpensInTheKeyWindowOnly) {
    MainWindow* first = openWindow(QStringLiteral("windows/main-0"));
    MainWindow* second = openWindow(QStringLiteral("windows/main-1"));
    bus.postShortcuts();
    EXPECT_EQ(first->shortcutsSheet(), nullptr);
    ASSERT_NE(second->shortcutsSheet(), nullptr);
    EXPECT_EQ(second->shortcutsSheet()->rows().size(), 23);
}

TEST_F(MainWindowTest, DestinationAndGeometrySurviveARelaunch) {
    MainWindow* window = openWindow();
    window->resize(1000, 700);
    window->model().setDestination(Destination::library(LibrarySection::models));
    // Written a moment later, not in the click that chose it.
    EXPECT_FALSE(windowState->contains(QStringLiteral("windows/main-0/destination")));
    manual.advance(MainWindow::destinationSaveDelay);
    EXPECT_EQ(windowState->value(QStringLiteral("windows/main-0/destination")).toString(),
              QStringLiteral("lib:models"));
    // Closing writes the one still waiting.
    window->model().setDestination(Destination::library(LibrarySection::usage));
    window->close(); // deleted on close, its destination and geometry saved

    MainWindow* relaunched = openWindow();
    EXPECT_EQ(relaunched->model().destination(), Destination::library(LibrarySection::usage));
    EXPECT_EQ(relaunched->size(), QSize(1000, 700));
    auto* library = qobject_cast<LibraryScreen*>(relaunched->detail());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(relaunched->windowTitle(), QStringLiteral("Utilisation"));

    relaunched->model().newConversation();
    manual.advance(MainWindow::destinationSaveDelay);
    EXPECT_EQ(windowState->value(QStringLiteral("windows/main-0/destination")).toString(),
              QStringLiteral("chat:"));

    // A conversation window shows its own conversation whatever its stored state says.
    windowState->setValue(QStringLiteral("windows/conversation-conv_abc/destination"),
                          QStringLiteral("lib:models"));
    MainWindow* conversation =
        openWindow(QStringLiteral("windows/conversation-conv_abc"), QStringLiteral("conv_abc"));
    EXPECT_EQ(conversation->model().destination(), Destination::chat(QStringLiteral("conv_abc")));

    // A stored id that is no conversation id restores a new conversation.
    windowState->setValue(QStringLiteral("windows/main-2/destination"), QStringLiteral("chat:../../etc"));
    MainWindow* tampered = openWindow(QStringLiteral("windows/main-2"));
    EXPECT_EQ(tampered->model().destination(), Destination::chat());
}

TEST_F(MainWindowTest, TheLibraryHostShowsEachSectionWithItsTitle) {
    MainWindow* window = openWindow();
    for (const LibrarySection section : allLibrarySections()) {
        window->model().setDestination(Destination::library(section));
        auto* library = qobject_cast<LibraryScreen*>(window->detail());
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->section(), section);
        EXPECT_EQ(window->windowTitle(), title(section));
        EXPECT_EQ(library->screen()->objectName(), QStringLiteral("library-") + rawValue(section));
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Constellation"));

    // A registered screen is built afresh each time its section is entered again.
    int built = 0;
    LibraryScreen::setScreenFactory(LibrarySection::presets, [&](WindowModel&, QWidget* parent) {
        ++built;
        return new QLabel(QStringLiteral("profils"), parent);
    });
    window->model().setDestination(Destination::library(LibrarySection::presets));
    window->model().setDestination(Destination::library(LibrarySection::presets));
    window->model().setDestination(Destination::library(LibrarySection::usage));
    window->model().setDestination(Destination::library(LibrarySection::presets));
    EXPECT_EQ(built, 2);
    LibraryScreen::setScreenFactory(LibrarySection::presets, {});
}

// Full screen and back, through the menu's « Plein écran » (F11), leaves the sidebar at the width it
// had, its entries whole, in a chat with its side panel and in the model explorer.
TEST_F(MainWindowTest, FullScreenAndBackKeepsTheSidebarWidth) {
    services->sidebar = ParlaneApp::sidebarHook(*services);
    services->chatScreen = ParlaneApp::chatScreenHook(*services);
    MainWindow* window = openWindow();
    window->resize(defaultWindowSize());
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("main-splitter"));
    ASSERT_NE(splitter, nullptr);
    auto* fullScreen = window->findChild<QAction*>(QStringLiteral("menu-full-screen"));
    ASSERT_NE(fullScreen, nullptr);
    environment->preferences().setInspectorVisible(true);
    for (const Destination& destination :
         {Destination::chat(QStringLiteral("conv_long")), Destination::library(LibrarySection::models)}) {
        window->model().setDestination(destination);
        runQueued();
        const int before = splitter->sizes().value(0);
        EXPECT_EQ(before, MainWindow::sidebarIdealWidth);
        fullScreen->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }, patience(2000)));
        fullScreen->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, patience(2000)));
        runQueued();
        EXPECT_EQ(window->size(), defaultWindowSize());
        EXPECT_EQ(splitter->sizes().value(0), before);
        EXPECT_TRUE(soundLayout(*splitter->widget(0)));
    }
}

} // namespace
} // namespace parlane::test

