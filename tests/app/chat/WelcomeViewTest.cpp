// The welcome view: the line about the next turn, the idea and preset chips, and the product mark's
// bubble glyph.
#include "ChatScreenFixture.h"

#include "catalog/CatalogStore.h"
#include "chat/WelcomeView.h"
#include "design/BubbleGlyph.h"
#include "design/ChipStyle.h"
#include "design/ModelChip.h"
#include "design/TokenLabel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace parlane::test {
namespace {

using WelcomeViewTest = ChatScreenFixture;

// Checks the welcome view against the fixture's chat and catalogue, and the bubble glyph's outline
// by sample points. The view reads the chat's settings and the catalogue's presets and follows
// later changes to both, so the tests keep one view alive while they change settings or refresh
// presets. In the other direction, a click on a chip writes the draft or the preset back into the
// chat. The glyph test needs neither a chat nor a server.
TurnSettings settingsWith(std::optional<QString> presetId, RoutingMode mode, std::optional<QString> modelId) {
    TurnSettings settings;
    settings.presetId = std::move(presetId);
    settings.routingMode = mode;
    settings.modelId = std::move(modelId);
    return settings;
}

TEST_F(WelcomeViewTest, TheNextTurnLineTakesThePresetThenRoutingThenTheModel) {
    const QString sonnet = QStringLiteral("claude-sonnet-4");
    struct Case {
        const char* name;
        TurnSettings settings;
        QString text;
        // True when the line carries a model chip. The text is then only what accompanies the
        // chip, such as "· Anthropic", without the model's name.
        bool model;
    };
    // The order of precedence shows in the first two rows: both have fast routing and a model, and
    // only the preset id differs. A preset the catalogue lacks falls through to routing, and only
    // manual routing reaches the model.
    const QList<Case> cases = {
        {"a known preset wins over routing and model",
         settingsWith(QStringLiteral("preset_code"), RoutingMode::fast, sonnet),
         QStringLiteral("Profil « Programmation »"), false},
        {"an unknown preset is passed over",
         settingsWith(QStringLiteral("preset_nope"), RoutingMode::fast, sonnet),
         QStringLiteral("Routage rapide parmi les modèles vérifiés"), false},
        {"the capital É is lowered too", settingsWith(std::nullopt, RoutingMode::economy, std::nullopt),
         QStringLiteral("Routage économie parmi les modèles vérifiés"), false},
        {"a known model in manual routing", settingsWith(std::nullopt, RoutingMode::manual, sonnet),
         QStringLiteral("· Anthropic"), true},
        {"an unknown model", settingsWith(std::nullopt, RoutingMode::manual, QStringLiteral("nope-1")),
         QStringLiteral("Choisis un modèle dans le compositeur"), false},
        {"no model", settingsWith(std::nullopt, RoutingMode::manual, std::nullopt),
         QStringLiteral("Choisis un modèle dans le compositeur"), false},
    };
    // The local name hides the fixture's chat() from its own initializer on, so the call needs
    // this->.
    ChatViewModel& chat = this->chat();
    // One view serves all the rows, so each row must also undo the one before: the chip shown for
    // the known model has to hide again for the unknown one.
    WelcomeView view(chat, environment->catalog(), WelcomeView::starterIdeas());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const WelcomeView::NextTurnLine line =
            WelcomeView::nextTurnLine(row.settings, environment->catalog());
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.model.has_value(), row.model);
        // The view follows the chat's settings.
        chat.setSettings(row.settings);
        // The view is never shown here, so isVisible() would be false throughout. isHidden() reads
        // the widget's own flag, which for the chip is kept on its parent.
        EXPECT_EQ(view.lineModelChip()->parentWidget()->isHidden(), !row.model);
        EXPECT_EQ(view.lineLabel()->isHidden(), row.model);
        if (row.model) {
            EXPECT_EQ(view.lineModelChip()->identity().id, sonnet);
        } else {
            EXPECT_EQ(view.lineLabel()->text(), row.text);
        }
    }
}

TEST_F(WelcomeViewTest, AnIdeaReplacesTheDraftOnce) {
    ChatViewModel& chat = this->chat();
    chat.setDraft(QStringLiteral("un début"));
    WelcomeView view(chat, environment->catalog(), WelcomeView::starterIdeas());
    ASSERT_EQ(view.ideaChips().size(), 4);
    EXPECT_EQ(view.ideaChips()[2]->label(), QStringLiteral("Coder"));
    EXPECT_EQ(view.ideaChips()[2]->systemImage(), QStringLiteral("chevron.left.forwardslash.chevron.right"));
    // The spy starts after the first setDraft(), so "un début" is not counted. The second click
    // sets the text the draft already has and emits nothing, which leaves the count at 1.
    QSignalSpy drafts(&chat, &ChatViewModel::draftChanged);
    view.ideaChips()[0]->click();
    EXPECT_EQ(chat.draft(), QStringLiteral("Explique-moi simplement "));
    view.ideaChips()[0]->click();
    EXPECT_EQ(drafts.count(), 1);
    // An idea only fills the draft: no turn starts and no message is added.
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
    EXPECT_TRUE(chat.messages().isEmpty());
}

TEST_F(WelcomeViewTest, PresetChipsToggleThePresetAndStopAtFive) {
    ChatViewModel& chat = this->chat();
    TurnSettings settings = chat.settings();
    // A routing mode set beforehand shows whether choosing a preset leaves the other settings
    // alone.
    settings.routingMode = RoutingMode::quality;
    chat.setSettings(settings);
    WelcomeView view(chat, environment->catalog(), WelcomeView::starterIdeas());
    ASSERT_FALSE(view.presetChips().isEmpty());
    EXPECT_FALSE(view.presetRow()->isHidden());
    const QString first = view.presetChips()[0]->property("presetId").toString();
    const QString second = view.presetChips()[1]->property("presetId").toString();

    view.presetChips()[0]->click();
    EXPECT_EQ(chat.settings().presetId, first);
    EXPECT_EQ(chat.settings().routingMode, RoutingMode::quality);
    EXPECT_TRUE(view.presetChips()[0]->chipStyle().selected);
    view.presetChips()[1]->click();
    EXPECT_EQ(chat.settings().presetId, second);
    EXPECT_FALSE(view.presetChips()[0]->chipStyle().selected);
    // A click on the chip already selected clears the preset instead of setting it again.
    view.presetChips()[1]->click();
    EXPECT_EQ(chat.settings().presetId, std::nullopt);

    // Seven presets: the first five in catalogue order get a chip.
    std::string many = R"({"presets":[)";
    for (int index = 1; index <= 7; ++index) {
        // The comma goes before each entry except the first, which keeps the JSON valid. The
        // std::string around the raw literal is needed because two character pointers cannot be
        // added.
        many += (index > 1 ? "," : "") + std::string(R"({"id":"p)") + std::to_string(index) +
                R"(","name":"Profil )" + std::to_string(index) + R"(","routing_mode":"manual"})";
    }
    many += "]}";
    server.state().script("/api/presets", devserver::Fault::json(many));
    bool refreshed = false;
    // The refresh ends in a callback, so the test waits for the flag before it reads the
    // catalogue. The view from above is not rebuilt by hand; it must pick up the new presets
    // itself.
    environment->catalog().refreshPresets(&context, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    // The store keeps all seven presets; the cut to five belongs to the view.
    ASSERT_EQ(environment->catalog().presets().size(), 7);
    ASSERT_EQ(view.presetChips().size(), WelcomeView::presetChipLimit);
    EXPECT_EQ(view.presetChips()[4]->label(), QStringLiteral("Profil 5"));

    // No preset at all hides the row, its caption with it.
    server.state().script("/api/presets", devserver::Fault::json(R"({"presets":[]})"));
    // Without this reset the wait below would return at once, with the seven old presets still in
    // place.
    refreshed = false;
    environment->catalog().refreshPresets(&context, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_TRUE(view.presetChips().isEmpty());
    EXPECT_TRUE(view.presetRow()->isHidden());
}

TEST(BubbleGlyphTest, SamplePointsInASquareOfOneHundred) {
    // In a square of side 100 the sample coordinates read as percentages of the glyph's size.
    const QPainterPath glyph = BubbleGlyph::path(QRectF(0, 0, 100, 100));
    struct Point {
        const char* name;
        QPointF point;
        bool inside;
    };
    // Several points stand in pairs on either side of an edge. (9, 9) and (2, 2) enclose the
    // rounded corner, y 79 and y 81 the bottom edge, and y 10 and y 17 at x 50 the spark's upper
    // tip.
    const QList<Point> points = {
        {"the bubble's body", {10, 40}, true},
        {"inside the top left corner's curve", {9, 9}, true},
        {"outside the top left corner's curve", {2, 2}, false},
        {"above the spark", {50, 10}, true},
        {"the spark's centre is a hole", {50, 40}, false},
        {"near a spark tip", {50, 17}, false},
        {"beside the spark's waist", {66, 28}, true},
        {"the tail near the bottom edge", {17, 98}, true},
        {"right of the tail below the bubble", {60, 90}, false},
        {"the bubble's bottom edge is at 80", {50, 81}, false},
        {"just above it", {50, 79}, true},
    };
    for (const Point& sample : points) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(glyph.contains(sample.point), sample.inside);
    }
    // The bubble's body ends at 80, so the tail has to carry the bounds down to 100. The tolerance
    // allows for rounding along the curves.
    const QRectF bounds = glyph.boundingRect();
    EXPECT_NEAR(bounds.left(), 0, 0.01);
    EXPECT_NEAR(bounds.top(), 0, 0.01);
    EXPECT_NEAR(bounds.right(), 100, 0.01);
    EXPECT_NEAR(bounds.bottom(), 100, 0.01);
}

} // namespace
} // namespace parlane::test
