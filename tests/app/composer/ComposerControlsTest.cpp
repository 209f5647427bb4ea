// The bar's controls over a real chat: the web toggle (and turning it off while web search is
// unavailable), the tools popover and its rows, the advanced popover's rules, and the bar buttons'
// looks.
#include "ComposerCommandsFixture.h"

#include "chat/AdvancedPopover.h"
#include "chat/ComposerAttachButton.h"
#include "chat/ComposerBarButton.h"
#include "chat/PromptFillSheet.h"
#include "chat/ToolsPopover.h"
#include "chat/WebToggle.h"
#include "design/ChipStyle.h"
#include "design/PlainText.h"
#include "design/SwitchButton.h"
#include "design/TextButton.h"
#include "design/TokenLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

using namespace parlane;
using namespace parlane::test;

namespace {

// Checks the composer's controls in both directions: a click on a control must end up in the
// chat's settings or draft, and a change to the settings or to the server's catalogue must reach
// widgets that already exist. The popover tests work on chat() and catalog() alone, while the
// tests that go through `composer` call open() first, since that is what builds it. Within a test
// the steps share one chat, so many expectations rest on the state left by the step before, and
// reordering steps changes what they prove.
class ComposerControlsTest : public ComposerCommandsFixture {
protected:
    // Edits a copy and hands the whole value back through setSettings, so fields the edit leaves
    // alone keep what earlier steps stored, and open controls see one change rather than one per
    // field.
    void change(const std::function<void(TurnSettings&)>& edit) {
        TurnSettings settings = chat().settings();
        edit(settings);
        chat().setSettings(settings);
    }
    // Labels come back in the popover's own order, so comparing two lists checks the order of the
    // chips as well as which ones are offered.
    static QStringList chipLabels(const AdvancedPopover& popover) {
        QStringList labels;
        for (ChipButton* chip : popover.effortChips()) {
            labels.append(chip->label());
        }
        return labels;
    }
    // A catalogue model whose capabilities are `capabilities` (JSON), under `id`.
    void addModel(const QString& id, const QByteArray& capabilities) {
        // Works on a copy of the whole catalogue and applies it again. The new entry is cloned
        // from the first model, so the catalogue must already hold one, and fields not set here
        // are inherited from it. `capabilities` must be a valid JSON object, because both the
        // parse result and the object are dereferenced unchecked.
        ModelCatalog models = catalog().models();
        AIModel model = models.models.first();
        model.id = id;
        model.displayName = id;
        model.capabilities = *JSONValue::parse(capabilities)->objectValue();
        models.models.append(model);
        catalog().apply(models);
    }
};

} // namespace

TEST_F(ComposerControlsTest, TheWebToggleFollowsTheSettingAndCanOnlyBeTurnedOffWhenUnavailable) {
    useCommandData();
    open();
    WebToggle& toggle = *composer->webToggle();
    // Starts from off with the toggle already built, so the tooltip below proves that it follows
    // the chat, and the click has something to turn on.
    change([](TurnSettings& settings) { settings.webSearch = false; });
    ASSERT_TRUE(toggle.isAvailable());
    EXPECT_EQ(toggle.toolTip(), PlainText::toolTip(QStringLiteral("Activer la recherche web pour ce tour")));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(chat().settings().webSearch);
    EXPECT_EQ(toggle.toolTip(), PlainText::toolTip(WebToggle::helpText(true, true)));
    EXPECT_EQ(WebToggle::helpText(true, true), "Recherche web activée : le modèle cherche avant de répondre");

    // The chat still has web search on from the click above when the server withdraws it. That
    // combination is the special one: unavailable, yet enabled for one last click.
    useSettings("variants/settings-web-search-off.json");
    EXPECT_FALSE(toggle.isAvailable());
    EXPECT_TRUE(toggle.isOn()) << "keeps its on look";
    EXPECT_TRUE(toggle.isEnabled()) << "so that it can be turned off";
    EXPECT_EQ(toggle.toolTip(), PlainText::toolTip(WebToggle::helpText(true, false)));
    EXPECT_TRUE(WebToggle::helpText(false, false).startsWith(QStringLiteral("Recherche web indisponible")));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(chat().settings().webSearch);
    EXPECT_FALSE(toggle.isEnabled()) << "never on while unavailable";
    // Tries again through click() instead of a mouse event: once off and unavailable, this way in
    // must not turn the setting on either.
    toggle.click();
    EXPECT_FALSE(chat().settings().webSearch);
}

TEST_F(ComposerControlsTest, TheToolsPopoverWritesTheChoiceAndFollowsTheServerList) {
    useCommandData();
    // An empty toolNames optional means every listed tool, which is different from a set that
    // names them all. Starting there makes the first untick turn "all" into explicit names.
    change([](TurnSettings& settings) {
        settings.toolNames.reset();
        settings.toolsEnabled = true;
        settings.presetId.reset();
    });
    ToolsPopover popover(chat(), catalog());
    ASSERT_EQ(popover.toolBoxes().size(), 4);
    EXPECT_FALSE(popover.allowAllButton()->isVisibleTo(&popover));
    EXPECT_TRUE(popover.emptyLabel()->isHidden());
    EXPECT_EQ(ToolsPopover::technicalLine(catalog().settings().tools[1]), "python · demande ton accord");
    EXPECT_EQ(ToolsPopover::technicalLine(catalog().settings().tools[3]), "meteo_locale")
        << "\"Ask\" is not \"ask\"";

    // Four tools are listed and none is named yet, so unticking one has to store the names of the
    // other three. The button that allows all tools appears because the choice is now explicit.
    popover.toolBoxes()[1]->click(); // python off
    EXPECT_EQ(chat().settings().toolNames, (QSet<QString>{"web_search", "fetch_page", "meteo_locale"}));
    EXPECT_TRUE(popover.allowAllButton()->isVisibleTo(&popover));

    // Python leaves the server's list: the stale choice must not pass for every tool once python is
    // gone and another tool is unticked and ticked again.
    useSettings("variants/settings-composer-tools-python-gone.json");
    ASSERT_EQ(popover.toolBoxes().size(), 3);
    // The set has three names and the list has three tools, yet only two of them match, so
    // comparing sizes would wrongly read it as "all". Ticking meteo_locale completes the listed
    // three and the choice collapses to nullopt; had python been counted, there would be four
    // names.
    change([](TurnSettings& settings) {
        settings.toolNames = QSet<QString>{"python", "web_search", "fetch_page"};
    });
    popover.toolBoxes()[2]->click(); // meteo_locale on
    EXPECT_EQ(chat().settings().toolNames, std::nullopt) << "every listed tool is now chosen";
    // Going from "all" back to explicit names starts from the current list, so python must not
    // come back: three listed tools less fetch_page leaves two.
    popover.toolBoxes()[1]->click(); // fetch_page off
    EXPECT_EQ(chat().settings().toolNames, (QSet<QString>{"web_search", "meteo_locale"}));

    // The master switch disables the rows but keeps their ticks; a preset adds its note.
    popover.masterSwitch()->click();
    EXPECT_FALSE(chat().settings().toolsEnabled);
    EXPECT_FALSE(popover.toolBoxes()[0]->isEnabled());
    EXPECT_TRUE(popover.toolBoxes()[0]->isChecked());
    EXPECT_FALSE(popover.toolBoxes()[1]->isChecked());
    change([](TurnSettings& settings) { settings.presetId = QStringLiteral("preset_code"); });
    EXPECT_TRUE(popover.presetNote()->isVisibleTo(&popover));
    // The master switch is still off here, and the button must work all the same: it clears the
    // named choice without needing tools to be enabled.
    popover.allowAllButton()->click();
    EXPECT_EQ(chat().settings().toolNames, std::nullopt);
}

TEST_F(ComposerControlsTest, TheToolsPopoverWarnsForAManualModelWithoutTools) {
    useCommandData();
    addModel(QStringLiteral("sans-outils"), R"({"chat":true,"tools":false,"reasoning":false})");
    const std::optional<AIModel> model = catalog().model(QStringLiteral("sans-outils"));
    ASSERT_TRUE(model);
    // The warning needs all three conditions at once: manual routing, a model found in the
    // catalogue, and tools declared false. The two changes further down each break one of them and
    // expect an empty string.
    change([](TurnSettings& settings) {
        settings.modelId = QStringLiteral("sans-outils");
        settings.routingMode = RoutingMode::manual;
        settings.presetId.reset();
    });
    EXPECT_EQ(ToolsPopover::modelWarning(chat(), catalog()),
              model->shortName() +
                  QStringLiteral(" n'appelle pas d'outils : ils seront ignorés pour ce modèle."));
    change([](TurnSettings& settings) { settings.routingMode = RoutingMode::economy; });
    EXPECT_EQ(ToolsPopover::modelWarning(chat(), catalog()), QString());
    // Back to manual routing, but with an id the catalogue does not hold: there are no
    // capabilities to judge by, so nothing is claimed about the model.
    change([](TurnSettings& settings) {
        settings.routingMode = RoutingMode::manual;
        settings.modelId = QStringLiteral("inconnu");
    });
    EXPECT_EQ(ToolsPopover::modelWarning(chat(), catalog()), QString());
}

TEST_F(ComposerControlsTest, TheAdvancedPopoverOffersTheModelsEffortsAndRoundsAndClampsItsValues) {
    useCommandData();
    // The levels are deliberately out of order and include one the application does not know.
    // "high, low, ultra" must come out as Faible then Élevé after the default chip, with ultra
    // dropped.
    addModel(QStringLiteral("deux-niveaux"), R"({"chat":true,"effortLevels":["high","low","ultra"]})");
    addModel(QStringLiteral("niveaux-inconnus"),
             R"({"chat":true,"effortLevels":["ultra"],"reasoning":false})");
    struct Case {
        const char* name;
        RoutingMode mode;
        std::optional<QString> modelId;
        QStringList chips;
    };
    // The full set is the fallback when the model's own levels cannot be relied on: under
    // automatic routing the stored modelId does not decide, and an unknown id has no levels to
    // read.
    const QStringList all = {"Défaut", "Faible", "Moyen", "Élevé", "Très élevé", "Maximal"};
    const Case cases[] = {
        {"listed levels, in effort order",
         RoutingMode::manual,
         QStringLiteral("deux-niveaux"),
         {"Défaut", "Faible", "Élevé"}},
        {"no known level", RoutingMode::manual, QStringLiteral("niveaux-inconnus"), {"Défaut"}},
        {"automatic routing", RoutingMode::economy, QStringLiteral("deux-niveaux"), all},
        {"unknown model", RoutingMode::manual, QStringLiteral("inconnu"), all},
    };
    // One popover serves every row, so each case also proves that the chips left by the previous
    // row are replaced.
    AdvancedPopover popover(chat(), catalog());
    for (const Case& row : cases) {
        change([&](TurnSettings& settings) {
            settings.routingMode = row.mode;
            settings.modelId = row.modelId;
            settings.presetId.reset();
        });
        EXPECT_EQ(chipLabels(popover), row.chips) << row.name;
    }

    // An effort the model does not offer selects no chip and stays as it is.
    change([](TurnSettings& settings) {
        settings.routingMode = RoutingMode::manual;
        settings.modelId = QStringLiteral("deux-niveaux");
        settings.effort = Effort::xhigh;
    });
    for (ChipButton* chip : popover.effortChips()) {
        EXPECT_FALSE(chip->chipStyle().selected) << chip->label().toStdString();
    }
    EXPECT_EQ(chat().settings().effort, Effort::xhigh);
    // The first chip is the default one. It clears the effort to nullopt instead of naming a
    // level, and must do so even when no chip was selected before.
    popover.effortChips()[0]->click();
    EXPECT_EQ(chat().settings().effort, std::nullopt);

    // Temperatures snap to steps of 0.05: 0.737 is 14.74 steps, which rounds to 15 and gives 0.75.
    // 0.025 is exactly half a step and goes up to 0.05, not down to zero.
    EXPECT_DOUBLE_EQ(AdvancedPopover::roundedTemperature(0.737), 0.75);
    EXPECT_DOUBLE_EQ(AdvancedPopover::roundedTemperature(0.025), 0.05);
    EXPECT_EQ(AdvancedPopover::temperatureText(1.0), "1.00");
    EXPECT_EQ(AdvancedPopover::temperatureText(std::nullopt), "défaut");
    popover.temperatureSwitch()->click();
    EXPECT_EQ(chat().settings().temperature, 1.0);
    // The slider counts in hundredths, so 74 means 0.74, or 14.8 steps, stored as 0.75. The label
    // must show the stored value, not the raw position.
    popover.temperatureSlider()->setValue(74);
    EXPECT_DOUBLE_EQ(*chat().settings().temperature, 0.75);
    EXPECT_EQ(popover.temperatureValue()->text(), "0.75");
    // Switching off removes the value altogether and puts the slider back at 100, the position for
    // 1.0, instead of leaving it where it was dragged.
    popover.temperatureSwitch()->click();
    EXPECT_EQ(chat().settings().temperature, std::nullopt);
    EXPECT_FALSE(popover.temperatureSlider()->isEnabled());
    EXPECT_EQ(popover.temperatureSlider()->value(), 100);

    popover.lengthSwitch()->click();
    EXPECT_EQ(chat().settings().maxOutputTokens, 4000);
    EXPECT_EQ(popover.lengthField()->text(), "4000") << "no group separator";
    // Stored limits stay between 256 and 128000: 100 is raised to 256, 500000 is lowered to
    // 128000, and 9000 passes unchanged. The old text is selected first so that the keys replace
    // it, and Return commits the entry.
    for (const auto& [typed, stored] :
         {std::pair{"100", 256}, std::pair{"500000", 128000}, std::pair{"9000", 9000}}) {
        popover.lengthField()->selectAll();
        QTest::keyClicks(popover.lengthField(), QString::fromLatin1(typed));
        QTest::keyClick(popover.lengthField(), Qt::Key_Return);
        EXPECT_EQ(chat().settings().maxOutputTokens, stored) << typed;
    }
    popover.lengthSwitch()->click();
    EXPECT_EQ(chat().settings().maxOutputTokens, std::nullopt);
    EXPECT_EQ(popover.lengthField()->value(), 4000);

    popover.summaryBox()->click();
    EXPECT_EQ(chat().settings().reasoningSummary, true);
    popover.summaryBox()->click();
    EXPECT_EQ(chat().settings().reasoningSummary, std::nullopt) << "never false";

    // The preset picker: "Aucun" then the presets; a choice changes the preset alone.
    QComboBox& presets = *popover.presetPicker();
    // The extra first row shifts the presets by one: row n stands for presets()[n - 1], so
    // activating row 2 below must store the id of presets()[1].
    ASSERT_EQ(presets.count(), catalog().presets().size() + 1);
    EXPECT_EQ(presets.itemText(0), "Aucun");
    const TurnSettings before = chat().settings();
    // Emits the signal that Qt sends for a user's pick; changing the current index from code would
    // not emit it. Comparing whole settings afterwards catches any other field the picker might
    // touch.
    presets.activated(2);
    TurnSettings expected = before;
    expected.presetId = catalog().presets()[1].id;
    EXPECT_EQ(chat().settings(), expected);
    EXPECT_TRUE(popover.presetNote()->isVisibleTo(&popover));
    // With an id the catalogue lacks, no row is current. Falling back to row 0 would show "Aucun"
    // while the chat still carries a preset, and the note stays visible for the same reason.
    change([](TurnSettings& settings) { settings.presetId = QStringLiteral("preset_disparu"); });
    EXPECT_EQ(presets.currentIndex(), -1);
    EXPECT_TRUE(popover.presetNote()->isVisibleTo(&popover));
}

TEST_F(ComposerControlsTest, TheBarButtonsShowTheSettings) {
    useCommandData();
    open();
    // Resets everything to defaults and then names two tools, so the figure counts them, and the
    // advanced button's plain colour shows that a tool choice does not count as an advanced
    // setting.
    change([](TurnSettings& settings) {
        settings = TurnSettings{};
        settings.toolNames = QSet<QString>{"python", "fetch_page"};
    });
    EXPECT_EQ(composer->toolsButton()->figure(), "2");
    EXPECT_EQ(composer->advancedButton()->colorRole(), ColorRole::text2);
    // The two names are still stored, but the figure goes away while tools are off and the
    // accessible name says so instead.
    change([](TurnSettings& settings) { settings.toolsEnabled = false; });
    EXPECT_EQ(composer->toolsButton()->figure(), QString());
    EXPECT_EQ(composer->toolsButton()->accessibleName(), "Outils désactivés");
    change([](TurnSettings& settings) { settings.reasoningSummary = true; });
    EXPECT_EQ(composer->advancedButton()->colorRole(), ColorRole::accent);

    QTest::mouseClick(composer->toolsButton(), Qt::LeftButton);
    ASSERT_TRUE(composer->toolsPopover());
    EXPECT_TRUE(composer->toolsPopover()->isVisible());
    // A second toggle closes the popover. The composer's pointer may clear only later, through the
    // event loop, so it is polled.
    composer->toggleToolsPopover();
    EXPECT_TRUE(waitFor([&] { return !composer->toolsPopover(); }));
    QTest::mouseClick(composer->advancedButton(), Qt::LeftButton);
    ASSERT_TRUE(composer->advancedPopover());
    composer->toggleAdvancedPopover();
    EXPECT_TRUE(waitFor([&] { return !composer->advancedPopover(); }));
}

TEST_F(ComposerControlsTest, TheAttachMenuOffersAtMostThirtyPromptsAndInsertsOrFillsThem) {
    open();
    // Serves `count` generated prompts and waits until the catalogue has them. Only the prompt at
    // index 1 has a variable in its body ("Corps 1 {{x}}"), which is why later steps pick 0 or 2
    // for plain insertion and 1 for the sheet.
    auto servePrompts = [&](int count) {
        std::string json = R"({"prompts":[)";
        for (int index = 0; index < count; ++index) {
            json += (index ? "," : "") + std::string(R"({"id":"p)") + std::to_string(index) +
                    R"(","title":"Prompt & )" + std::to_string(index) + R"(","body":"Corps )" +
                    std::to_string(index) + (index == 1 ? " {{x}}" : "") + R"("})";
        }
        server.state().unscript("/api/prompts");
        server.state().script("/api/prompts", devserver::Fault::json(json + "]}"), -1);
        bool done = false;
        catalog().refreshPrompts(&context, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    };
    // Each call builds a fresh menu, so it reflects the prompts loaded last. It is made without a
    // parent, hence the unique_ptr. Action 0 attaches files and action 1 holds the prompts
    // submenu.
    auto promptTitles = [&] {
        std::unique_ptr<QMenu> menu(composer->attachButton()->makeMenu(nullptr));
        EXPECT_EQ(menu->actions().first()->text(), "Joindre des fichiers…");
        QStringList titles;
        for (QAction* action : menu->actions()[1]->menu()->actions()) {
            titles.append(action->text());
        }
        return titles;
    };
    servePrompts(0);
    EXPECT_EQ(promptTitles(), QStringList{"Aucun prompt enregistré"});
    // One more than the limit, so a list of 30 proves the cut. The titles contain "&", which Qt
    // menus read as a shortcut marker unless it is doubled.
    servePrompts(31);
    const QStringList titles = promptTitles();
    ASSERT_EQ(titles.size(), 30);
    EXPECT_EQ(titles.first(), "Prompt && 0") << "no mnemonic";

    // The button's own menu (a right click) is made again as it opens, and runs the prompt chosen.
    ComposerAttachButton* button = composer->attachButton();
    qsizetype offered = 0;
    // Queued before the click because the right click does not return while the menu is open. The
    // callback runs inside the menu's event loop, records the size, triggers the third prompt and
    // closes the menu; without that the test would hang.
    QTimer::singleShot(0, button, [&] {
        QMenu* prompts = button->menu()->actions()[1]->menu();
        offered = prompts->actions().size();
        prompts->actions()[2]->trigger();
        button->menu()->close();
    });
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(offered, 30);
    EXPECT_EQ(chat().draft(), "Corps 2");
    chat().setDraft(QString());

    composer->choosePrompt(catalog().prompts()[0]);
    EXPECT_EQ(chat().draft(), "Corps 0");
    EXPECT_FALSE(composer->promptFillSheet());
    composer->choosePrompt(catalog().prompts()[1]);
    ASSERT_TRUE(composer->promptFillSheet());
    EXPECT_EQ(chat().draft(), "Corps 0") << "a prompt with variables waits for its sheet";
    composer->promptFillSheet()->reject();
}
