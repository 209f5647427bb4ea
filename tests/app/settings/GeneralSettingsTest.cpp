// The general pane: the text size's percentage at every step, the version and updates texts, the
// controls writing Preferences at once, the desktop switches that need a tray or X11, and the
// notification switch that waits for the desktop's notification service.
#include "SettingsFixture.h"

#include "design/FigureLabel.h"
#include "design/SegmentedControl.h"
#include "design/SwitchButton.h"
#include "settings/AppBuildInfo.h"
#include "settings/GeneralSettings.h"

#include <QLabel>
#include <QSlider>

namespace parlane::test {
namespace {

TEST(GeneralSettingsTexts, ThePercentageIsTheWholePercentRoundedDown) {
    // Every step of the slider shows its own value, 1.15 included.
    for (int percent = 85; percent <= 150; percent += 5) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(GeneralSettings::percentText(percent / 100.0),
                  QString::number(percent) + QStringLiteral(" %"));
    }
    const struct {
        double scale;
        const char* shown;
    } rows[] = {{1.149999, "114 %"}, {1.15, "115 %"}, {0.999, "99 %"}, {1.0, "100 %"}, {1.5, "150 %"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        EXPECT_EQ(GeneralSettings::percentText(row.scale), QString::fromUtf8(row.shown));
    }
}

// Each missing part is replaced by "?" on its own, so a version without a build number still shows
// the version.
TEST(GeneralSettingsTexts, VersionAndUpdateMode) {
    EXPECT_EQ(GeneralSettings::versionText("2.1", "57"), QStringLiteral("2.1 (57)"));
    EXPECT_EQ(GeneralSettings::versionText("2.1", ""), QStringLiteral("2.1 (?)"));
    EXPECT_EQ(GeneralSettings::versionText("", ""), QStringLiteral("? (?)"));

    const QString manual = QStringLiteral("Manuelles (nouvelle version sur parlane.app)");
    const struct {
        const char* feed;
        bool automatic;
    } rows[] = {{"", false}, {"pas une adresse", false}, {"https://exemple.org/appcast.xml", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.feed);
        // Both an empty setting and a text that is not an address give no URL, and having no URL
        // is what selects the manual label. The site's name passed to updatesLabel() appears in
        // that label alone.
        const std::optional<QUrl> feed = GeneralSettings::updateFeedURL(QString::fromUtf8(row.feed));
        EXPECT_EQ(feed.has_value(), row.automatic);
        EXPECT_EQ(GeneralSettings::updatesLabel(feed, QStringLiteral("parlane.app")),
                  row.automatic ? QStringLiteral("Automatiques") : manual);
    }
}

// Answers the pane's notification checks when the test says so.
struct HeldChecks {
    // Callbacks in the order the pane asked. Tests answer them by index, so they can answer late
    // or leave one pending, which a check that replied at once could not show.
    QList<NotificationServiceCheck::Done> waiting;
    NotificationServiceCheck::Check check() {
        // The returned function keeps a pointer to this object, so the object must stay in place
        // for as long as a pane may still ask. The callback is moved into the list and runs when a
        // test calls it.
        return [this](QObject*, NotificationServiceCheck::Done done) { waiting.append(std::move(done)); };
    }
};

class GeneralSettingsTest : public SettingsFixture {
protected:
    // By default the desktop has everything. The three parts are injected, so the results do not
    // depend on whether the machine running the tests has a tray, X11 or a notification service.
    GeneralSettings& open(bool tray = true, bool globalKey = true) {
        GeneralSettings::Desktop desktop{tray, globalKey, checks.check()};
        return show(new GeneralSettings(*environment, desktop));
    }
    Preferences& preferences() { return environment->preferences(); }
    // A real click at the centre of the button, not setChecked(), so a disabled or covered control
    // would not react. Pending events are then processed, so what the click queued has run before
    // the checks.
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    HeldChecks checks;
};

TEST_F(GeneralSettingsTest, ControlsWriteThePreferencesAtOnceAndFollowThem) {
    GeneralSettings& pane = open();
    EXPECT_EQ(pane.textSizeFigure()->text(), QStringLiteral("100 %"));
    EXPECT_EQ(pane.themeControl()->currentKey(), QStringLiteral("system"));

    // Each step of the slider is stored as it goes.
    pane.textSizeSlider()->setValue(pane.textSizeSlider()->value() + 3);
    // One slider unit is 0.05: from 100 % three steps lead to 1.15.
    EXPECT_DOUBLE_EQ(preferences().textScale(), 1.15);
    // The stored form is the short decimal text, not the long expansion of the double.
    EXPECT_EQ(preferences().defaults().text(QStringLiteral("textScale")), QStringLiteral("1.15"));
    EXPECT_EQ(pane.textSizeFigure()->text(), QStringLiteral("115 %"));
    pane.textSizeSlider()->setValue(pane.textSizeSlider()->minimum());
    EXPECT_DOUBLE_EQ(preferences().textScale(), 0.85);

    click(pane.themeControl()->segment(2));
    EXPECT_EQ(preferences().appearance(), AppearanceMode::dark);
    // The starting states differ: reasoning is shown by default, so one click turns it off, while
    // the tray icon and the hot key start off and one click turns them on.
    click(pane.reasoningSwitch());
    EXPECT_FALSE(preferences().showReasoning());
    click(pane.traySwitch());
    EXPECT_TRUE(preferences().showMenuBarIcon());
    click(pane.hotKeySwitch());
    EXPECT_TRUE(preferences().quickChatHotKey());

    // Changed elsewhere (the menu's text size commands, another window): shown at once.
    preferences().setTextScale(1.149999);
    EXPECT_EQ(pane.textSizeFigure()->text(), QStringLiteral("114 %"));
    // The slider goes to the nearest step while the figure rounds down: 1.149999 / 0.05 is
    // 22.99998, so the slider stands at 23 although the text says 114 %.
    EXPECT_EQ(pane.textSizeSlider()->value(), 23);
    preferences().setAppearance(AppearanceMode::light);
    EXPECT_EQ(pane.themeControl()->currentKey(), QStringLiteral("light"));
    preferences().setQuickChatHotKey(false);
    EXPECT_FALSE(pane.hotKeySwitch()->isChecked());
    // Showing a value stores nothing.
    EXPECT_DOUBLE_EQ(preferences().textScale(), 1.149999);

    EXPECT_EQ(pane.serverLabel()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(pane.versionLabel()->text(),
              GeneralSettings::versionText(AppBuildInfo::version(), AppBuildInfo::buildNumber()));
    // With an empty version both sides of the comparison above would read "?" and agree, so the
    // version is checked by itself.
    EXPECT_FALSE(AppBuildInfo::version().isEmpty());
}

TEST_F(GeneralSettingsTest, WithoutATrayOrX11TheirSwitchesAreOffAndSayWhy) {
    GeneralSettings& pane = open(false, false);
    EXPECT_FALSE(pane.traySwitch()->isEnabled());
    EXPECT_FALSE(pane.hotKeySwitch()->isEnabled());
    // The explanation is read from the switch's parent, so a change in how the row is nested moves
    // it. For the hot key it must name the command that does the same job.
    EXPECT_FALSE(pane.traySwitch()->parentWidget()->toolTip().isEmpty());
    EXPECT_TRUE(
        pane.hotKeySwitch()->parentWidget()->toolTip().contains(QStringLiteral("parlane --quick-chat")));
    // The notification switch depends on neither the tray nor X11; its own check decides later.
    EXPECT_TRUE(pane.notificationsSwitch()->isEnabled());
}

TEST_F(GeneralSettingsTest, NotificationsTurnOnOnlyOnceTheDesktopsServiceAnswers) {
    const QString refused = QStringLiteral("Aucun service de notifications sur ce bureau.");
    // Clicks on the switch (true: a click), then the answers given to the checks asked, in order.
    const struct Row {
        const char* name;
        // Just the number of clicks matters below; each one flips the switch. Turning it on asks a
        // check and turning it off asks none, so three clicks leave two checks waiting, at indexes
        // 0 and 1.
        QList<bool> clicks;
        QList<std::pair<int, bool>> answers; // check index, service present
        bool stored;
        bool toast;
    } rows[] = {
        {"a service answers", {true}, {{0, true}}, true, false},
        {"no service", {true}, {{0, false}}, false, true},
        {"switched off before the answer", {true, true}, {{0, true}}, false, false},
        {"an old refusal after a new request", {true, true, true}, {{0, false}, {1, true}}, true, false},
    };
    // The last row is the delicate one. On, off, on: the refusal of check 0 belongs to a request
    // already withdrawn and must neither switch off nor toast, and the yes of check 1 then stores
    // the preference. In the row before it, a late yes must not turn back on what the owner has
    // switched off.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        toasts.clear();
        // Emptied so that the indexes in the row's answers start from 0 again; the preference is
        // reset before the new pane opens so that its switch starts off.
        checks.waiting.clear();
        preferences().setNotifyOnCompletion(false);
        GeneralSettings& pane = open();
        for (qsizetype index = 0; index < row.clicks.size(); ++index) {
            click(pane.notificationsSwitch());
        }
        // Nothing is stored while asking; the switch shows what the owner did.
        EXPECT_FALSE(preferences().notifyOnCompletion());
        // An odd number of clicks leaves the switch on, even though nothing has been stored yet.
        EXPECT_EQ(pane.notificationsSwitch()->isChecked(), row.clicks.size() % 2 == 1);
        for (const auto& [check, present] : row.answers) {
            // Stops the test when fewer checks were asked than the row expects, before at() is
            // called with an index out of range.
            ASSERT_LT(check, checks.waiting.size());
            checks.waiting.at(check)(present);
        }
        EXPECT_EQ(preferences().notifyOnCompletion(), row.stored);
        EXPECT_EQ(pane.notificationsSwitch()->isChecked(), row.stored);
        EXPECT_EQ(toasts.contains(refused), row.toast);
        // No check may be left counted as running, including the one whose answer was ignored.
        EXPECT_FALSE(pane.isCheckingNotifications());
    }
}

TEST_F(GeneralSettingsTest, SwitchingNotificationsOffAsksNothing) {
    preferences().setNotifyOnCompletion(true);
    GeneralSettings& pane = open();
    EXPECT_TRUE(pane.notificationsSwitch()->isChecked());
    click(pane.notificationsSwitch());
    EXPECT_FALSE(preferences().notifyOnCompletion());
    // Covers the opening as well as the click: a pane that opens with notifications already on
    // does not ask the service again.
    EXPECT_TRUE(checks.waiting.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

} // namespace
} // namespace parlane::test
