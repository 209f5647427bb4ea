// Screens as a person sees them: in a real main window signed in against the devserver, at the
// window's default and minimum sizes, light and dark, and the settings window on its tabs. The layout
// check holds each of them; pictures at the default and the least size go to <build dir>/screens/.
#include "WindowsFixture.h"

#include "arena/ArenaViewModel.h"
#include "arena/CompareScreen.h"
#include "catalog/ModelsScreen.h"
#include "chat/ChatScreen.h"
#include "chat/ChatViewModel.h"
#include "chat/TranscriptView.h"
#include "constellation/ConstellationScreen.h"
#include "constellation/ConstellationViewModel.h"
#include "design/DesignTokens.h"
#include "library/FilesScreen.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "panels/ContextPanel.h"
#include "panels/PanelStores.h"
#include "panels/TimelineModel.h"
#include "panels/TimelinePanel.h"
#include "services/LibraryScreen.h"
#include "settings/DataSettings.h"
#include "settings/ProvidersModel.h"
#include "settings/ProvidersSettings.h"
#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"
#include "shell/PanelTab.h"
#include "shell/ParlaneApp.h"
#include "support/LayoutCheck.h"
#include "usage/UsageScreen.h"
#include "usage/UsageViewModel.h"

#include <QAbstractButton>
#include <QDir>
#include <QSplitter>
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
    // Brings `window` to a library section and waits until its screen is `ready`.
    template <typename Screen>
    static void showSection(MainWindow& window, LibrarySection section,
                            const std::function<bool(Screen&)>& ready) {
        window.model().setDestination(Destination::library(section));
        Screen* screen = screenOf<Screen>(window);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready(*screen); }, patience(20'000)));
    }

    // One way a screen is shown in its window (the side panel on one of its tabs…): `show` brings the
    // window to it and waits until it is ready.
    struct ShownState {
        QString name;
        std::function<void(MainWindow&)> show;
    };

    // In each appearance: a main window brought to `show` (which waits until its screen is ready),
    // then to each of `states` in turn, each checked at the default then the minimum size (a window
    // that cannot be that small, its content needing more, is checked at its least size), its picture
    // at each size saved as `name` and the state's name ("-least" at the least size).
    void checkInWindow(const QString& name, const std::function<void(MainWindow&)>& show,
                       const QList<ShownState>& states = {{QString(), [](MainWindow&) {}}}) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            DesignTokens::shared().setColorScheme(scheme);
            MainWindow* window = openWindow(u"windows/layout-"_s + name);
            window->resize(defaultWindowSize());
            ASSERT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
            show(*window);
            for (const ShownState& state : states) {
                window->resize(defaultWindowSize());
                state.show(*window);
                const QString shown = state.name.isEmpty() ? name : name + u'-' + state.name;
                for (const QSize size : checkedWindowSizes()) {
                    window->resize(size);
                    QApplication::processEvents();
                    // The rows near a transcript's view are measured again at the new width from the
                    // event loop, once the frame of the resize is painted.
                    for (const TranscriptView* transcript : window->findChildren<TranscriptView*>()) {
                        EXPECT_TRUE(QTest::qWaitFor([&] { return transcript->isSettled(); }, patience(5000)));
                    }
                    EXPECT_TRUE(soundLayout(*window))
                        << shown.toStdString() << ", " << window->width() << "×" << window->height() << ", "
                        << schemeName().toStdString();
                    if (size != defaultWindowSize()) {
                        save(*window, shown + u"-least"_s);
                    }
                }
                window->resize(defaultWindowSize());
                save(*window, shown);
            }
            delete window;
        }
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }

    // The side panel closed, then open on each of its tabs; on the Lens tab with a lens run and kept.
    QList<ShownState> sidePanelStates() {
        QList<ShownState> states{{u"panel-closed"_s, [this](MainWindow&) {
                                      environment->preferences().setInspectorVisible(false);
                                      QApplication::processEvents();
                                  }}};
        for (const PanelTab tab :
             {PanelTab::inspector, PanelTab::timeline, PanelTab::lens, PanelTab::branches}) {
            states.append({u"panel-"_s + rawValue(tab), [this, tab](MainWindow& window) {
                               window.model().openPanel(tab, environment->preferences());
                               if (tab == PanelTab::lens) {
                                   keepALens(window);
                               } else if (tab == PanelTab::timeline) {
                                   waitForTimeline(window);
                               }
                           }});
        }
        // The panel's column dragged as narrow as its splitter lets it be: the panel still fits it.
        states.append({u"panel-narrowest"_s, [this](MainWindow& window) {
                           window.model().openPanel(PanelTab::timeline, environment->preferences());
                           waitForTimeline(window);
                           auto* chat = qobject_cast<ChatScreen*>(window.detail());
                           ASSERT_NE(chat, nullptr);
                           chat->splitter()->setSizes({chat->splitter()->width(), 1});
                       }});
        return states;
    }

    // Waits until the timeline tab shows its events: the times and the replay bar are what it must
    // keep inside the panel.
    static void waitForTimeline(MainWindow& window) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* panel = window.findChild<ContextPanel*>();
                if (panel == nullptr) {
                    return false;
                }
                const TimelineModel& timeline = panel->stores().timeline();
                return !timeline.isLoading() && timeline.timeline().has_value() &&
                       window.findChild<TimelinePanel*>() != nullptr;
            },
            patience(20'000)));
    }

    // Runs a lens on the examined answer, once, so that its result card and the list of kept lenses
    // show.
    static void keepALens(MainWindow& window) {
        const auto find = [&window](const QString& name) { return window.findChild<QAbstractButton*>(name); };
        if (window.findChild<QWidget*>(u"lens-result"_s) == nullptr) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return find(u"lens-kind-summary"_s) != nullptr; }, patience(20'000)));
            find(u"lens-kind-summary"_s)->click();
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget* result = window.findChild<QWidget*>(u"lens-result"_s);
                return result != nullptr && result->isVisible();
            },
            patience(20'000)));
    }
};

TEST_F(ScreenLayoutTest, FilesInTheMainWindow) {
    checkInWindow(u"layout-files"_s, [](MainWindow& window) {
        showSection<FilesScreen>(window, LibrarySection::files, [](FilesScreen& files) {
            return files.content() == FilesScreen::Content::table;
        });
    });
}

// The report's tiles, cards and tables keep their figures, amounts and units whole.
TEST_F(ScreenLayoutTest, UsageInTheMainWindow) {
    checkInWindow(u"layout-usage"_s, [](MainWindow& window) {
        showSection<UsageScreen>(window, LibrarySection::usage,
                                 [](UsageScreen& usage) { return usage.model().report().has_value(); });
    });
}

// At the window's least size the table keeps a readable model column and scrolls sideways.
TEST_F(ScreenLayoutTest, ModelExplorerInTheMainWindow) {
    checkInWindow(u"layout-models"_s, [](MainWindow& window) {
        showSection<ModelsScreen>(window, LibrarySection::models, [](ModelsScreen& models) {
            return !models.explorer().results().isEmpty();
        });
    });
}

// The legend keeps its counts and wraps its entries rather than break their words.
TEST_F(ScreenLayoutTest, ConstellationInTheMainWindow) {
    checkInWindow(u"layout-constellation"_s, [](MainWindow& window) {
        showSection<ConstellationScreen>(
            window, LibrarySection::constellation,
            [](ConstellationScreen& constellation) { return constellation.model().graph().has_value(); });
    });
}

TEST_F(ScreenLayoutTest, ResearchInTheMainWindow) {
    checkInWindow(u"layout-research"_s, [](MainWindow& window) {
        showSection<ResearchScreen>(window, LibrarySection::research,
                                    [](ResearchScreen& research) { return research.model().runsLoaded(); });
    });
}

TEST_F(ScreenLayoutTest, ArenaWithAVerdictInTheMainWindow) {
    checkInWindow(u"layout-arena-verdict"_s, [](MainWindow& window) {
        window.model().setArenaComparisonId(u"cmp_seed_quebec"_s);
        showSection<CompareScreen>(window, LibrarySection::compare, [](CompareScreen& arena) {
            return arena.model().judge().has_value() && !arena.model().columns().isEmpty();
        });
    });
}

// With the side panel closed, then open on each of its tabs: the panel keeps its right edge in the
// window, and the composer beside it its controls, at every size the window can take.
TEST_F(ScreenLayoutTest, ALongConversationInTheMainWindow) {
    checkInWindow(
        u"layout-conversation"_s, [](MainWindow& window) { showConversation(window, u"conv_long"_s); },
        sidePanelStates());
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
                ASSERT_TRUE(QTest::qWaitFor([&] { return !security->model().sessions().isEmpty(); },
                                            patience(20'000)));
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
