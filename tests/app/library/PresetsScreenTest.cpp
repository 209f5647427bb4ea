// The presets screen and its editor against the devserver: order, built-in presets, creation and
// editing (the exact request body), the form's controls and what the wheel does to them, the tools
// without a server list, deletion, failed loads and live sync.
#include "LibraryScreenFixture.h"

#include "cache/SyncInvalidation.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "library/EditorSheetBar.h"
#include "library/LibraryListPane.h"
#include "library/PresetEditorSheet.h"
#include "library/PresetRow.h"
#include "library/ValidationBanner.h"
#include "support/WheelInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// The server's settings with `tools` as its tool list (raw JSON elements).
std::string settingsWithTools(const std::string& tools) {
    // The elements go between the brackets exactly as given, so the caller supplies valid JSON
    // with its own commas; numberedTools does that.
    return R"({"settings":{},"tools":[)" + tools + "]}";
}

// Builds the element list that settingsWithTools splices in. Numbering starts at 1 and a comma
// goes before each element but the first, so a count of 2 gives tool_1, a comma, then tool_2, with
// nothing trailing that would break the JSON.
std::string numberedTools(int count) {
    std::string tools;
    for (int index = 1; index <= count; ++index) {
        tools += (index > 1 ? "," : "") + std::string(R"({"name":"tool_)") + std::to_string(index) +
                 R"(","description":"Outil )" + std::to_string(index) + "\"}";
    }
    return tools;
}

// Finds presets by id on the opened screen, so openPresets has to run before row or edit is used.
// serveSettings works on the catalogue instead and is called before the screen opens.
class PresetsScreenTest : public LibraryScreenFixture {
protected:
    // Returns null for an id that is not in the list, and also when the card is absent or is not a
    // PresetRow, because the cast then yields null.
    PresetRow* row(const QString& id) {
        const qsizetype index = presets->list()->ids().indexOf(id);
        if (index < 0) {
            return nullptr;
        }
        // Scrolls the row into view before asking for its card, so that a test can reach a preset
        // outside the visible part of the list.
        presets->list()->ensureVisible(index);
        return qobject_cast<PresetRow*>(presets->list()->card(index));
    }
    // Loads the catalogue's settings with the given answer first.
    void serveSettings(const std::string& body) {
        // The answer is scripted before the refresh, so the refresh already receives it. The wait
        // must finish inside this helper because the callback writes to a local flag. A failed
        // assertion here leaves only the helper; the calling test goes on.
        server.state().script("/api/settings", devserver::Fault::json(body), -1);
        bool done = false;
        catalog->refreshSettings(&context, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    // The row is used without a null check, so the id must be in the list. The click is handled
    // synchronously, which is why the editor can be read on the next line.
    PresetEditorSheet* edit(const QString& id) {
        row(id)->editButton()->click();
        return presets->editor();
    }
    // Returns the body only when exactly one request matches. Otherwise it returns a text such as
    // "<2 requests>", so a comparison with the expected body fails and shows how many requests
    // there were.
    std::string onlyBody(const std::string& method, const std::string& path) {
        const auto found = requests(method, path);
        return found.size() == 1 ? found.front().body : "<" + std::to_string(found.size()) + " requests>";
    }
    // Sorted because string lists compare element by element: the expected keys must be in the
    // same order as the ones read from the body.
    static QStringList elevenKeys() {
        QStringList keys{u"description"_s, u"effort"_s,    u"icon"_s,        u"maxOutputTokens"_s,
                         u"modelId"_s,     u"name"_s,      u"routingMode"_s, u"systemPrompt"_s,
                         u"temperature"_s, u"toolNames"_s, u"toolsEnabled"_s};
        keys.sort();
        return keys;
    }
};

TEST_F(PresetsScreenTest, OrderedBySortOrderWithBuiltInsProtected) {
    area().servePresets("variants/presets-awkward.json");
    openPresets();
    // The whole list is compared, so a missing row, an extra row or two swapped rows all fail
    // here.
    EXPECT_EQ(rowIds(presets->list()), (QStringList{u"preset_custom_early"_s, u"preset_first_equal"_s,
                                                    u"preset_second_equal"_s, u"preset_builtin_late"_s}));
    PresetRow* builtin = row(u"preset_builtin_late"_s);
    ASSERT_NE(builtin, nullptr);
    // A built-in preset has no delete button at all, rather than a disabled one, and its menu is
    // down to a single entry.
    EXPECT_EQ(builtin->deleteButton(), nullptr);
    EXPECT_NE(builtin->findChild<QWidget*>(u"preset-builtin"_s), nullptr);
    EXPECT_EQ(builtin->editButton()->label(), u"Modifier le profil Intégré tardif"_s);
    // The menu is made without a parent, so no other object would delete it; the unique_ptr owns
    // it.
    std::unique_ptr<QMenu> menu(builtin->makeMenu(nullptr));
    EXPECT_EQ(menu->actions().size(), 1);

    PresetRow* custom = row(u"preset_first_equal"_s);
    ASSERT_NE(custom->deleteButton(), nullptr);
    EXPECT_EQ(custom->findChild<QWidget*>(u"preset-description"_s), nullptr)
        << "an empty description adds no line";
    EXPECT_EQ(custom->findChild<QWidget*>(u"preset-system-prompt"_s), nullptr);
    // The summary shows the stored 0.333 with two decimals and a comma. An empty tool list reads
    // as "0 outil", while the next preset, which is not restricted, reads as "tous les outils";
    // the two cases must not be merged.
    EXPECT_EQ(custom->summary(), u"Routage : manuel · modèle habituel · température 0,33 · 0 outil"_s);
    EXPECT_EQ(row(u"preset_second_equal"_s)->summary(), u"Routage : automatique · tous les outils"_s);
}

TEST_F(PresetsScreenTest, CreateSendsTheElevenMembersAndReloads) {
    openPresets();
    presets->createButton()->click();
    PresetEditorSheet* editor = presets->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sectionHeader()->text(), u"Nouveau profil"_s);
    EXPECT_EQ(editor->routingPicker()->currentText(), u"Automatique"_s);
    // isVisibleTo asks whether the picker would show if the editor did, so the answer does not
    // depend on the window being on screen. The picker stays hidden as long as routing is
    // automatic.
    EXPECT_FALSE(editor->modelPicker()->isVisibleTo(editor));
    EXPECT_EQ(editor->effortPicker()->currentText(), u"Par défaut"_s);
    EXPECT_FALSE(editor->temperatureToggle()->isChecked());
    EXPECT_TRUE(editor->toolsToggle()->isChecked());
    EXPECT_FALSE(editor->restrictToggle()->isChecked());
    EXPECT_EQ(editor->systemPromptCount()->text(), u"0 / 8000 caractères"_s);
    EXPECT_FALSE(editor->banner()->message().has_value());
    // The empty name of a new form blocks saving, yet the banner stays silent.
    EXPECT_FALSE(editor->bar()->primaryButton()->isEnabled());

    // The surrounding spaces are there to be trimmed: the body below must carry the bare name.
    editor->nameField()->setText(u"  Rédaction  "_s);
    editor->routingPicker()->setCurrentIndex(0); // Manuel
    EXPECT_TRUE(editor->modelPicker()->isVisibleTo(editor));
    EXPECT_EQ(editor->modelPicker()->currentText(), u"Modèle habituel"_s);
    editor->temperatureToggle()->setChecked(true);
    // Position 14 reads as 0,70, which makes one slider step 0.05.
    editor->temperatureSlider()->setValue(14);
    EXPECT_EQ(editor->temperatureValue()->text(), u"0,70"_s);
    editor->bar()->primaryButton()->click();
    // The click only starts the request, so the test waits for the toast before it looks at the
    // closed sheet and the recorded body.
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Profil créé"_s; }));
    EXPECT_EQ(presets->editor(), nullptr);
    const std::string body = onlyBody("POST", "/api/presets");
    // All eleven members must be present, including those the form never touched; an unrestricted
    // tool list is sent as an explicit null instead of being left out.
    EXPECT_EQ(keysOf(body), elevenKeys());
    const QJsonObject sent = objectOf(body);
    EXPECT_EQ(sent.value(u"name"_s).toString(), u"Rédaction"_s);
    EXPECT_EQ(sent.value(u"routingMode"_s).toString(), u"manual"_s);
    // An exact comparison of doubles. A plain 14 * 0.05 gives 0.7000000000000001 and would fail,
    // so the value has to be rounded before it is sent.
    EXPECT_EQ(sent.value(u"temperature"_s).toDouble(), 0.7);
    EXPECT_TRUE(sent.value(u"toolNames"_s).isNull());
    // The reload ends on its own schedule after the save, hence a second wait: four presets plus
    // the new one.
    ASSERT_TRUE(waitFor([&] { return presets->list()->ids().size() == 5; }));
}

// The owner scrolls the form with the pointer passing over the temperature slider and the effort
// picker: the form scrolls and neither value moves, down to what is saved. A control the owner has
// focused takes the wheel.
TEST_F(PresetsScreenTest, TheWheelScrollsTheFormPastControlsNotFocused) {
    DesignTokens::shared().applyToApplication(); // where the application installs the wheel guard
    openPresets();
    presets->createButton()->click();
    PresetEditorSheet* editor = presets->editor();
    ASSERT_NE(editor, nullptr);
    // Positions and scroll ranges are only meaningful once the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editor->nameField()->setText(u"Molette"_s);
    // Gives the focus to a field that is not under test, so neither the slider nor the picker
    // holds it when the wheel turns.
    editor->nameField()->setFocus();
    editor->temperatureToggle()->setChecked(true);
    editor->temperatureSlider()->setValue(14);
    auto* scroller = editor->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QScrollBar* bar = scroller->verticalScrollBar();
    // Without a scroll range the bar could not move, and the checks below would fail for a reason
    // that has nothing to do with the wheel.
    ASSERT_GT(bar->maximum(), 0) << "the form must be taller than the sheet";

    // The element type is spelled out because the two pointers have different types, from which no
    // common list type can be deduced.
    for (QWidget* control :
         std::initializer_list<QWidget*>{editor->temperatureSlider(), editor->effortPicker()}) {
        SCOPED_TRACE(control->metaObject()->className());
        // Back to the top before each control, so that a value above 0 comes from this turn of the
        // wheel and not from the previous one.
        bar->setValue(0);
        // The centre of the control has to lie in the visible part of the form, otherwise the
        // wheel would be turned on something the pointer could not reach.
        ASSERT_TRUE(scroller->viewport()->rect().contains(
            control->mapTo(scroller->viewport(), control->rect().center())));
        turnWheel(*control);
        EXPECT_GT(bar->value(), 0) << "the form scrolls";
        EXPECT_FALSE(control->hasFocus());
    }
    // Checked after both turns, so a wheel over one control that changed the other would show as
    // well.
    EXPECT_EQ(editor->temperatureSlider()->value(), 14);
    EXPECT_EQ(editor->effortPicker()->currentIndex(), 0);

    // Focused (Tab reaches it), the picker takes the wheel; the form stays where it is.
    bar->setValue(0);
    editor->effortPicker()->setFocus(Qt::TabFocusReason);
    turnWheel(*editor->effortPicker());
    // One turn moves the picker one entry, from 0 to 1, and the scroll bar must not take the same
    // event too.
    EXPECT_EQ(editor->effortPicker()->currentIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
    // Read before saving, because the sheet and its picker go away once the save succeeds.
    const QString chosenEffort = editor->effortPicker()->currentData().toString();

    editor->bar()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Profil créé"_s; }));
    const QJsonObject sent = objectOf(onlyBody("POST", "/api/presets"));
    EXPECT_EQ(sent.value(u"temperature"_s).toDouble(), 0.7);
    EXPECT_EQ(sent.value(u"effort"_s).toString(), chosenEffort);
}

// A stored temperature between two steps of the slider stays as it is until saved, then is rounded;
// untouched fields (an empty tool list, an effort this client cannot read) go back as they were.
TEST_F(PresetsScreenTest, EditKeepsWhatTheOwnerDidNotTouch) {
    area().servePresets("variants/presets-awkward.json");
    openPresets();
    PresetEditorSheet* editor = edit(u"preset_first_equal"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sectionHeader()->text(), u"Modifier le profil"_s);
    EXPECT_EQ(editor->bar()->primaryButton()->text(), u"Enregistrer"_s);
    EXPECT_EQ(editor->builtinNote(), nullptr);
    // Filling the form must not write the rounded slider position back into the draft, so the
    // stored value is still exact here.
    EXPECT_EQ(editor->draft().temperature, 0.333);
    // An empty tool list is a restriction to no tool, so the toggle is on; only an absent list
    // means every tool.
    EXPECT_TRUE(editor->restrictToggle()->isChecked());
    editor->nameField()->setText(u"Renommé"_s);
    editor->bar()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Profil enregistré"_s; }));
    const QJsonObject sent = objectOf(onlyBody("PATCH", "/api/presets/preset_first_equal"));
    // Saving rounds 0.333 to two decimals, giving 0.33, and not to the nearest slider step, which
    // would be 0.35.
    EXPECT_EQ(sent.value(u"temperature"_s).toDouble(), 0.33);
    // The type is checked first because toArray on a null also gives an empty array; the size
    // alone could not tell "no tool" from "all tools".
    EXPECT_TRUE(sent.value(u"toolNames"_s).isArray());
    EXPECT_EQ(sent.value(u"toolNames"_s).toArray().size(), 0);

    editor = edit(u"preset_second_equal"_s);
    editor->descriptionField()->setText(u"Avec un effort inconnu"_s);
    editor->bar()->primaryButton()->click();
    // Waits for the request instead of the toast: the toast of the first save has the same text
    // and could still be showing, which would end the wait too early.
    ASSERT_TRUE(waitFor([&] { return !requests("PATCH", "/api/presets/preset_second_equal").empty(); }));
    const QJsonObject second = objectOf(onlyBody("PATCH", "/api/presets/preset_second_equal"));
    // The effort goes back as the raw text that was received, not as the default the form would
    // otherwise choose.
    EXPECT_EQ(second.value(u"effort"_s).toString(), u"ludicrous"_s);
    EXPECT_TRUE(second.value(u"modelId"_s).isNull()) << "automatic routing saves no model";

    editor = edit(u"preset_builtin_late"_s);
    ASSERT_NE(editor->builtinNote(), nullptr);
    EXPECT_EQ(editor->builtinNote()->text(),
              u"Profil intégré : modifiable, mais il ne peut pas être supprimé."_s);
}

TEST_F(PresetsScreenTest, FormControls) {
    // Loaded before the form is built. 25 tools are more than the 20 allowed, so the limit can be
    // passed further down.
    serveSettings(settingsWithTools(numberedTools(25)));
    openPresets();
    presets->createButton()->click();
    PresetEditorSheet* editor = presets->editor();
    editor->nameField()->setText(u"Outillé"_s);

    editor->tokensToggle()->setChecked(true);
    // Cleared before typing, so the digits are not added to a value the toggle may have put in the
    // field.
    editor->tokensField()->clear();
    QTest::keyClicks(editor->tokensField(), u"100"_s);
    EXPECT_EQ(editor->banner()->message(), u"Jetons de sortie : entre 256 et 128 000."_s);
    EXPECT_FALSE(editor->bar()->primaryButton()->isEnabled());
    editor->tokensField()->clear();
    QTest::keyClicks(editor->tokensField(), u"256"_s);
    editor->stepUpButton()->click();
    // One step adds 1024: 256 + 1024 = 1280.
    EXPECT_EQ(editor->tokensField()->text(), u"1280"_s);
    // Steps are clamped to the range at both ends: 127500 + 1024 = 128524 becomes 128000, and 100
    // - 1024 is negative and becomes 256.
    EXPECT_EQ(PresetEditorSheet::stepped(127500, true), 128000);
    EXPECT_EQ(PresetEditorSheet::stepped(100, false), 256);

    editor->restrictToggle()->setChecked(true);
    ASSERT_EQ(editor->toolToggles().size(), 25);
    EXPECT_EQ(editor->toolsFooterLabel()->text(),
              u"Aucun outil coché : le modèle n'aura accès à aucun outil."_s);
    editor->toolToggles().at(0)->setChecked(true);
    EXPECT_EQ(editor->toolsFooterLabel()->text(), u"1 outil autorisé."_s);
    // Ticks indexes 1 to 20 on top of index 0, which makes 21 tools, one above the limit.
    for (int index = 1; index < 21; ++index) {
        editor->toolToggles().at(index)->setChecked(true);
    }
    EXPECT_EQ(editor->banner()->message(), u"20 outils au maximum."_s);
    // Back to exactly 20, which is allowed: the footer counts them and the message disappears
    // without any other action.
    editor->toolToggles().at(20)->setChecked(false);
    EXPECT_EQ(editor->toolsFooterLabel()->text(), u"20 outils autorisés."_s);
    EXPECT_FALSE(editor->banner()->message().has_value());

    // One character over the limit. The text is not cut short; the counter shows 8001 and the
    // banner reports it.
    editor->systemPromptEditor()->setPlainText(u"p"_s.repeated(8001));
    EXPECT_EQ(editor->systemPromptCount()->text(), u"8001 / 8000 caractères"_s);
    EXPECT_EQ(editor->banner()->message(), u"Prompt système : 8000 caractères au maximum."_s);
}

TEST_F(PresetsScreenTest, AnUnlistedModelIsShownAndKept) {
    openPresets();
    bool loaded = false;
    // The picker can only tell a listed model from an unlisted one once the catalogue has its
    // models, so this load must end before the editor opens.
    catalog->load(&context, [&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    // A copy: the changes below build a draft and leave the model's own preset alone.
    Preset preset = presets->model().presets().front();
    // Manual routing is needed for the model to matter, since automatic routing hides the picker.
    preset.routingMode = RoutingMode::manual;
    preset.modelId = u"retired-model-9"_s;
    presets->openEditor(PresetDraft::fromPreset(preset));
    PresetEditorSheet* editor = presets->editor();
    EXPECT_TRUE(editor->modelPicker()->currentText().endsWith(u" — indisponible"_s));
    // The suffix is only part of the displayed text. The entry's data is still the bare id, so
    // saving would not alter it.
    EXPECT_EQ(editor->modelPicker()->currentData().toString(), u"retired-model-9"_s);
    // Chooses the last entry, another model. The unlisted entry exists only while it is selected,
    // so it must then be gone from the picker.
    editor->modelPicker()->setCurrentIndex(editor->modelPicker()->count() - 1);
    EXPECT_EQ(editor->modelPicker()->findText(u" — indisponible"_s, Qt::MatchEndsWith), -1);
}

// Without a tool list from the server, a preset restricted to some tools keeps them when saved.
TEST_F(PresetsScreenTest, RestrictedToolsSurviveWithoutServerTools) {
    serveSettings(settingsWithTools(""));
    openPresets();
    PresetEditorSheet* editor = edit(u"preset_code"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->restrictToggle()->isChecked());
    // The restriction is shown but locked: with no tools to tick, switching it off and on again
    // could not restore the stored names.
    EXPECT_FALSE(editor->restrictToggle()->isEnabled());
    EXPECT_TRUE(editor->toolToggles().isEmpty());
    EXPECT_EQ(editor->toolsFooterLabel()->text(),
              u"Aucun outil coché : le modèle n'aura accès à aucun outil."_s);
    editor->nameField()->setText(u"Programmation C++"_s);
    editor->bar()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return !requests("PATCH", "/api/presets/preset_code").empty(); }));
    const QJsonArray names =
        objectOf(onlyBody("PATCH", "/api/presets/preset_code")).value(u"toolNames"_s).toArray();
    // The names come from the stored preset, in their order, because the form has no toggles to
    // rebuild them from.
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0).toString(), u"web_search"_s);
}

TEST_F(PresetsScreenTest, DeletingABuiltInIsRefusedAndTheListReloads) {
    openPresets();
    // The count taken here is what proves the reload, since the refused deletion leaves the list
    // looking the same.
    const size_t before = requests("GET", "/api/presets").size();
    bool done = false;
    // Goes through the model because a built-in row offers no delete button. The result of the
    // search is used directly, so the catalogue must contain a built-in preset.
    presets->model().remove(*std::find_if(presets->model().presets().begin(),
                                          presets->model().presets().end(),
                                          [](const Preset& p) { return p.builtin; }),
                            [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(toastIsError());
    EXPECT_GT(requests("GET", "/api/presets").size(), before);
    EXPECT_TRUE(presets->list()->ids().contains(u"preset_default"_s));

    // The flag is shared by both deletions; left at true, it would end the second wait at once.
    done = false;
    presets->model().remove(*presets->model().presets().begin(),
                            [&] { done = true; }); // preset_code, order 10
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(toastText(), u"Profil supprimé"_s);
    EXPECT_FALSE(presets->list()->ids().contains(u"preset_code"_s));
}

TEST_F(PresetsScreenTest, AFailedFirstLoadFallsBackToTheCatalogue) {
    bool refreshed = false;
    // The catalogue is filled before the failure is scripted. In the other order this refresh
    // would receive the 500 and there would be nothing to fall back on.
    catalog->refreshPresets(&context, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    server.state().script("/api/presets", devserver::Fault::serverError(500, "req_presets"));
    openPresets();
    EXPECT_TRUE(toastIsError());
    // The error is reported by the toast, while the pane still shows the catalogue's four presets
    // instead of its failed state.
    EXPECT_EQ(presets->pane()->display(), LibraryListPane::Display::list);
    EXPECT_EQ(presets->list()->ids().size(), 4);
}

TEST_F(PresetsScreenTest, AFailedLoadWithNothingToShowSaysUnavailable) {
    // Unlike the test above, no catalogue refresh comes first, so the failed load has no presets
    // to put in its place.
    server.state().script("/api/presets", devserver::Fault::serverError(500, "req_presets"), 2);
    openPresets();
    EXPECT_EQ(presets->pane()->display(), LibraryListPane::Display::failed);
}

TEST_F(PresetsScreenTest, OnlyNoticesAboutPresetsReload) {
    openPresets();
    // Lets requests started by the opening finish, so that none of them is counted against the
    // notice.
    settle();
    const size_t before = recording.sentTo("/api/presets").size();
    SyncInvalidation other;
    other.prompts = true;
    other.projects = true;
    presets->syncApplied(other);
    // The absence of a request cannot be waited for as a condition, so the test allows time for
    // one to be sent and then compares the counts.
    settle();
    EXPECT_EQ(recording.sentTo("/api/presets").size(), before);
    SyncInvalidation everything;
    // This flag alone must be enough, with the presets flag left unset.
    everything.everything = true;
    presets->syncApplied(everything);
    EXPECT_TRUE(waitFor([&] { return requests("GET", "/api/presets").size() > before; }));
}

} // namespace
