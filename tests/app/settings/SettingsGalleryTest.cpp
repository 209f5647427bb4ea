// Renders the settings window's tabs in light and dark into the build tree's gallery folder, so a
// person can look at them: the general, conversation and data panes signed in (the data pane with its
// counts loaded and a toast over it) and a session tab signed out. It fails when a tab cannot
// render, not on pixel differences.
#include "SettingsFixture.h"

#include "settings/DataSettings.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"

#include <QTabWidget>

namespace parlane::test {
namespace {

class SettingsGallery : public SettingsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        bool loaded = false;
        environment->catalog().load(&context, [&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }
    void TearDown() override {
        SettingsFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }

    SettingsView& openOn(SettingsTab tab) {
        environment->setSettingsTab(tab);
        return show(new SettingsView(*environment), SettingsView::windowSize);
    }
};

TEST_P(SettingsGallery, GeneralAndConversation) {
    saveShot(openOn(SettingsTab::general), QStringLiteral("settings-general"));
    saveShot(openOn(SettingsTab::chat), QStringLiteral("settings-chat"));
}

TEST_P(SettingsGallery, DataWithItsCountsAndAToast) {
    SettingsView& view = openOn(SettingsTab::data);
    auto* pane =
        qobject_cast<DataSettings*>(qobject_cast<SessionGate*>(view.page(SettingsTab::data))->content());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(waitFor([&] { return pane->showsSummary() && pane->showsCacheContent(); }));
    environment->toasts().show(QStringLiteral("Cache local vidé"));
    QTest::qWait(400); // the toast slides in
    saveShot(view, QStringLiteral("settings-data"));
}

TEST_P(SettingsGallery, ASessionTabSignedOut) {
    environment->session().endSession(std::nullopt);
    saveShot(openOn(SettingsTab::security), QStringLiteral("settings-signed-out"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) {
                             return param.param == ColorScheme::dark ? std::string("dark")
                                                                     : std::string("light");
                         });

} // namespace
} // namespace parlane::test
