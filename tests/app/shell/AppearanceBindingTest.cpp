// The binding that feeds the design tokens from the appearance preference and the desktop.
#include "shell/AppearanceBinding.h"
#include "design/DesignTokens.h"
#include "design/SystemAppearance.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// The tokens are process-wide: every test leaves them as it found them.
class AppearanceBindingTest : public testing::Test {
protected:
    // GoogleTest runs this even after a fatal assertion, so a failing test cannot leave dark
    // tokens behind. The binding is local to each test body and is already destroyed here, so it
    // cannot overwrite the restored values.
    void TearDown() override {
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        DesignTokens::shared().setReduceMotion(false);
    }

    // These live in the fixture, so they outlast the binding that each test body creates from
    // them. The store is built anew for every test.
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    SystemAppearance system;
};

TEST_F(AppearanceBindingTest, TheChoiceOverridesTheDesktopAndSystemFollowsIt) {
    DesignTokens& tokens = DesignTokens::shared();
    AppearanceBinding binding(preferences, system, tokens);
    EXPECT_EQ(tokens.colorScheme(), ColorScheme::light);

    // In the desktop portal's setting, 1 means prefer dark and 2 prefer light, sent as an unsigned
    // integer.
    system.applySetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant(uint(1)));
    EXPECT_EQ(tokens.colorScheme(), ColorScheme::dark);

    // The desktop is still at 1, so light can only come from the explicit choice.
    preferences.setAppearance(AppearanceMode::light);
    EXPECT_EQ(tokens.colorScheme(), ColorScheme::light);

    preferences.setAppearance(AppearanceMode::dark);
    system.applySetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant(uint(2)));
    EXPECT_EQ(tokens.colorScheme(), ColorScheme::dark);

    // No desktop value is applied here: the 2 received while dark was forced must have been
    // remembered for light to appear.
    preferences.setAppearance(AppearanceMode::system);
    EXPECT_EQ(tokens.colorScheme(), ColorScheme::light);
}

TEST_F(AppearanceBindingTest, TheDesktopAnimationsSwitchDrivesReducedMotion) {
    DesignTokens& tokens = DesignTokens::shared();
    AppearanceBinding binding(preferences, system, tokens);
    EXPECT_FALSE(tokens.reduceMotion());
    system.applySetting(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, QVariant(false));
    EXPECT_TRUE(tokens.reduceMotion());
}

TEST(AppearanceBinding, ResolvedSchemeTable) {
    EXPECT_EQ(AppearanceBinding::resolvedScheme(AppearanceMode::system, true), ColorScheme::dark);
    EXPECT_EQ(AppearanceBinding::resolvedScheme(AppearanceMode::system, false), ColorScheme::light);
    // The explicit choices are paired with the opposite desktop value, so a result that followed
    // the desktop would fail.
    EXPECT_EQ(AppearanceBinding::resolvedScheme(AppearanceMode::light, true), ColorScheme::light);
    EXPECT_EQ(AppearanceBinding::resolvedScheme(AppearanceMode::dark, false), ColorScheme::dark);
}

} // namespace
