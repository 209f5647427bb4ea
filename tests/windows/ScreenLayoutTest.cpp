// Screens as a person sees them: in a real main window signed in against the devserver, at the
// window's default and minimum sizes, light and dark, and the settings window on its tabs. The layout
// check holds each of them; pictures at the default size go to <build dir>/screens/.
#include "WindowsFixture.h"

#include "arena/ArenaViewModel.h"
#include "arena/CompareScreen.h"
#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "library/FilesScreen.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "services/LibraryScreen.h"
#include "settings/DataSettings.h"
#include "settings/ProvidersModel.h"
#include "settings/ProvidersSettings.h"
#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"
#include "shell/ParlaneApp.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QTabWidget>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

class ScreenLayoutTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
        ParlaneApp::installLibraryScreens(*environment);
        DesignTokens::shared().applyToApplication();
    }
    void TearDown() override {
        // The factories hold the environment, which goes with the fixture.
        for (const LibrarySection section : allLibrarySections()) {
            LibraryScreen::setScreenFactory(section, {});
        }
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        WindowsFixture::TearDown();
    }

    static QString screensDir() {
        const QString dir = QDir::cleanPath(
            QDir(QStringLiteral(PARLANE_GALLERY_DIR)).absoluteFilePath(QStringLiteral("../screens")));
        QDir().mkpath(dir);
        return dir;
    }
    static QString schemeName() { return DesignTokens::shared().isDark() ? u"dark"_s : u"light"_s; }
    static void save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        const QString path = screensDir() + u'/' + name + u'-' + schemeName() + u".png"_s;
        EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    }
    template <typename Screen> static Screen* screenOf(MainWindow& window) {
        auto* library = qobject_cast<LibraryScreen*>(window.detail());
        return library != nullptr ? qobject_cast<Screen*>(library->screen()) : nullptr;
    }

    // In each appearance: a main window brought to `show` (which waits until its screen is ready),
    // checked at the default then the minimum size, its picture at the default size saved as `name`.
    void checkInWindow(const QString& name, const std::function<void(MainWindow&)>& show) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            DesignTokens::shared().setColorScheme(scheme);
            MainWindow* window = openWindow(u"windows/layout-"_s + name);
            window->resize(defaultWindowSize());
            ASSERT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
            show(*window);
            for (const QSize size : checkedWindowSizes()) {
                window->resize(size);
                QApplication::processEvents();
                EXPECT_TRUE(soundLayout(*window)) << name.toStdString() << ", " << size.width() << "×"
                                                  << size.height() << ", " << schemeName().toStdString();
            }
            window->resize(defaultWindowSize());
            save(*window, name);
            delete window;
        }
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
};

TEST_F(ScreenLayoutTest, FilesInTheMainWindow) {
    checkInWindow(u"layout-files"_s, [](MainWindow& window) {
        window.model().setDestination(Destination::library(LibrarySection::files));
        auto* files = screenOf<FilesScreen>(window);
        ASSERT_NE(files, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->content() == FilesScreen::Content::table; },
                                    patience(20'000)));
    });
}

TEST_F(ScreenLayoutTest, ResearchInTheMainWindow) {
    checkInWindow(u"layout-research"_s, [](MainWindow& window) {
        window.model().setDestination(Destination::library(LibrarySection::research));
        auto* research = screenOf<ResearchScreen>(window);
        ASSERT_NE(research, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return research->model().runsLoaded(); }, patience(20'000)));
    });
}

TEST_F(ScreenLayoutTest, ArenaWithAVerdictInTheMainWindow) {
    checkInWindow(u"layout-arena-verdict"_s, [](MainWindow& window) {
        window.model().setArenaComparisonId(u"cmp_seed_quebec"_s);
        window.model().setDestination(Destination::library(LibrarySection::compare));
        auto* arena = screenOf<CompareScreen>(window);
        ASSERT_NE(arena, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return arena->model().judge().has_value() && !arena->model().columns().isEmpty(); },
            patience(20'000)));
    });
}

TEST_F(ScreenLayoutTest, ALongConversationInTheMainWindow) {
    checkInWindow(u"layout-conversation"_s, [](MainWindow& window) {
        window.model().setDestination(Destination::chat(u"conv_long"_s));
        ChatViewModel* chat = window.activeChat();
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return chat->detail() && !chat->isLoading() && chat->phase() == GenerationPhase::Idle; },
            patience(20'000)));
    });
}

// The settings window on its tabs, each pane loaded, in both appearances.
TEST_F(ScreenLayoutTest, SettingsWindowOnEachTab) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        SettingsView view(*environment);
        view.present();
        for (const SettingsTab tab : allSettingsTabs()) {
            SCOPED_TRACE(rawValue(tab).toStdString());
            environment->setSettingsTab(tab);
            QApplication::processEvents();
            if (tab == SettingsTab::providers) {
                auto* gate = qobject_cast<SessionGate*>(view.page(tab));
                ASSERT_NE(gate, nullptr);
                auto* providers = qobject_cast<ProvidersSettings*>(gate->content());
                ASSERT_NE(providers, nullptr);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return providers->model() && providers->model()->overview() && providers->pane(); },
                    patience(20'000)));
            }
            if (tab == SettingsTab::data) {
                auto* gate = qobject_cast<SessionGate*>(view.page(tab));
                ASSERT_NE(gate, nullptr);
                auto* data = qobject_cast<DataSettings*>(gate->content());
                ASSERT_NE(data, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([&] { return data->showsSummary(); }, patience(20'000)));
            }
            if (tab == SettingsTab::security) {
                auto* gate = qobject_cast<SessionGate*>(view.page(tab));
                ASSERT_NE(gate, nullptr);
                auto* security = qobject_cast<SecuritySettings*>(gate->content());
                ASSERT_NE(security, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !security->model().sessions().isEmpty(); }, patience(20'000)));
            }
            QApplication::processEvents();
            EXPECT_TRUE(soundLayout(view));
            if (tab == SettingsTab::general || tab == SettingsTab::providers ||
                tab == SettingsTab::security) {
                save(view, u"layout-settings-"_s + rawValue(tab));
            }
        }
    }
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}

} // namespace
} // namespace parlane::test
