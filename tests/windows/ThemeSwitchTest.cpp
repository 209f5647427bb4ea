// A live switch of appearance reaches every widget: each screen, built in one appearance and switched
// to the other the way the owner does it (the appearance preference, or the theme choice of the
// General settings pane), looks like the same screen built in the new appearance. A widget that kept
// a colour from its construction (a raised sidebar left light under white text) fails the comparison.
#include "WindowsFixture.h"

#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "design/SegmentedControl.h"
#include "design/SystemAppearance.h"
#include "library/FilesScreen.h"
#include "library/FilesViewModel.h"
#include "library/ImagesScreen.h"
#include "library/ImagesViewModel.h"
#include "library/MemoryScreen.h"
#include "library/ProjectDetail.h"
#include "library/ProjectDetailModel.h"
#include "library/ProjectsScreen.h"
#include "library/PromptsScreen.h"
#include "library/ResearchRunView.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "palette/CommandPalette.h"
#include "picker/ModelPicker.h"
#include "services/LibraryScreen.h"
#include "settings/SettingsView.h"
#include "shell/AppearanceBinding.h"
#include "shell/ParlaneApp.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/LayoutCheck.h"
#include "support/ThemeLook.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>

#include <algorithm>

#include <functional>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

class ThemeSwitchTest;

// One screen: how to open it, ready to be looked at, as a top-level widget the test deletes.
struct ThemedScreen {
    const char* name;
    std::function<QWidget*(ThemeSwitchTest&)> open;
    // The switch goes through the settings window's own theme choice rather than the preference.
    bool switchInSettings = false;
    LookTolerance tolerance = {};
};

// A screen with nothing that moves or blinks on its own (no spinner, no streaming dot): a symbol
// left in the other appearance's colour (a 14-pixel icon changes a few dozen pixels) is more than
// its one caret.
constexpr LookTolerance kStillScreen{12, 20};

class ThemeSwitchTest : public WindowsFixture, public ::testing::WithParamInterface<ThemedScreen> {
public:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
        services->palette = ParlaneApp::paletteHook(*services);
        ParlaneApp::installLibraryScreens(*environment);
        DesignTokens::shared().applyToApplication();
        binding =
            std::make_unique<AppearanceBinding>(environment->preferences(), system, DesignTokens::shared());
        // A caret that never blinks draws the same in every picture.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override {
        QApplication::setCursorFlashTime(flashTime);
        binding.reset();
        for (const LibrarySection section : allLibrarySections()) {
            LibraryScreen::setScreenFactory(section, {});
        }
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        WindowsFixture::TearDown();
    }

    // A main window at its default size, brought to `show`.
    MainWindow* mainWindow(const std::function<void(MainWindow&)>& show) {
        MainWindow* window = openWindow(u"windows/theme"_s);
        window->resize(defaultWindowSize());
        // Every window of a test reads one instant: a relative time in the sidebar (« 9 min ») must
        // not tick over between the switched picture and the fresh one.
        if (auto* sidebar = window->findChild<SidebarView*>()) {
            sidebar->listModel().setNow([at = frozenNow] { return at; });
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
        show(*window);
        return window;
    }
    template <typename Screen> static Screen* screenOf(MainWindow& window) {
        auto* library = qobject_cast<LibraryScreen*>(window.detail());
        return library != nullptr ? qobject_cast<Screen*>(library->screen()) : nullptr;
    }
    // A library section shown in a main window, once `ready` holds for its screen.
    template <typename Screen>
    MainWindow* librarySection(LibrarySection section, const std::function<bool(Screen&)>& ready) {
        return mainWindow([&](MainWindow& window) {
            window.model().setDestination(Destination::library(section));
            Screen* screen = screenOf<Screen>(window);
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ready(*screen); }, patience(20'000)));
        });
    }

    // The settings window on its General pane.
    QWidget* settingsWindow() {
        auto* view = new SettingsView(*environment);
        view->present();
        environment->setSettingsTab(SettingsTab::general);
        return view;
    }
    // The model picker with its title, routing menu and explorer entries, as a window of its own.
    QWidget* modelPicker() {
        // No window asks for the catalogue here: the picker's test loads it.
        environment->catalog().loadOnce();
        EXPECT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
        ModelPicker::Options options;
        options.title = u"Modèle"_s;
        options.routing = RoutingMode::manual;
        options.explorer = true;
        auto* picker = new ModelPicker(environment->catalog(), environment->toasts(), options);
        picker->setWindowFlags(Qt::Window);
        picker->resize(ModelPicker::pickerWidth, ModelPicker::pickerHeight);
        picker->show();
        return picker;
    }

    void choose(ColorScheme scheme, QWidget* shown) {
        const AppearanceMode mode =
            scheme == ColorScheme::dark ? AppearanceMode::dark : AppearanceMode::light;
        if (GetParam().switchInSettings) {
            auto* theme = shown->findChild<SegmentedControl*>(u"settings-theme"_s);
            ASSERT_NE(theme, nullptr);
            QAbstractButton* segment = theme->segment(theme->indexOf(rawValue(mode)));
            ASSERT_NE(segment, nullptr);
            QTest::mouseClick(segment, Qt::LeftButton);
        } else {
            environment->preferences().setAppearance(mode);
        }
        ASSERT_EQ(DesignTokens::shared().colorScheme(), scheme);
    }

    const QDateTime frozenNow = QDateTime::currentDateTime();
    SystemAppearance system;
    std::unique_ptr<AppearanceBinding> binding;
    int flashTime = 0;
};

TEST_P(ThemeSwitchTest, ALiveSwitchLooksLikeAFreshBuild) {
    for (const ColorScheme from : {ColorScheme::light, ColorScheme::dark}) {
        const ColorScheme to = from == ColorScheme::light ? ColorScheme::dark : ColorScheme::light;
        SCOPED_TRACE(from == ColorScheme::light ? "light to dark" : "dark to light");
        environment->preferences().setAppearance(from == ColorScheme::dark ? AppearanceMode::dark
                                                                           : AppearanceMode::light);
        QWidget* live = GetParam().open(*this);
        ASSERT_NE(live, nullptr);
        (void)settledLook(*live);
        choose(to, live);
        const QImage switched = settledLook(*live);
        delete live;

        QWidget* fresh = GetParam().open(*this);
        ASSERT_NE(fresh, nullptr);
        const QImage built = settledLook(*fresh);
        EXPECT_TRUE(sameLook(switched, built, *fresh, GetParam().tolerance)) << GetParam().name;
        // The switched screen, for a person to look at beside the gallery.
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        switched.save(
            QStringLiteral(PARLANE_GALLERY_DIR "/theme-switch-%1-to-%2.png")
                .arg(QString::fromUtf8(GetParam().name), to == ColorScheme::dark ? u"dark"_s : u"light"_s));
        delete fresh;
    }
}

const ThemedScreen screens[] = {
    {"ConversationWithSidebar",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.mainWindow([](MainWindow& window) {
             window.model().setDestination(Destination::chat(u"conv_long"_s));
             ChatViewModel* chat = window.activeChat();
             ASSERT_NE(chat, nullptr);
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     return chat->detail() && !chat->isLoading() && chat->phase() == GenerationPhase::Idle;
                 },
                 patience(20'000)));
         });
     }},
    {"CommandPalette",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.mainWindow([](MainWindow& window) {
             window.model().setShowPalette(true);
             ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<CommandPalette*>() != nullptr; },
                                         patience(5000)));
         });
     }},
    {"Files",
     [](ThemeSwitchTest& test) -> QWidget* {
         // The demo's last file finishes indexing while the screen polls: both pictures wait for it.
         return test.librarySection<FilesScreen>(LibrarySection::files, [](FilesScreen& screen) {
             const QList<Attachment>& files = screen.model().files();
             return screen.content() == FilesScreen::Content::table &&
                    std::none_of(files.cbegin(), files.cend(),
                                 [](const Attachment& file) { return file.indexStatus == u"pending"_s; });
         });
     }},
    // The form with a question, its launch button enabled (a filled button whose symbol is drawn in
    // the colour of the label).
    {"Research",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<ResearchScreen>(LibrarySection::research, [](ResearchScreen& screen) {
             screen.model().setQuestion(u"Quelles érablières ouvrent en mars ?"_s);
             return screen.model().runsLoaded() && screen.model().canStart();
         });
     },
     false, kStillScreen},
    // A stopped run: the phase track's markers, the run's symbols and its « Reprendre » action.
    {"ResearchRun",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<ResearchScreen>(LibrarySection::research, [](ResearchScreen& screen) {
             ResearchViewModel& research = screen.model();
             if (research.runsLoaded() && !research.selectedId()) {
                 research.loadDetail(u"rs_seed_interrupted"_s, false);
             }
             return research.detail().has_value() && !research.detailLoading() &&
                    screen.runView() != nullptr && screen.runView()->isVisible();
         });
     },
     false, kStillScreen},
    {"Images",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<ImagesScreen>(LibrarySection::images, [](ImagesScreen& screen) {
             screen.model().setPrompt(u"Une cabane à sucre sous la neige"_s);
             return screen.model().loaded() && screen.model().canGenerate();
         });
     },
     false, kStillScreen},
    {"Project",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<ProjectsScreen>(LibrarySection::projects, [](ProjectsScreen& screen) {
             return screen.detail() != nullptr && screen.detail()->model().files().has_value();
         });
     },
     false, kStillScreen},
    {"Memory",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<MemoryScreen>(
             LibrarySection::memory, [](MemoryScreen& screen) { return screen.model().loaded(); });
     }},
    {"Prompts",
     [](ThemeSwitchTest& test) -> QWidget* {
         return test.librarySection<PromptsScreen>(
             LibrarySection::prompts, [](PromptsScreen& screen) { return screen.model().loaded(); });
     }},
    {"SettingsGeneral", [](ThemeSwitchTest& test) -> QWidget* { return test.settingsWindow(); }, true},
    {"ModelPicker", [](ThemeSwitchTest& test) -> QWidget* { return test.modelPicker(); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, ThemeSwitchTest, ::testing::ValuesIn(screens),
                         [](const ::testing::TestParamInfo<ThemedScreen>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace parlane::test
