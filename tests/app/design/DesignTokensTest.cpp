// Design tokens: project colour strings, the relations between roles, the type scale and motion.
#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QApplication>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <optional>

using namespace parlane;

namespace {

// An absent text and a null QString are separate inputs, and both must be refused. An empty
// expected value means the parser returns no colour.
struct HexCase {
    std::optional<QString> text;
    std::optional<QRgb> expected;
};

// Surrounding blanks are dropped, one hash may follow, and then exactly six hex digits must
// remain: 1A, 2B and 3C read as 26, 43 and 60. "+1A2B3" matters because it has six characters and
// a general number parser could accept the sign.
TEST(ColorFromHex, ReadsOnlySixHexDigitsWithOneOptionalHash) {
    const HexCase cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("#"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("#1A2B3C"), qRgb(26, 43, 60)},
        {QStringLiteral("1a2b3c"), qRgb(26, 43, 60)},
        {QStringLiteral("  #1a2b3c  "), qRgb(26, 43, 60)},
        {QStringLiteral("\t#1a2b3c\u00A0"), qRgb(26, 43, 60)}, // tabs and no-break spaces are blanks
        {QStringLiteral("\n#1a2b3c"), std::nullopt},           // line breaks are not
        {QStringLiteral("##1A2B3C"), std::nullopt},
        {QStringLiteral("#1A2B3"), std::nullopt},
        {QStringLiteral("#1A2B3C4"), std::nullopt},
        {QStringLiteral("#1A2G3C"), std::nullopt},
        {QStringLiteral("+1A2B3"), std::nullopt},
        {QStringLiteral("# 1A2B3C"), std::nullopt},
        {QStringLiteral("000000"), qRgb(0, 0, 0)},
        {QStringLiteral("FFFFFF"), qRgb(255, 255, 255)},
        {QStringLiteral("#ff8000"), qRgb(255, 128, 0)},
    };
    for (const HexCase& c : cases) {
        const std::optional<QColor> color = colorFromHex(c.text);
        const std::string label = c.text ? c.text->toStdString() : "<none>";
        // This has to be an assertion that stops the test, since the block below dereferences
        // c.expected on the strength of color being set.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << label;
        if (color) {
            // qRgb yields a fully opaque value, so comparing with rgba() covers alpha as well as
            // the three channels.
            EXPECT_EQ(color->rgba(), *c.expected) << label;
            EXPECT_EQ(color->alpha(), 255) << label;
        }
    }
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear first, then weighted.
// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& color) {
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Taking the larger luminance first makes the ratio independent of argument order. It runs from 1
// for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Carries just the scheme parameter, so the relations below are checked separately for light and
// dark.
class Roles : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(Roles, KeepTheRelationsScreensRelyOn) {
    const ColorScheme scheme = GetParam();
    // The scheme is passed explicitly, so these checks need no particular scheme set on the shared
    // tokens and leave it alone.
    auto role = [scheme](ColorRole r) { return DesignTokens::color(r, scheme); };
    const QColor bg = role(ColorRole::bg);
    // Text hierarchy: each level reads less strongly than the one above, and body text stays legible.
    EXPECT_GT(contrast(role(ColorRole::text), bg), contrast(role(ColorRole::text2), bg));
    EXPECT_GT(contrast(role(ColorRole::text2), bg), contrast(role(ColorRole::muted), bg));
    // 7 is the strictest WCAG threshold for normal text, and 3 on the next line is the one for
    // large text.
    EXPECT_GE(contrast(role(ColorRole::text), bg), 7.0);
    EXPECT_GE(contrast(role(ColorRole::muted), bg), 3.0);
    // A stronger outline stands out more than the ordinary one.
    EXPECT_GT(contrast(role(ColorRole::borderStrong), bg), contrast(role(ColorRole::border), bg));
    // Raised panes and cards differ from the window background.
    EXPECT_NE(role(ColorRole::bgElev), bg);
    EXPECT_NE(role(ColorRole::surface), role(ColorRole::surface2));
    // Tones are told apart from each other and from the accent.
    const ColorRole tones[] = {ColorRole::ok, ColorRole::warn, ColorRole::danger, ColorRole::accent};
    for (ColorRole a : tones) {
        for (ColorRole b : tones) {
            if (a != b) {
                // Hues run from 0 to 1, so 0.05 stands for 18 degrees on the colour wheel.
                EXPECT_GT(std::abs(role(a).hslHueF() - role(b).hslHueF()), 0.05)
                    << DesignTokens::roleName(a).toStdString() << " / "
                    << DesignTokens::roleName(b).toStdString();
            }
        }
    }
    // accentSoft is a pale accent: the accent's hue, far less contrast on the background.
    EXPECT_NEAR(role(ColorRole::accentSoft).hslHueF(), role(ColorRole::accent).hslHueF(), 0.03);
    EXPECT_LT(contrast(role(ColorRole::accentSoft), bg), contrast(role(ColorRole::accent), bg));
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, Roles, ::testing::Values(ColorScheme::light, ColorScheme::dark));

// Works on the shared tokens, so scheme changes here are visible to other tests in the same
// process. The test ends on light, the scheme it also needs at its start.
TEST(DesignTokens, SeventeenNamedRolesThatFollowTheAppearance) {
    QStringList names;
    for (int index = 0; index < colorRoleCount; ++index) {
        // The cast relies on the roles being numbered from 0 without gaps. Checking the first and
        // last names catches a role added outside that range or a count left behind.
        names << DesignTokens::roleName(ColorRole(index));
    }
    EXPECT_EQ(names.first(), QStringLiteral("bg"));
    EXPECT_EQ(names.last(), QStringLiteral("floatSolid"));
    // removeDuplicates returns how many entries it removed, so 0 means the names are distinct.
    EXPECT_EQ(names.removeDuplicates(), 0);

    DesignTokens& tokens = DesignTokens::shared();
    QSignalSpy changed(&tokens, &DesignTokens::changed);
    tokens.setColorScheme(ColorScheme::dark);
    EXPECT_EQ(tokens.color(ColorRole::bg), DesignTokens::color(ColorRole::bg, ColorScheme::dark));
    tokens.setColorScheme(ColorScheme::dark); // equal: silent
    tokens.setColorScheme(ColorScheme::light);
    // Three calls give two signals: light to dark, a silent repeat, then dark to light. Had the
    // tokens started in dark, the count would be 1.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(DesignTokens::accentViolet(), QColor::fromRgbF(0.353f, 0.271f, 0.878f));
    EXPECT_EQ(DesignTokens::palette(ColorScheme::dark).color(QPalette::Window),
              DesignTokens::color(ColorRole::bg, ColorScheme::dark));

    // The platform's controls follow the appearance once the tokens are applied.
    tokens.applyToApplication();
    tokens.setColorScheme(ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              DesignTokens::color(ColorRole::bg, ColorScheme::dark));
    tokens.setColorScheme(ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              DesignTokens::color(ColorRole::bg, ColorScheme::light));
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
}

TEST(DesignTokens, TypeScaleInLogicalPixels) {
    struct FontCase {
        FontRole role;
        int pixelSize;
        QFont::Weight weight;
    };
    const FontCase cases[] = {
        {FontRole::display, 28, QFont::DemiBold},  {FontRole::title, 20, QFont::DemiBold},
        {FontRole::headline, 16, QFont::DemiBold}, {FontRole::bodyMedium, 13, QFont::Medium},
        {FontRole::body, 13, QFont::Normal},       {FontRole::label, 12, QFont::Medium},
        {FontRole::micro, 11, QFont::DemiBold},
    };
    for (const FontCase& c : cases) {
        // Kept as a reference so that the address comparison below can show a second call returns
        // the same object rather than an equal copy. pixelSize() would be -1 for a font sized in
        // points.
        const QFont& font = DesignTokens::font(c.role);
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << int(c.role);
        EXPECT_EQ(font.weight(), c.weight) << int(c.role);
        // This checks the first family requested, not the font the platform finally picks, so it
        // holds on machines without Inter installed.
        EXPECT_EQ(font.families().value(0), QStringLiteral("Inter")) << int(c.role);
        EXPECT_EQ(&DesignTokens::font(c.role), &font) << "fonts are built once";
    }
    EXPECT_EQ(DesignTokens::codeFont(13).families().value(0), QStringLiteral("JetBrains Mono"));
}

// The second argument of resolve is the reduce-motion switch: off returns the given curve
// unchanged, on replaces either spring with fadeQuick, whatever its own duration.
TEST(Motion, ReducedMotionTurnsEveryAnimationIntoTheQuickFade) {
    EXPECT_EQ(Motion::resolve(springSmooth, false), springSmooth);
    EXPECT_EQ(Motion::resolve(springSmooth, true), fadeQuick);
    EXPECT_EQ(Motion::resolve(springSnappy, true), fadeQuick);
    EXPECT_EQ(fadeQuick.durationMs(), 140);
    EXPECT_EQ(fadeQuick.easingCurve().type(), QEasingCurve::OutQuad);
    EXPECT_EQ(springSnappy.durationMs(), 280);
    EXPECT_EQ(springSmooth.durationMs(), 420);
}

TEST(Motion, AnimatesOnlyARealChangeWithTheResolvedCurve) {
    QObject target;
    // Setting an undeclared name creates a dynamic property. It is stored as a double, the same
    // type as the goals passed to animate.
    target.setProperty("level", 0.0);
    DesignTokens& tokens = DesignTokens::shared();

    EXPECT_EQ(Motion::animate(&target, "level", 0.0, springSmooth), nullptr)
        << "equal value animates nothing";

    // animate takes no switch of its own; it follows the shared tokens. The same springSmooth
    // therefore lasts 140 ms here and 420 ms once the switch is off again.
    tokens.setReduceMotion(true);
    QVariantAnimation* reduced = Motion::animate(&target, "level", 1.0, springSmooth);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->duration(), 140);
    EXPECT_EQ(reduced->easingCurve().type(), QEasingCurve::OutQuad);

    tokens.setReduceMotion(false);
    // No event loop runs between these calls, so the property has not reached its goal. The new
    // goal 2.0 gets a spring, and asking for 2.0 again must return that same pointer instead of
    // restarting it.
    QVariantAnimation* spring = Motion::animate(&target, "level", 2.0, springSmooth);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->duration(), 420);
    EXPECT_EQ(Motion::animate(&target, "level", 2.0, springSmooth), spring)
        << "same goal keeps the running one";
}

} // namespace

#include "design/SystemAppearance.h"

namespace {

// Of the portal's numbers, just 1 means dark; 0 (no preference) and 2 (light) both read as false.
// Values may arrive inside one or more QDBusVariant layers, which must be peeled off first. A
// wrong type or an invalid value gives no answer, which is distinct from "not dark".
TEST(SystemAppearance, ReadsThePortalsColourSchemeAndAnimationsSwitch) {
    struct SchemeCase {
        QVariant value;
        std::optional<bool> dark;
    };
    const SchemeCase cases[] = {
        {QVariant::fromValue(uint(0)), false},
        {QVariant::fromValue(uint(1)), true},
        {QVariant::fromValue(uint(2)), false},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1)))), true}, // wrapped by Read
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1)))))),
         true},
        {QVariant(QStringLiteral("dark")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const SchemeCase& c : cases) {
        EXPECT_EQ(SystemAppearance::prefersDarkFromPortal(c.value), c.dark) << c.value.typeName();
    }

    SystemAppearance appearance;
    EXPECT_FALSE(appearance.prefersDark());
    EXPECT_TRUE(appearance.animationsEnabled());
    // The spies are attached after the defaults are checked and before the first setting, so they
    // count just the changes made below.
    QSignalSpy dark(&appearance, &SystemAppearance::prefersDarkChanged);
    QSignalSpy animations(&appearance, &SystemAppearance::animationsEnabledChanged);
    appearance.applySetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                            uint(1));
    appearance.applySetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                            uint(1));
    // Same namespace but another key. The value 0 would switch dark off again if the key were
    // ignored, which the prefersDark check and the signal count would both reveal.
    appearance.applySetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"),
                            uint(0));
    // The animations switch comes from a different namespace and carries a plain bool, unlike the
    // unsigned number of the colour scheme.
    appearance.applySetting(QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations"), false);
    EXPECT_TRUE(appearance.prefersDark());
    EXPECT_FALSE(appearance.animationsEnabled());
    EXPECT_EQ(dark.count(), 1) << "an equal value is silent";
    EXPECT_EQ(animations.count(), 1);
}

} // namespace
