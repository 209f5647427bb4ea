// The prompts screen against the devserver: listing, search and tags, using a prompt (through the fill
// sheet), the optimistic favourite, deletion, the editor's requests and live sync.
#include "LibraryScreenFixture.h"

#include "cache/SyncInvalidation.h"
#include "chat/PromptFillSheet.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/Tag.h"
#include "library/EditorSheetBar.h"
#include "library/LibraryListPane.h"
#include "library/PromptEditorSheet.h"
#include "library/PromptRow.h"
#include "library/TagChip.h"
#include "library/ValidationBanner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Its helpers act on the opened prompts screen, so openPrompts comes first. Tests ask for a row
// again after each filter or reorder instead of keeping the old pointer.
class PromptsScreenTest : public LibraryScreenFixture {
protected:
    // An unknown id gives null, as does a card that is missing or of another type; most callers
    // use the result directly and so need an id that is currently listed.
    PromptRow* row(const QString& id) {
        const qsizetype index = prompts->list()->ids().indexOf(id);
        if (index < 0) {
            return nullptr;
        }
        // Brings the row into view first, so a card can be reached wherever it stands in the list.
        prompts->list()->ensureVisible(index);
        return qobject_cast<PromptRow*>(prompts->list()->card(index));
    }
    QStringList chipTexts() {
        QStringList texts;
        for (TagChip* chip : prompts->tagChips()) {
            // A selected chip is marked with a star, as in "Tous*", so one list comparison covers
            // the texts, their order and the selection.
            texts.append(chip->label() + (chip->isSelected() ? u"*"_s : QString()));
        }
        return texts;
    }
    std::string onlyPatchBody(const std::string& path) {
        const auto patches = requests("PATCH", path);
        // With none or several patches the result is a text such as "<2 patches>", which matches
        // no expected body and shows the count in the failure.
        return patches.size() == 1 ? patches.front().body
                                   : "<" + std::to_string(patches.size()) + " patches>";
    }
};

TEST_F(PromptsScreenTest, ListsFavouritesFirstWithTheTagBar) {
    openPrompts();
    EXPECT_EQ(prompts->pane()->display(), LibraryListPane::Display::list);
    EXPECT_EQ(rowIds(prompts->list()),
              (QStringList{u"prompt_resume"_s, u"prompt_traduire"_s, u"prompt_revue"_s}));
    // The order counts: "écriture" comes after "traduction", as it does by code point and not as
    // in a French dictionary.
    EXPECT_EQ(chipTexts(), (QStringList{u"Tous*"_s, u"#résumé"_s, u"#traduction"_s, u"#écriture"_s}));
    EXPECT_EQ(prompts->list()->objectName(), u"prompts-list"_s);
}

TEST_F(PromptsScreenTest, SearchAndTagNarrowTheListAndNothingFoundSaysSo) {
    openPrompts();
    prompts->searchField()->setText(u"TRADUIS"_s);
    // Read straight after the text is set, without a wait: filtering is local and synchronous.
    EXPECT_EQ(rowIds(prompts->list()), QStringList{u"prompt_traduire"_s});
    EXPECT_TRUE(prompts->clearSearchButton()->isVisibleTo(prompts.get()));
    prompts->clearSearchButton()->click();
    EXPECT_TRUE(prompts->searchField()->text().isEmpty());

    // A tag chip of a row selects; the selected chip of the bar clears.
    row(u"prompt_resume"_s)->tagChips().at(1)->click();
    // The row's tags are "écriture" then "résumé", so index 1 is the second one. The model stores
    // it without the "#" the chips display.
    EXPECT_EQ(prompts->model().tag(), u"résumé"_s);
    EXPECT_EQ(rowIds(prompts->list()), QStringList{u"prompt_resume"_s});
    EXPECT_TRUE(row(u"prompt_resume"_s)->tagChips().at(1)->isSelected());
    EXPECT_FALSE(row(u"prompt_resume"_s)->tagChips().at(0)->isSelected());

    prompts->searchField()->setText(u"introuvable"_s);
    // The tag is still set here, so the empty result comes from both filters together. The tag bar
    // must stay visible, or there would be no chip left to clear the tag with.
    EXPECT_TRUE(prompts->noResults()->isVisibleTo(prompts.get()));
    EXPECT_TRUE(prompts->tagBar()->isVisibleTo(prompts.get()));
    prompts->tagChips().at(1)->click(); // "#résumé", selected: clears
    EXPECT_EQ(prompts->model().tag(), std::nullopt);
}

// The main road: a prompt created in the editor, then used through the fill sheet.
TEST_F(PromptsScreenTest, CreateThenUseAPromptWithAVariable) {
    openPrompts();
    prompts->createButton()->click();
    PromptEditorSheet* editor = prompts->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sectionHeader()->text(), u"Nouveau prompt"_s);
    EXPECT_FALSE(editor->bar()->primaryButton()->isEnabled());
    editor->titleField()->setText(u"Météo"_s);
    // Both entries are the same tag once the "#" is dropped and case is ignored, so the body below
    // must hold a single one.
    editor->tagsField()->setText(u"voyage, #Voyage"_s);
    editor->bodyEditor()->setPlainText(u"Quel temps à {{ville}} ?"_s);
    // The count covers the text as typed, braces included: 13 characters up to the placeholder, 9
    // for it, and 2 for the space and question mark, which gives 24.
    EXPECT_EQ(editor->statusLine()->text(), u"24 / 50000 caractères · Variables : ville"_s);
    ASSERT_TRUE(editor->bar()->primaryButton()->isEnabled());
    editor->bar()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Prompt créé"_s; }));
    EXPECT_EQ(prompts->editor(), nullptr) << "the sheet closes after the save";
    const auto created = requests("POST", "/api/prompts");
    // Fatal because the next line reads the first request, which must exist.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(objectOf(created.front().body).value(u"tags"_s).toArray().size(), 1) << created.front().body;
    // The three prompts of the default list plus the new one, once the reload after the save has
    // finished.
    ASSERT_TRUE(waitFor([&] { return prompts->list()->ids().size() == 4; }));

    // A copy of the list, so the iterator found in it stays valid while using the prompt changes
    // the model.
    const auto stored = prompts->model().prompts();
    const auto created_ =
        std::find_if(stored.begin(), stored.end(), [](const Prompt& p) { return p.title == u"Météo"_s; });
    ASSERT_NE(created_, stored.end());
    // The body contains a placeholder, so the button opens the fill sheet instead of inserting the
    // text.
    row(created_->id)->useButton()->click();
    PromptFillSheet* fill = prompts->fillSheet();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->fields().size(), 1);
    fill->fields().front()->setPlainText(u"Paris"_s);
    fill->insertAndClose();
    EXPECT_EQ(used, QStringList{u"Quel temps à Paris ?"_s});
    // No wait comes before this check: the model raises its count first and tells the server
    // afterwards.
    EXPECT_EQ(prompts->model().prompt(created_->id)->useCount, 1) << "counted at once";
    const std::string path = "/api/prompts/" + created_->id.toStdString();
    ASSERT_TRUE(waitFor([&] { return !requests("PATCH", path).empty(); }));
    // The body only says that the prompt was used; the new count is not sent.
    EXPECT_EQ(onlyPatchBody(path), R"({"used":true})");
}

TEST_F(PromptsScreenTest, APromptWithoutVariablesIsUsedAsWritten) {
    area().servePrompts("variants/prompts-composer.json");
    openPrompts();
    // The two ends come from separate calls, which works only if both refer to the same container
    // and not to temporary copies.
    const auto plain = std::find_if(prompts->model().prompts().begin(), prompts->model().prompts().end(),
                                    [](const Prompt& p) { return !PromptsModel::needsFilling(p); });
    ASSERT_NE(plain, prompts->model().prompts().end());
    // Copied before use, so its count stays at the old value and can be compared with the raised
    // one below.
    const Prompt target = *plain;
    prompts->useOrFill(target);
    EXPECT_EQ(prompts->fillSheet(), nullptr);
    EXPECT_EQ(used, QStringList{target.body});
    EXPECT_EQ(prompts->model().prompt(target.id)->useCount, target.useCount + 1);

    // Copying puts the text as written, placeholders included, on the clipboard.
    const Prompt withVariables = *prompts->model().prompt(u"prompt_resume"_s);
    prompts->model().copy(withVariables);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), withVariables.body);
    EXPECT_EQ(toastText(), u"Prompt copié"_s);
}

TEST_F(PromptsScreenTest, ARefusedFavouriteGoesBackWithAToast) {
    openPrompts();
    // The refusal is held back for 200 ms, which leaves time to look at the optimistic state
    // before it is undone.
    server.state().script("/api/prompts/prompt_revue",
                          devserver::Fault::serverError(500, "req_fav").after(200));
    row(u"prompt_revue"_s)->iconButtons().front()->click();
    EXPECT_TRUE(prompts->model().prompt(u"prompt_revue"_s)->favorite);
    // The new favourite goes up from index 2 to 1, behind the existing favourite and ahead of the
    // prompt that is not one.
    EXPECT_EQ(rowIds(prompts->list()).indexOf(u"prompt_revue"_s), 1) << "moves at once";
    EXPECT_EQ(row(u"prompt_revue"_s)->iconButtons().front()->label(), u"Retirer des favoris"_s);
    // Waits for the model to take the change back; the toast and the old position are checked only
    // after that.
    ASSERT_TRUE(waitFor([&] { return !prompts->model().prompt(u"prompt_revue"_s)->favorite; }));
    EXPECT_TRUE(toastIsError());
    EXPECT_EQ(rowIds(prompts->list()).indexOf(u"prompt_revue"_s), 2);
    // Exactly one patch: undoing the change is local and sends nothing to the server.
    EXPECT_EQ(onlyPatchBody("/api/prompts/prompt_revue"), R"({"favorite":true})");

    // Accepted, it stays.
    row(u"prompt_traduire"_s)->iconButtons().front()->click();
    ASSERT_TRUE(waitFor([&] { return !requests("PATCH", "/api/prompts/prompt_traduire").empty(); }));
    // The optimistic value is already true, so the test allows time for a late rollback before it
    // trusts the result.
    settle();
    EXPECT_TRUE(prompts->model().prompt(u"prompt_traduire"_s)->favorite);
}

TEST_F(PromptsScreenTest, DeletingTheLastCarrierOfTheTagClearsTheFilter) {
    openPrompts();
    prompts->model().setTag(u"traduction"_s);
    bool done = false;
    // Done through the model with the filter on, so the prompt removed is the only one the list is
    // showing.
    prompts->model().remove(*prompts->model().prompt(u"prompt_traduire"_s), [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(toastText(), u"Prompt supprimé"_s);
    // With its last carrier gone the tag has no chip left. Keeping the filter would leave an empty
    // list, so it is dropped and the other two prompts come back.
    EXPECT_EQ(prompts->model().tag(), std::nullopt);
    EXPECT_EQ(rowIds(prompts->list()), (QStringList{u"prompt_resume"_s, u"prompt_revue"_s}));
    EXPECT_FALSE(chipTexts().contains(u"#traduction"_s));
}

TEST_F(PromptsScreenTest, FailedLoads) {
    server.state().script("/api/prompts", devserver::Fault::serverError(500, "req_list"));
    openPrompts();
    EXPECT_EQ(prompts->pane()->display(), LibraryListPane::Display::failed);
    EXPECT_TRUE(toastIsError());

    bool done = false;
    // The scripted failure was used up by the opening, so this load succeeds and the pane leaves
    // its failed state.
    prompts->model().load([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(prompts->pane()->display(), LibraryListPane::Display::list);

    // A failure with a list shown keeps it.
    server.state().script("/api/prompts", devserver::Fault::serverError(500, "req_again"));
    // Reset, or the next wait would end before the load had run.
    done = false;
    prompts->model().load([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(prompts->pane()->display(), LibraryListPane::Display::list);
    // The flag stands for a failure with nothing to show, so it stays false when a reload fails
    // behind a visible list.
    EXPECT_FALSE(prompts->model().failed());
}

TEST_F(PromptsScreenTest, OnlyNoticesAboutPromptsReload) {
    openPrompts();
    const size_t before = recording.sentTo("/api/prompts").size();
    SyncInvalidation projects;
    projects.projects = true;
    prompts->syncApplied(projects);
    // A request that must not happen can only be ruled out by giving it time to appear.
    settle();
    EXPECT_EQ(recording.sentTo("/api/prompts").size(), before);
    // The plus sign turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list needs a single one.
    for (auto mark : {+[](SyncInvalidation& i) { i.prompts = true; },
                      +[](SyncInvalidation& i) { i.everything = true; }}) {
        SyncInvalidation notice;
        mark(notice);
        // Counted anew in each round, so that each notice must cause one more request by itself.
        const size_t asked = requests("GET", "/api/prompts").size();
        prompts->syncApplied(notice);
        EXPECT_TRUE(waitFor([&] { return requests("GET", "/api/prompts").size() == asked + 1; }));
    }
}

TEST_F(PromptsScreenTest, EditingSendsExactlyTheFourMembers) {
    openPrompts();
    // Index 2 is the edit button of the row; index 0 is the favourite one.
    row(u"prompt_resume"_s)->iconButtons().at(2)->click();
    PromptEditorSheet* editor = prompts->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sectionHeader()->text(), u"Modifier le prompt"_s);
    EXPECT_EQ(editor->tagsField()->text(), u"écriture, résumé"_s);
    EXPECT_EQ(editor->bar()->primaryButton()->text(), u"Enregistrer"_s);
    // The spaces must be trimmed before sending, and the model must show the trimmed title after
    // the reload.
    editor->titleField()->setText(u"  Résumer  "_s);
    editor->bar()->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Prompt enregistré"_s; }));
    const std::string body = onlyPatchBody("/api/prompts/prompt_resume");
    // The other three members go along even though only the title was edited.
    EXPECT_EQ(keysOf(body), (QStringList{u"body"_s, u"favorite"_s, u"tags"_s, u"title"_s}));
    EXPECT_EQ(objectOf(body).value(u"title"_s).toString(), u"Résumer"_s);
    ASSERT_TRUE(waitFor([&] { return prompts->model().prompt(u"prompt_resume"_s)->title == u"Résumer"_s; }));
}

TEST_F(PromptsScreenTest, AFailedSaveKeepsTheSheetOpenAsTyped) {
    openPrompts();
    prompts->createButton()->click();
    PromptEditorSheet* editor = prompts->editor();
    editor->titleField()->setText(u"T"_s);
    editor->bodyEditor()->setPlainText(u"B"_s);
    // Thirteen different tags, one more than allowed. The title and body are valid, so the tags
    // alone block the save.
    editor->tagsField()->setText(u"a,b,c,d,e,f,g,h,i,j,k,l,m"_s);
    EXPECT_EQ(editor->banner()->message(), u"12 étiquettes au maximum."_s);
    EXPECT_FALSE(editor->bar()->primaryButton()->isEnabled());
    editor->tagsField()->setText(u"a"_s);
    // Scripted after the screen has loaded: the list and the creation use the same path, and an
    // earlier script would have hit the listing.
    server.state().script("/api/prompts", devserver::Fault::serverError(500, "req_save"));
    editor->bar()->primaryButton()->click();
    // The sheet is busy from the click until the answer, which makes the end of that state the
    // signal to wait for.
    EXPECT_TRUE(editor->busy());
    ASSERT_TRUE(waitFor([&] { return !editor->busy(); }));
    EXPECT_TRUE(toastIsError());
    // The same object and not a new sheet, so what was typed is still in its fields and the save
    // can be tried again.
    EXPECT_EQ(prompts->editor(), editor);
    EXPECT_EQ(editor->titleField()->text(), u"T"_s);
    EXPECT_TRUE(editor->bar()->primaryButton()->isEnabled());
}

// Closing the sheet does not take a save back: the list still reloads and the toast still shows.
TEST_F(PromptsScreenTest, CancellingDuringASaveStillReloadsAndToasts) {
    openPrompts();
    prompts->createButton()->click();
    // A guarded pointer turns null when the sheet is destroyed, so the wait below can watch for
    // that without touching a deleted object.
    QPointer<PromptEditorSheet> editor = prompts->editor();
    editor->titleField()->setText(u"Tard"_s);
    editor->bodyEditor()->setPlainText(u"Corps"_s);
    // The delay of 300 ms keeps the save under way while the sheet is cancelled.
    server.state().script("/api/prompts", devserver::Fault::delay(300));
    editor->bar()->primaryButton()->click();
    editor->bar()->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return editor.isNull(); }));
    // The answer arrives after the sheet is gone, so what handles it must not depend on the sheet
    // still existing.
    ASSERT_TRUE(waitFor([&] { return toastText() == u"Prompt créé"_s; }));
    EXPECT_EQ(prompts->model().prompts().size(), 4);
}

TEST(PromptRowTest, VariablesFavouriteAndMenu) {
    Prompt prompt;
    prompt.id = u"p"_s;
    prompt.title = u"Huit"_s;
    prompt.favorite = true;
    // Two tags that differ only in case, to show that selection compares them exactly: of the two,
    // only the lower-case one is selected.
    prompt.tags = {u"Travail"_s, u"travail"_s};
    for (int index = 1; index <= 8; ++index) {
        // Adds a new name and repeats v1 each time, so v1 occurs nine times in the body and must
        // still be listed once.
        prompt.body += u"{{v%1}} {{v1}} "_s.arg(index);
    }
    QStringList tagged;
    PromptRow row(prompt, u"travail"_s, {.onTag = [&](const QString& tag) { tagged.append(tag); }});
    ASSERT_NE(row.variablesLine(), nullptr);
    EXPECT_EQ(row.variablesLine()->accessibleName(), u"Variables : v1, v2, v3, v4, v5, v6, v7, v8"_s);
    // Only six tags are drawn for eight names; the accessible name above is where all eight can be
    // read.
    EXPECT_EQ(row.variablesLine()->findChildren<Tag*>().size(), 6);
    EXPECT_FALSE(row.tagChips().at(0)->isSelected());
    EXPECT_TRUE(row.tagChips().at(1)->isSelected());
    row.tagChips().at(1)->click();
    EXPECT_EQ(tagged, QStringList{u"travail"_s});
    // The click only reports the tag through the callback. The chip does not toggle itself, so it
    // keeps the selection it was built with.
    EXPECT_TRUE(row.tagChips().at(1)->isSelected()) << "the host decides";
    EXPECT_EQ(row.iconButtons().front()->systemImage(), u"star.slash"_s);
    EXPECT_NE(row.findChild<QWidget*>(u"prompt-favorite-mark"_s), nullptr);
    // Made without a parent, so the test owns the menu and has to delete it.
    std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
    QStringList entries;
    for (QAction* action : menu->actions()) {
        // Separators have no useful text, so they are written as a dash and their place is
        // compared along with the entries.
        entries.append(action->isSeparator() ? u"—"_s : action->text());
    }
    EXPECT_EQ(entries, (QStringList{u"Utiliser"_s, u"Copier"_s, u"Retirer des favoris"_s, u"Modifier…"_s,
                                    u"—"_s, u"Supprimer…"_s}));

    prompt.favorite = false;
    prompt.body = u"Sans variable"_s;
    // Built without a selected tag and without callbacks. The tags are the same as before, yet the
    // chip that was selected in the first row is not selected here.
    PromptRow plain(prompt, std::nullopt, {});
    EXPECT_EQ(plain.variablesLine(), nullptr);
    EXPECT_EQ(plain.iconButtons().front()->label(), u"Ajouter aux favoris"_s);
    EXPECT_EQ(plain.findChild<QWidget*>(u"prompt-favorite-mark"_s), nullptr);
    EXPECT_FALSE(plain.tagChips().at(1)->isSelected());
}

} // namespace
