// The "Assistant" tab on real widgets against the devserver: what it loads, unsaved edits, the
// follow-up switch, saves that are slow or refused (the editor never loses the owner's text), live
// sync reloads, the signed-out tab, an instruction changed through another session, and the gallery.
#include "AccountSettingsFixture.h"

#include "areas/SettingsArea.h"
#include "design/ActivityIndicator.h"
#include "design/FigureLabel.h"
#include "design/SwitchButton.h"
#include "services/SyncCoordinator.h"
#include "settings/AssistantSettings.h"
#include "settings/AssistantSettingsModel.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Drives the tab through its own widgets, then compares what the widgets and model hold, what the
// client sent and what the devserver stored. Tests that need stored values sign in before the tab
// is built, because a signed-out tab asks for nothing and never becomes loaded. Most then type
// onto the seeded text "Tutoie-moi.", so an edit is the difference between the editor and the
// model's saved text. Sync notices are emitted straight from the coordinator, except in the
// end-to-end test, where the live stream has to be running before the change is made.
class AssistantSettingsTest : public AccountSettingsFixture {
protected:
    // The fixture owns the shown tab, so opening another one deletes the previous tab and leaves
    // earlier references dangling. The wait uses EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    AssistantSettings& openAssistant() {
        auto& tab = show(new AssistantSettings(*environment));
        EXPECT_TRUE(waitFor([&] { return tab.model().loaded(); }));
        return tab;
    }
    // The caret is moved first so that the keys append wherever it stood. Real key events are
    // sent, so the editor handles them as it does the owner's typing.
    static void typeAtEnd(AssistantSettings& tab, const QString& text) {
        tab.editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(tab.editor(), text);
    }
    // Reads the bodies that reached the server, in contrast to sent(), which counts on the
    // client's side. signInQuickly clears that log, so only the test's own writes remain. Callers
    // compare whole strings, so the order of the JSON keys matters too.
    std::vector<std::string> patches() {
        std::vector<std::string> bodies;
        for (const auto& request : server.state().requestsTo("/api/settings", "PATCH")) {
            bodies.push_back(request.body);
        }
        return bodies;
    }
    // Skips both the stream and the debounce. Without `settings` the notice names the providers
    // instead, so it still announces a change; `everything` is independent of the two.
    static void notify(AppEnvironment& environment, bool settings, bool everything = false) {
        SyncInvalidation invalidation;
        invalidation.settings = settings;
        invalidation.providers = !settings;
        invalidation.everything = everything;
        emit environment.sync().syncApplied(invalidation);
    }
};

TEST_F(AssistantSettingsTest, LoadsTheStoredValuesWithDefaultsForWhatIsMissingOrMistyped) {
    signInQuickly();
    struct Row {
        const char* name;
        const char* assistant;    // stored under "assistant"; null: the seed
        const char* instructions; // stored under "instructions"; null: the seed
        bool followUps;
        QString text;
        bool enabled;
    };
    // The fallbacks differ by field: follow-ups default to on, the instructions to empty and off.
    // A member of the wrong type counts as missing, so the string "non" leaves follow-ups on and
    // the number 42 gives an empty text.
    const Row rows[] = {
        {"the seed", nullptr, nullptr, true, u"Tutoie-moi."_s, true},
        {"no entries", "null", "null", true, QString(), false},
        {"mistyped members", R"({"followUps":"non"})", R"({"text":42,"enabled":"oui"})", true, QString(),
         false},
        {"switches off", R"({"followUps":false})", R"({"text":"Réponds en français.","enabled":false})",
         false, u"Réponds en français."_s, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the seed back, so a row that stores nothing does not see the previous row's values.
        server.settings().reset();
        // Only `assistant` is tested for null, so a row must give both values or neither.
        if (row.assistant != nullptr) {
            ASSERT_TRUE(server.settings().put("assistant", row.assistant));
            ASSERT_TRUE(server.settings().put("instructions", row.instructions));
        }
        // Kept unshown while its initial state is checked; show() then takes ownership. The checks
        // in between are EXPECTs, since a fatal one would return before anything owned the widget.
        auto* tab = new AssistantSettings(*environment);
        // Nothing can be changed before the first load.
        EXPECT_FALSE(tab->followUpsSwitch()->isEnabled());
        EXPECT_FALSE(tab->editor()->isEnabled());
        EXPECT_FALSE(tab->saveButton()->isEnabled());
        show(tab);
        ASSERT_TRUE(waitFor([&] { return tab->model().loaded(); }));
        EXPECT_TRUE(tab->followUpsSwitch()->isEnabled());
        EXPECT_TRUE(tab->editor()->isEnabled());
        EXPECT_EQ(tab->followUpsSwitch()->isChecked(), row.followUps);
        EXPECT_EQ(tab->editor()->toPlainText(), row.text);
        EXPECT_EQ(tab->instructionsSwitch()->isChecked(), row.enabled);
        EXPECT_FALSE(tab->revertButton()->isEnabled());
        EXPECT_FALSE(tab->saveButton()->isEnabled());
        // This only proves that the label follows the loaded text, as both sides use countText;
        // the literal counts below check the counting itself.
        EXPECT_EQ(tab->countLabel()->text(), AssistantSettings::countText(row.text));
    }
    // The count is of user-perceived characters: an accented letter written with its combining mark
    // and a family emoji are one each.
    EXPECT_EQ(AssistantSettings::countText(u"e\u0301t\u00E9 \U0001F468\u200D\U0001F469\u200D\U0001F467"_s),
              u"5 caractères"_s);
    EXPECT_EQ(AssistantSettings::countText(QString()), u"0 caractères"_s);
}

TEST_F(AssistantSettingsTest, EditsStayUnsavedUntilTheyMatchAgainAndRevertingSendsNothing) {
    signInQuickly();
    auto& tab = openAssistant();
    typeAtEnd(tab, u" Sois bref."_s);
    // "Tutoie-moi." and " Sois bref." have 11 characters each, hence 22 here and the 11 backspaces
    // below.
    EXPECT_EQ(tab.countLabel()->text(), u"22 caractères"_s);
    EXPECT_TRUE(tab.revertButton()->isEnabled());
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    // Typing the saved text back exactly is no edit.
    for (int index = 0; index < 11; ++index) {
        QTest::keyClick(tab.editor(), Qt::Key_Backspace);
    }
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi."_s);
    EXPECT_FALSE(tab.revertButton()->isEnabled());
    EXPECT_FALSE(tab.saveButton()->isEnabled());

    // The instructions' switch alone is an edit too.
    tab.instructionsSwitch()->click();
    // The text matches the saved one at this point, so only the switch can make the model dirty.
    EXPECT_TRUE(tab.model().isDirty());
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    // With the switch already flipped, this makes the revert undo two kinds of edit at once.
    typeAtEnd(tab, u" Merci."_s);
    tab.revertButton()->click();
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi."_s);
    EXPECT_TRUE(tab.instructionsSwitch()->isChecked());
    EXPECT_FALSE(tab.model().isDirty());
    runQueued();
    EXPECT_EQ(sent("PATCH", "/api/settings"), 0);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(AssistantSettingsTest, TheFollowUpSwitchSavesAtOnceAndLeavesTheInstructionsAlone) {
    signInQuickly();
    auto& tab = openAssistant();
    typeAtEnd(tab, u" Sois bref."_s);
    tab.followUpsSwitch()->click();
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"Réglage enregistré"_s});
    // One request with the "assistant" key alone: the unsaved instructions must not travel with
    // the switch.
    EXPECT_EQ(patches(), (std::vector<std::string>{R"({"key":"assistant","value":{"followUps":false}})"}));
    EXPECT_EQ(server.settings().stored("assistant"), R"({"followUps":false})");
    EXPECT_FALSE(tab.followUpsSwitch()->isChecked());
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi. Sois bref."_s);
    EXPECT_TRUE(tab.model().isDirty());
}

TEST_F(AssistantSettingsTest, TextTypedDuringASlowSaveStaysUnsavedAndSurvivesTheNextSyncNotice) {
    signInQuickly();
    auto& tab = openAssistant();
    // The delay keeps the save pending long enough for the second piece of typing to fall inside
    // it.
    server.settings().setWriteDelay("instructions", std::chrono::milliseconds(600));
    typeAtEnd(tab, u" Sois bref."_s);
    tab.saveButton()->click();
    // Checked without a wait: the click itself must put the model into its saving state, or a
    // second press could send the same text twice.
    EXPECT_TRUE(tab.model().saving());
    // isVisibleTo asks whether the indicator would show along with the tab, so the answer does not
    // depend on the window really being on screen.
    EXPECT_TRUE(tab.progress()->isVisibleTo(&tab));
    EXPECT_FALSE(tab.saveButton()->isEnabled());
    typeAtEnd(tab, u" Et net."_s); // while the server holds the save back

    ASSERT_TRUE(waitFor([&] { return !tab.model().saving(); }));
    EXPECT_EQ(toasts, QStringList{u"Réglage enregistré"_s});
    // What was sent is what the editor held when "Enregistrer" was pressed; only that counts as saved.
    EXPECT_EQ(patches(),
              (std::vector<std::string>{
                  R"({"key":"instructions","value":{"enabled":true,"text":"Tutoie-moi. Sois bref."}})"}));
    EXPECT_EQ(tab.model().savedText(), u"Tutoie-moi. Sois bref."_s);
    EXPECT_TRUE(tab.model().isDirty());
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    EXPECT_FALSE(tab.progress()->isVisibleTo(&tab));

    // Counted after the save has finished, so that only a load caused by the notice could raise
    // it. Such a load could overwrite " Et net.", which exists nowhere but in the editor.
    const int loads = sent("GET", "/api/settings");
    notify(*environment, true);
    runQueued();
    EXPECT_EQ(sent("GET", "/api/settings"), loads);
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi. Sois bref. Et net."_s);
}

TEST_F(AssistantSettingsTest, AFailedSavePutsBackOnlyTheFailedFieldAndTheEditorKeepsItsText) {
    signInQuickly();
    struct Row {
        const char* name;
        const char* refusedKey;
        bool flipFollowUps; // else "Enregistrer"
    };
    const Row rows[] = {
        {"instructions refused", "instructions", false},
        {"follow-ups refused with unsaved instructions", "assistant", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.settings().reset();
        // The message given here is the one the toast must show word for word.
        server.settings().refuse(row.refusedKey, {500, "Réglage refusé par le serveur.", "internal"});
        // The fixture gathers toasts for the whole test, while each row expects exactly one.
        toasts.clear();
        errorToasts.clear();
        auto& tab = openAssistant();
        typeAtEnd(tab, u" Sois bref."_s);
        if (row.flipFollowUps) {
            tab.followUpsSwitch()->click();
            EXPECT_FALSE(tab.followUpsSwitch()->isChecked()); // shown at once
        } else {
            tab.saveButton()->click();
        }
        // Relies on saving() being true once the click returns, for the follow-up switch as for
        // the button; otherwise the wait would end before the refusal arrived.
        ASSERT_TRUE(waitFor([&] { return !tab.model().saving(); }));
        EXPECT_EQ(toasts, QStringList{u"Réglage refusé par le serveur."_s});
        EXPECT_EQ(errorToasts, QList<bool>{true});
        EXPECT_TRUE(tab.followUpsSwitch()->isChecked()); // as stored
        EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi. Sois bref."_s);
        // The saved text moves only when the server accepts it. Had it moved on sending, the
        // editor would look clean and the owner could not press save again.
        EXPECT_EQ(tab.model().savedText(), u"Tutoie-moi."_s);
        EXPECT_TRUE(tab.model().isDirty());
        EXPECT_TRUE(tab.saveButton()->isEnabled());
    }
}

TEST_F(AssistantSettingsTest, ReloadsOnSettingsChangesOnlyWhileTheEditorHoldsNoEdit) {
    signInQuickly();
    auto& tab = openAssistant();
    // Changed elsewhere meanwhile.
    ASSERT_TRUE(server.settings().put("instructions", R"({"text":"Réponds en anglais.","enabled":false})"));
    // Both values now differ from what the tab loaded, so a reload of either field would be
    // noticeable.
    ASSERT_TRUE(server.settings().put("assistant", R"({"followUps":false})"));
    typeAtEnd(tab, u" Sois bref."_s);
    int loads = sent("GET", "/api/settings");
    notify(*environment, true);
    runQueued();
    EXPECT_EQ(sent("GET", "/api/settings"), loads);
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi. Sois bref."_s);

    // Shown again, the tab reads the server but leaves the owner's edit in the editor.
    tab.hide();
    tab.show();
    // Waits on the saved text because the editor is expected not to change, and so cannot tell
    // when the answer has arrived.
    ASSERT_TRUE(waitFor([&] { return tab.model().savedText() == u"Réponds en anglais."_s; }));
    EXPECT_EQ(tab.editor()->toPlainText(), u"Tutoie-moi. Sois bref."_s);
    // The follow-up switch holds no unsaved edit, so it takes the server's value even while the
    // instructions are dirty.
    EXPECT_FALSE(tab.followUpsSwitch()->isChecked());
    EXPECT_TRUE(tab.model().isDirty());

    // Clean again: a notice of another kind is ignored, a settings change reloads every field.
    tab.revertButton()->click();
    ASSERT_TRUE(server.settings().put("instructions", R"({"text":"Réponds en espagnol.","enabled":true})"));
    loads = sent("GET", "/api/settings");
    notify(*environment, false);
    runQueued();
    EXPECT_EQ(sent("GET", "/api/settings"), loads);
    // `settings` is still false here; `everything` alone has to be enough for a reload.
    notify(*environment, false, true);
    ASSERT_TRUE(waitFor([&] { return tab.editor()->toPlainText() == u"Réponds en espagnol."_s; }));
    EXPECT_TRUE(tab.instructionsSwitch()->isChecked());
    EXPECT_FALSE(tab.model().isDirty());
    // Loading, reverting and reloading must not write anything back to the server.
    EXPECT_TRUE(patches().empty());
}

TEST_F(AssistantSettingsTest, SignedOutTheTabSendsNothing) {
    auto& tab = show(new AssistantSettings(*environment));
    // The broadest notice the helper can build: if this one causes no request, the missing session
    // is what holds the tab back.
    notify(*environment, true, true);
    runQueued();
    EXPECT_FALSE(tab.model().loaded());
    // Looks at all recorded exchanges, not just those to the settings path.
    EXPECT_TRUE(recording.exchanges().empty());
}

// End to end: instructions saved here, then changed through another session, reach the tab through
// the live event stream.
TEST_F(AssistantSettingsTest, InstructionsChangedThroughAnotherSessionReachTheTab) {
    signInQuickly();
    environment->sync().start();
    // The change below reaches the tab as an event, so the stream has to be live before it is
    // made.
    ASSERT_TRUE(waitFor([&] { return environment->sync().state() == SyncCoordinator::State::live; }));
    auto& tab = openAssistant();
    typeAtEnd(tab, u" Sois bref."_s);
    tab.saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return toasts == QStringList{u"Réglage enregistré"_s}; }));
    // A dirty editor would hold back the reload this test waits for, so the save must have left it
    // clean.
    EXPECT_FALSE(tab.model().isDirty());
    EXPECT_EQ(server.settings().stored("instructions"),
              R"({"enabled":true,"text":"Tutoie-moi. Sois bref."})");

    signIn(); // the fixture's own client: another session
    ASSERT_TRUE(
        send({HTTPMethod::Patch,
              u"/api/settings"_s,
              {},
              JSONValue::parse(R"({"key":"instructions","value":{"text":"Vouvoie-moi.","enabled":true}})")})
            .ok());
    // The stream brings the change; the debounce runs out on the test's clock.
    ASSERT_TRUE(waitFor([&] {
        // The moment the event arrives is unknown, so the clock moves on at each poll. A single
        // advance could come before the debounce had started, and the manual clock would then
        // never end it.
        clock.advance(SyncCoordinator::syncDebounce);
        return tab.editor()->toPlainText() == u"Vouvoie-moi."_s;
    }));
    EXPECT_FALSE(tab.model().isDirty());
    EXPECT_EQ(tab.countLabel()->text(), u"12 caractères"_s);
}

TEST_F(AssistantSettingsTest, Gallery) {
    signInQuickly();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Set before the tab is built, so that its widgets are created under the scheme being
        // drawn.
        useScheme(scheme);
        auto& tab = openAssistant();
        tab.editor()->moveCursor(QTextCursor::End);
        tab.editor()->insertPlainText(
            u"\nRéponds en phrases courtes, sans listes à puces sauf si je les demande."_s);
        tab.resize(720, 640);
        QTest::qWait(400); // the switches settle
        // Also checks the layout, and adds the scheme to the file name, giving
        // settings-assistant-light.png and settings-assistant-dark.png.
        saveShot(tab, u"settings-assistant"_s);
    }
    // Tokens and palette belong to the whole process, so the dark scheme would otherwise carry
    // over into later tests.
    useScheme(ColorScheme::light);
}

} // namespace
} // namespace parlane::test
