// The palette roles and style sheets a widget takes from the tokens follow a live change of appearance,
// so that a pane built in one appearance looks, after a switch, like one built in the other.
#include "design/TokenPalette.h"
#include "design/DesignTokens.h"
#include "support/ThemeLook.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace parlane;

namespace {

// Ties palettes, style sheets and symbol pictures to colour tokens, switches the shared
// DesignTokens between light and dark, and checks what the widgets carry afterwards. The scheme is
// state shared by the whole process, so the fixture sets light before each test and again after
// it. Expected colours come from token(), which names its scheme and so does not depend on the
// current one. The tests compare a switched column with a fresh one, then try overlapping tints,
// then the end of a binding's life.
class TokenPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }

    static QColor token(ColorRole role, ColorScheme scheme) { return DesignTokens::color(role, scheme); }
};

// A raised column with a label that inherits its text colour: the shape of the sidebar, whose fill
// once stayed light while its text turned white.
std::unique_ptr<QWidget> raisedColumn() {
    // The caller owns only the column; the layout and both labels are its children and go with it.
    auto column = std::make_unique<QWidget>();
    column->setAutoFillBackground(true);
    // Only the fill is tinted here and the title gets no tint at all, so its colours have to reach
    // it by inheritance.
    TokenPalette::tint(column.get(), QPalette::Window, ColorRole::bgElev);
    auto* layout = new QVBoxLayout(column.get());
    auto* title = new QLabel(QStringLiteral("Conversations récentes"), column.get());
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* caption = new QLabel(QStringLiteral("Hier"), column.get());
    TokenPalette::tint(caption, QPalette::WindowText, ColorRole::muted);
    layout->addWidget(caption);
    column->resize(240, 90);
    column->show();
    return column;
}

TEST_F(TokenPaletteTest, ATintedColumnAfterASwitchIsTheColumnBuiltInTheNewAppearance) {
    // Both directions are tried, each column being built in one scheme and switched to the other.
    for (const ColorScheme from : {ColorScheme::light, ColorScheme::dark}) {
        const ColorScheme to = from == ColorScheme::light ? ColorScheme::dark : ColorScheme::light;
        DesignTokens::shared().setColorScheme(from);
        std::unique_ptr<QWidget> live = raisedColumn();
        DesignTokens::shared().setColorScheme(to);
        QApplication::processEvents();

        EXPECT_EQ(live->palette().color(QPalette::Window), token(ColorRole::bgElev, to));
        auto* title = live->findChild<QLabel*>(QStringLiteral("title"));
        // The title has no tint of its own: its text colour and the fill behind it must both
        // arrive through inherited palettes.
        EXPECT_EQ(title->palette().color(QPalette::WindowText), token(ColorRole::text, to));
        EXPECT_EQ(title->palette().color(QPalette::Window), token(ColorRole::bgElev, to));

        // Built after the switch, so it never knew the old scheme and serves as the reference
        // picture.
        std::unique_ptr<QWidget> fresh = raisedColumn();
        QApplication::processEvents();
        EXPECT_TRUE(test::sameLook(live->grab().toImage(), fresh->grab().toImage(), *fresh));
    }
}

TEST_F(TokenPaletteTest, TheLastTintOfARoleWinsAndAGroupKeepsItsOwnColour) {
    QLabel label;
    TokenPalette::tint(&label, QPalette::WindowText, ColorRole::muted);
    TokenPalette::tint(&label, QPalette::Disabled, QPalette::WindowText, ColorRole::border);
    TokenPalette::tint(&label, QPalette::WindowText, ColorRole::danger); // the state changed
    // Repeated after the tint that names no group: below, Disabled must hold border while Active
    // and Inactive hold danger.
    TokenPalette::tint(&label, QPalette::Disabled, QPalette::WindowText, ColorRole::border);
    // A function stands in for a role when the colour is derived. It reads the current scheme, so
    // it has to run again at a switch to give the dark accent.
    TokenPalette::tint(&label, QPalette::Highlight, [] {
        QColor soft = DesignTokens::shared().color(ColorRole::accent);
        soft.setAlphaF(0.25f);
        return soft;
    });
    EXPECT_EQ(TokenPalette::tokenOf(&label, QPalette::WindowText), ColorRole::danger);
    // A role that was never tinted has no token, even though the palette still has a colour for
    // it.
    EXPECT_EQ(TokenPalette::tokenOf(&label, QPalette::Text), std::nullopt);

    // No events are processed before the palette is read, so the tints must be renewed within this
    // call.
    DesignTokens::shared().setColorScheme(ColorScheme::dark);
    const QPalette palette = label.palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText),
              token(ColorRole::danger, ColorScheme::dark));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText),
              token(ColorRole::danger, ColorScheme::dark));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText),
              token(ColorRole::border, ColorScheme::dark));
    // Built by the same steps as the tint, so the alpha is rounded alike and the colours can be
    // compared exactly.
    QColor soft = token(ColorRole::accent, ColorScheme::dark);
    soft.setAlphaF(0.25f);
    EXPECT_EQ(palette.color(QPalette::Highlight), soft);
}

TEST_F(TokenPaletteTest, StyleSheetsAndSymbolsAreMadeAgainAndEndWithTheirWidget) {
    auto field = std::make_unique<QWidget>();
    TokenPalette::followStyleSheet(field.get(), [] {
        return QStringLiteral("QWidget { background: %1; }")
            .arg(DesignTokens::shared().color(ColorRole::surface2).name());
    });
    auto* symbol = new QLabel(field.get());
    TokenPalette::symbol(symbol, QStringLiteral("magnifyingglass"), 14, ColorRole::text2);
    // Kept from before the switch, as the label's pixmap is replaced by it.
    const QImage lightSymbol = symbol->pixmap().toImage();
    int followed = 0;
    TokenPalette::follow(field.get(), [&followed] { ++followed; });
    // The function runs once on being registered, then once for each change: 2 after the switch to
    // dark.
    EXPECT_EQ(followed, 1);

    DesignTokens::shared().setColorScheme(ColorScheme::dark);
    EXPECT_TRUE(field->styleSheet().contains(token(ColorRole::surface2, ColorScheme::dark).name()));
    EXPECT_NE(symbol->pixmap().toImage(), lightSymbol);
    EXPECT_EQ(followed, 2);

    // Gone with its widget: a later switch reaches nothing.
    QPointer<QObject> binding = field->findChild<TokenPalette*>();
    // The binding is a child of the widget it serves. It must be found alive first, or the null
    // check after the reset would prove nothing.
    ASSERT_FALSE(binding.isNull());
    field.reset();
    EXPECT_TRUE(binding.isNull());
    // A real change, dark to light, so a binding still alive would raise the count to 3.
    DesignTokens::shared().setColorScheme(ColorScheme::light);
    EXPECT_EQ(followed, 2);
}

} // namespace
