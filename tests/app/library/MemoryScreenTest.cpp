// The memories screen on real widgets against the devserver, its waits in virtual time: the counts,
// sections and filter, the search's pause, failed loads and their toasts, sync notices, the actions
// with their wire bodies and toasts, the editor's saves and the export.
#include "LibraryFixture.h"

#include "areas/MemoriesArea.h"
#include "cache/SyncInvalidation.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "library/EditorSheetBar.h"
#include "library/KeyedLoad.h"
#include "library/LazyCardList.h"
#include "library/MemoryEditorSheet.h"
#include "library/MemoryRow.h"
#include "library/MemoryScreen.h"
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

using namespace parlane;
using namespace parlane::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Fixed so that dated texts do not depend on the day the test runs. At 04:00 UTC a zone more than
// four hours behind UTC still reads 16 December, so the export name expected below, 2026-12-17, is
// the UTC date.
const QDateTime memoryTestNow(QDate(2026, 12, 17), QTime(4, 0), Qt::UTC);

// The accessors below reach through the fixture's current screen, so a test calls open() or show()
// before any of them. Loads are driven by the virtual clock, while requests to the devserver are
// awaited by polling.
class MemoryScreenTest : public LibraryFixture {
protected:
    // Returns only once the first load has ended, well or badly. A test that has to look at the
    // screen during that load calls show() itself instead.
    MemoryScreen& open(QSize size = {980, 720}) {
        MemoryScreen& shown = show(new MemoryScreen({environment->api(), environment->toasts(), clock,
                                                     [] { return memoryTestNow; }}),
                                   size);
        waitUntilIdle();
        return shown;
    }
    // The cast is unchecked. It holds because each show() in these tests is given a MemoryScreen;
    // another kind of widget here would be undefined behaviour.
    MemoryScreen& memoryScreen() { return static_cast<MemoryScreen&>(*screen); }
    MemoryViewModel& model() { return memoryScreen().model(); }
    devserver::MemoriesArea& area() { return server.memories(); }
    // Tests read reloads off this count: one after open(), then one more for each listing actually
    // sent.
    int listings() { return requests("GET", "/api/memories"); }
    // A failed ASSERT leaves only this helper, not the test that called it, so a load that never
    // ends is reported and the test then runs on.
    void waitUntilIdle() {
        ASSERT_TRUE(waitFor([&] { return !model().keyedLoad().isLoading(); }));
    }
    // Moves the virtual clock, which releases a load whose pause has run out, then waits for that
    // load to end. A pause still running does not hold it back: after 219 ms of a 220 ms pause it
    // returns with nothing sent.
    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        waitUntilIdle();
    }
    QStringList segments() {
        QStringList texts;
        for (int index = 0; index < memoryScreen().filterControl()->count(); ++index) {
            texts.append(memoryScreen().filterControl()->segment(index)->accessibleName());
        }
        return texts;
    }
    // Reads the model afresh and returns a copy, so each call gives the memory as the latest
    // change or reload left it. An unknown id fails the test without stopping it and gives an
    // empty Memory.
    Memory memory(const QString& id) {
        for (const Memory& memory : model().memories()) {
            if (memory.id == id) {
                return memory;
            }
        }
        ADD_FAILURE() << "no memory " << id.toStdString();
        return {};
    }
    // The one body sent with `method` to `path`.
    std::string lastBody(const std::string& method, const std::string& path) {
        // Takes the latest request when several match. The marker keeps "nothing was sent" apart
        // from a request with an empty body.
        const auto sent = server.state().requestsTo(path, method);
        return sent.empty() ? std::string("<none>") : sent.back().body;
    }
    // Toasts accumulate during a test, so a text that was already shown satisfies this at once.
    // Each wait therefore needs a text not yet seen in its test.
    bool waitForToast(const QString& text) {
        return waitFor([&] { return toasts.contains(text); });
    }
    // Used after a toast wait, so that a test does not depend on whether the toast or the end of
    // the busy state comes first.
    void waitUntilNotBusy() {
        ASSERT_TRUE(waitFor([&] { return model().busy().isEmpty(); }));
    }
};

} // namespace

TEST_F(MemoryScreenTest, CountsSectionsAndTheFilterThatNeverReloads) {
    // Holds the first answer back long enough for the loading state to be checked.
    server.state().script("/api/memories", devserver::Fault::delay(300));
    show(new MemoryScreen({environment->api(), environment->toasts(), clock, {}}), {980, 720});
    // Before the first answer: zeros and the progress indicator.
    EXPECT_EQ(segments(),
              (QStringList{u"Tous (0)"_s, u"À approuver (0)"_s, u"Actifs (0)"_s, u"Désactivés (0)"_s}));
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::loading);
    waitUntilIdle();

    // "archived" counts in "Tous" and stands under "Autres"; no status reads as active.
    EXPECT_EQ(segments(),
              (QStringList{u"Tous (6)"_s, u"À approuver (2)"_s, u"Actifs (2)"_s, u"Désactivés (1)"_s}));
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::list);
    struct Case {
        QString filter;
        QStringList sections;
        QStringList ids;
    };
    // The six records are 2 to approve, 2 active, 1 disabled and 1 archived. Under "all" the rows
    // are grouped by status rather than by id, which is why mem_2 and mem_5 come before mem_1.
    const QList<Case> cases{
        {u"all"_s,
         {u"À approuver · 2"_s, u"Souvenirs actifs · 2"_s, u"Souvenirs désactivés · 1"_s, u"Autres · 1"_s},
         {u"mem_2"_s, u"mem_5"_s, u"mem_1"_s, u"mem_6"_s, u"mem_3"_s, u"mem_4"_s}},
        {u"candidate"_s, {u"À approuver · 2"_s}, {u"mem_2"_s, u"mem_5"_s}},
        {u"active"_s, {u"Souvenirs actifs · 2"_s}, {u"mem_1"_s, u"mem_6"_s}},
        {u"disabled"_s, {u"Souvenirs désactivés · 1"_s}, {u"mem_3"_s}},
    };
    for (const Case& test : cases) {
        memoryScreen().filterControl()->setCurrentKey(test.filter);
        EXPECT_EQ(model().filter(), test.filter);
        EXPECT_EQ(memoryScreen().sectionHeadings(), test.sections) << test.filter.toStdString();
        QStringList rows;
        for (const QString& id : memoryScreen().list()->ids()) {
            // The list also holds entries that are not memories; their ids begin with U+0001 and
            // are left out of the comparison.
            if (!id.startsWith(u'\u0001')) {
                rows.append(id);
            }
        }
        EXPECT_EQ(rows, test.ids) << test.filter.toStdString();
    }
    // Well past the 220 ms pause, so a reload started by one of the four filter changes would have
    // been sent and counted by now.
    advance(1s);
    EXPECT_EQ(listings(), 1);
    // The filter does not appear in the request: the model holds all six memories and narrows them
    // itself.
    EXPECT_EQ(lastQuery("/api/memories"), "");

    // The rows near the viewport exist, a disabled one faded.
    memoryScreen().filterControl()->setCurrentKey(u"all"_s);
    QList<MemoryRow*> rows = memoryScreen().list()->findChildren<MemoryRow*>();
    // Without this check the loop would pass with no row to look at.
    ASSERT_FALSE(rows.isEmpty());
    for (MemoryRow* row : rows) {
        EXPECT_DOUBLE_EQ(row->opacity(), row->memory().status == u"disabled"_s ? 0.6 : 1.0);
    }

    // Only an unknown status: listed under "Tous" only; every state shows its empty title.
    area().serveRecords({R"({"id":"m_a","content":"Archivé","status":"archived"})"});
    // The devserver's new records reach the screen only through a reload, and a refresh goes
    // through the same pause as typing.
    memoryScreen().refreshButton()->click();
    advance(220ms);
    EXPECT_EQ(memoryScreen().sectionHeadings(), (QStringList{u"Autres · 1"_s}));
    // The model still holds the archived memory here, so the empty state depends on what the
    // filter leaves, not on what was loaded.
    const QList<std::pair<QString, QString>> empties{{u"candidate"_s, u"Rien à approuver"_s},
                                                     {u"active"_s, u"Aucun souvenir actif"_s},
                                                     {u"disabled"_s, u"Aucun souvenir désactivé"_s}};
    for (const auto& [filter, title] : empties) {
        memoryScreen().filterControl()->setCurrentKey(filter);
        EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::empty);
        EXPECT_EQ(memoryScreen().emptyView()->titleLabel()->text(), title);
    }
    // The first load and the refresh; the filter changes in between added nothing.
    EXPECT_EQ(listings(), 2);
}

// The pause is 220 ms from the last change of the reload key, which joins the trimmed search text
// and the number of refreshes. Both sides of the limit are checked: nothing at 219 ms, one request
// a millisecond later.
TEST_F(MemoryScreenTest, TheSearchWaitsForAPauseAndIgnoresBlanksAroundIt) {
    open();
    ASSERT_EQ(listings(), 1);
    QLineEdit* search = memoryScreen().searchField();
    search->setText(u"arachides"_s);
    advance(219ms);
    EXPECT_EQ(listings(), 1);
    advance(1ms);
    EXPECT_EQ(listings(), 2);
    EXPECT_EQ(lastQuery("/api/memories"), "q=arachides");
    // The server does the matching: of its six records, one answers this query.
    EXPECT_EQ(model().memories().size(), 1);

    // Blanks at the ends keep the key: nothing is sent.
    search->setText(u" \tarachides\u00A0"_s);
    // Checked before the clock moves: the trimmed text gives the same key, so no pause has even
    // begun. The second that follows would bring out any request that had been scheduled all the
    // same.
    EXPECT_FALSE(model().keyedLoad().isWaiting());
    advance(1s);
    EXPECT_EQ(listings(), 2);

    // Blanks only: no "q", and the empty state's title comes from the filter.
    area().serveRecords({});
    // Trimmed, this is an empty query. It differs from "arachides", so the key changes and a load
    // follows.
    search->setText(u"   "_s);
    // The clear button follows the raw text: blanks alone are enough to show it, although they
    // count as no query.
    EXPECT_TRUE(memoryScreen().clearSearchButton()->isVisibleTo(&memoryScreen()));
    advance(220ms);
    EXPECT_EQ(listings(), 3);
    EXPECT_EQ(lastQuery("/api/memories"), "");
    EXPECT_EQ(memoryScreen().emptyView()->titleLabel()->text(), u"Mémoire vide"_s);
    // The server still has no records, but with a real query the title speaks of the search
    // instead of the filter.
    search->setText(u"x"_s);
    advance(220ms);
    EXPECT_EQ(memoryScreen().emptyView()->titleLabel()->text(), u"Aucun souvenir ne correspond"_s);

    // Two refreshes less than 0.22 s apart: one request, with the last key.
    memoryScreen().refreshButton()->click();
    advance(100ms);
    memoryScreen().refreshButton()->click();
    // The second click started the pause again: 319 ms after the first click, and 219 ms after the
    // second, nothing has been sent.
    advance(219ms);
    EXPECT_EQ(listings(), 4);
    advance(1ms);
    EXPECT_EQ(listings(), 5);
    // Both clicks raised the number, from 0 to 2, but x\|1 was never requested because x\|2
    // replaced it during the pause.
    EXPECT_EQ(model().reloadKey(), u"x|2"_s);
}

TEST_F(MemoryScreenTest, TypingDuringTheFirstLoadReplacesItAtOnce) {
    server.state().script("/api/memories", devserver::Fault::delay(1500));
    show(new MemoryScreen({environment->api(), environment->toasts(), clock, {}}), {980, 720});
    // The first request must have reached the server before the text changes; otherwise a count of
    // 2 could not show that one load replaced another.
    ASSERT_TRUE(waitFor([&] { return listings() == 1; }));
    memoryScreen().searchField()->setText(u"thèse"_s);
    // No pause before a first load has ended.
    ASSERT_TRUE(waitFor([&] { return listings() == 2; }));
    // The clock is never advanced in this test, so a search held back by the pause would not have
    // been sent at all.
    waitUntilIdle();
    // The è travels as its two UTF-8 bytes, C3 and A8, percent-encoded.
    EXPECT_EQ(lastQuery("/api/memories"), "q=th%C3%A8se");
    ASSERT_EQ(model().memories().size(), 1);
    EXPECT_EQ(model().memories().first().id, u"mem_2"_s);
    // The slow first answer, cut off, never lands: its exchange is over for the client.
    ASSERT_TRUE(recording.waitOver("/api/memories"));
    // Checked again after the first exchange is over: had its unfiltered answer been applied, the
    // six records would have replaced this one.
    EXPECT_EQ(model().memories().size(), 1);
}

TEST_F(MemoryScreenTest, FailedLoadsShowTheErrorOrOneToast) {
    // Scripted before open() so that it meets the first load. A fault without a count serves one
    // request, which is why the retry below succeeds.
    server.state().script("/api/memories", devserver::Fault::serverError(500, "req_m"));
    open();
    // The first failure fills the screen, without a toast.
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::error);
    EXPECT_EQ(memoryScreen().errorView()->titleLabel()->text(), u"Mémoire inaccessible"_s);
    EXPECT_EQ(memoryScreen().errorView()->messageLabel()->text(), *model().loadError());
    EXPECT_TRUE(toasts.isEmpty());
    // A retry after a failed first load is given the full pause before its result is checked.
    memoryScreen().retryButton()->click();
    advance(220ms);
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::list);
    EXPECT_FALSE(model().loadError());

    // Failed refreshes while listed: one toast, the list kept; the next one is quiet.
    server.state().script("/api/memories", devserver::Fault::serverError(500, "req_n"), 2);
    // Both scripted failures are used up here. Only the first of the run toasts, so the count
    // stays at 1 after two failed loads.
    for (int attempt = 0; attempt < 2; ++attempt) {
        model().requestReload();
        advance(220ms);
    }
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::list);
    EXPECT_EQ(model().memories().size(), 6);
    // A successful load ends the run of failures. The next failure below may therefore toast
    // again, which brings the total to 2.
    model().requestReload();
    advance(220ms);
    EXPECT_FALSE(model().loadError());

    // With nothing listed, a failed refresh toasts once and shows the error state.
    area().serveRecords({});
    // Empties the list by a successful load first, so that the failure after it finds nothing to
    // keep on screen. With memories listed, the same failure left the list in place.
    model().requestReload();
    advance(220ms);
    server.state().script("/api/memories", devserver::Fault::serverError(500, "req_o"));
    model().requestReload();
    advance(220ms);
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_EQ(memoryScreen().content(), MemoryScreen::Content::error);
}

TEST_F(MemoryScreenTest, SyncNoticesReloadOnlyForMemories) {
    open();
    SyncInvalidation none;
    // A notice about another kind of data must leave the memories alone; the second that follows
    // gives a wrongly scheduled load time to show.
    none.prompts = true;
    model().syncApplied(none);
    advance(1s);
    EXPECT_EQ(listings(), 1);
    // Each flag is tried without the other: the first round sets only memory, the second only
    // everything. Either one is enough for a reload.
    for (const bool everything : {false, true}) {
        SyncInvalidation change;
        change.memory = !everything;
        change.everything = everything;
        // Taken anew in each round, so the second round counts its own request and not the first
        // one's.
        const int before = listings();
        model().syncApplied(change);
        // At once: the notice's load does not wait for the pause.
        ASSERT_TRUE(waitFor([&] { return listings() == before + 1; }));
    }
}

TEST_F(MemoryScreenTest, StatusChangesSendOnlyTheStatusAndReload) {
    open();
    // Approving through the row's button.
    MemoryRow* candidate = nullptr;
    // Looks among the row widgets that exist, as the button belongs to a row and not to the model.
    for (MemoryRow* row : memoryScreen().list()->findChildren<MemoryRow*>()) {
        if (row->memory().id == u"mem_2"_s) {
            candidate = row;
        }
    }
    ASSERT_NE(candidate, nullptr);
    candidate->approveButton()->click();
    // The id is busy as soon as the click returns, before the server has answered.
    EXPECT_TRUE(model().busy().contains(u"mem_2"_s));
    ASSERT_TRUE(waitForToast(u"Souvenir approuvé"_s));
    waitUntilNotBusy();
    EXPECT_EQ(lastBody("PATCH", "/api/memories/mem_2"), R"({"status":"active"})");
    // Shown as active before the reload, which follows after the pause.
    EXPECT_EQ(memory(u"mem_2"_s).status, u"active"_s);
    // The clock has not moved since the click, so the reload is still in its pause and the new
    // status can only come from the local change.
    EXPECT_EQ(listings(), 1);
    advance(220ms);
    EXPECT_EQ(listings(), 2);

    // One memory in each direction: mem_1 starts active and mem_3 starts disabled. The toast
    // wording follows the new status.
    const QList<std::tuple<QString, QString, QString>> toggles{
        {u"mem_1"_s, R"({"status":"disabled"})", u"Souvenir désactivé"_s},
        {u"mem_3"_s, R"({"status":"active"})", u"Souvenir réactivé"_s},
    };
    for (const auto& [id, body, toast] : toggles) {
        model().toggle(memory(id));
        ASSERT_TRUE(waitForToast(toast));
        waitUntilNotBusy();
        EXPECT_EQ(lastBody("PATCH", "/api/memories/" + id.toStdString()), body.toStdString());
        // Lets the reload of this change finish before the next one starts. The statuses checked
        // after the loop are thus the ones the server returned.
        advance(220ms);
    }
    EXPECT_EQ(memory(u"mem_1"_s).status, u"disabled"_s);
    EXPECT_EQ(memory(u"mem_3"_s).status, u"active"_s);

    // A refusal: an error toast, the memory usable again, no reload.
    server.state().script("/api/memories/mem_1", devserver::Fault::serverError(500, "req_p"));
    // Taken before the refused change, as the earlier changes have already added their own
    // reloads.
    const int before = listings();
    model().toggle(memory(u"mem_1"_s));
    ASSERT_TRUE(
        waitFor([&] { return environment->toasts().current() && environment->toasts().current()->isError; }));
    waitUntilNotBusy();
    advance(1s);
    EXPECT_EQ(listings(), before);
    // The refused change leaves no trace: the memory keeps the status it had before the attempt.
    EXPECT_EQ(memory(u"mem_1"_s).status, u"disabled"_s);
}

TEST_F(MemoryScreenTest, ARowShownAgainFollowsItsMemory) {
    open();
    LazyCardList* list = memoryScreen().list();
    // Gives null when the current filter leaves the id out, and also when the card is not a
    // MemoryRow. The index is looked up on each call because every filter change moves it.
    const auto shownRow = [list](const QString& id) -> MemoryRow* {
        const qsizetype index = list->ids().indexOf(id);
        return index < 0 ? nullptr : qobject_cast<MemoryRow*>(list->card(index));
    };
    SegmentedControl* filter = memoryScreen().filterControl();
    filter->setCurrentKey(u"active"_s);
    ASSERT_NE(shownRow(u"mem_1"_s), nullptr);
    // Copied by value, so it can be compared after the row has been put aside and shown again.
    const QRect place = shownRow(u"mem_1"_s)->geometry();

    // Away and back: shown again in its place, whole and working.
    filter->setCurrentKey(u"candidate"_s);
    EXPECT_EQ(shownRow(u"mem_1"_s), nullptr);
    filter->setCurrentKey(u"active"_s);
    MemoryRow* again = shownRow(u"mem_1"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->geometry(), place);
    EXPECT_EQ(again->memory(), memory(u"mem_1"_s));

    // Disabled while its row is put aside, then busy: each time the row shown is the memory's now.
    filter->setCurrentKey(u"candidate"_s);
    // The "candidate" filter does not list mem_1, so its status changes while no row of its own is
    // on screen to receive it.
    model().toggle(memory(u"mem_1"_s));
    ASSERT_TRUE(waitForToast(u"Souvenir désactivé"_s));
    waitUntilNotBusy();
    advance(220ms);
    // mem_1 has moved from the active section to the disabled one, so it is looked for under its
    // new status.
    filter->setCurrentKey(u"disabled"_s);
    MemoryRow* disabled = shownRow(u"mem_1"_s);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(disabled->memory(), memory(u"mem_1"_s));
    ASSERT_NE(disabled->statusSwitch(), nullptr);
    EXPECT_EQ(disabled->statusSwitch()->text(), u"Désactivé"_s);
    EXPECT_FALSE(disabled->statusSwitch()->isChecked());
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.6);
    EXPECT_FALSE(disabled->isBusy());
    // The delayed answer keeps the change under way long enough for the busy look to be checked.
    server.state().script("/api/memories/mem_1", devserver::Fault::delay(300));
    model().toggle(memory(u"mem_1"_s));
    // Looked up again instead of using the earlier pointer, so the check holds whether the row was
    // updated or replaced.
    ASSERT_NE(shownRow(u"mem_1"_s), nullptr);
    EXPECT_TRUE(shownRow(u"mem_1"_s)->isBusy());
    EXPECT_NE(shownRow(u"mem_1"_s)->spinner(), nullptr);
    advance(300ms);
    waitUntilNotBusy();
}

TEST_F(MemoryScreenTest, DeletionsAskFirstAndDoNotReload) {
    open();
    // "Annuler" sends nothing and clears the pending deletion.
    model().askDelete(memory(u"mem_1"_s));
    ASSERT_NE(memoryScreen().confirmation(), nullptr);
    EXPECT_EQ(memoryScreen().confirmation()->text(), u"Supprimer ce souvenir ?"_s);
    memoryScreen().confirmation()->findChild<QPushButton*>(u"delete-cancel"_s)->click();
    EXPECT_FALSE(model().deleting());
    EXPECT_EQ(requests("DELETE", "/api/memories/mem_1"), 0);

    // Rejecting a candidate is a deletion with its own words; it is asked at once, while the closed
    // box still waits for its deletion.
    model().askDelete(memory(u"mem_5"_s));
    // Fetched again, since the second question has a box of its own and the first must not be the
    // one clicked.
    QMessageBox* box = memoryScreen().confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Rejeter ce souvenir proposé ?"_s);
    EXPECT_TRUE(box->informativeText().startsWith(u"«\u00A0Écrit les dates"_s));
    QPushButton* confirm = box->findChild<QPushButton*>(u"delete-confirm"_s);
    EXPECT_EQ(confirm->text(), u"Rejeter"_s);
    confirm->click();
    ASSERT_TRUE(waitForToast(u"Candidat rejeté"_s));
    waitUntilNotBusy();
    EXPECT_FALSE(model().deleting());
    EXPECT_EQ(requests("DELETE", "/api/memories/mem_5"), 1);
    // Rejecting sends no status change; the candidate is deleted outright.
    EXPECT_EQ(requests("PATCH", "/api/memories/mem_5"), 0);
    // One less than the six loaded, with no new listing: the model drops the memory from its own
    // list, and the segment counts follow.
    EXPECT_EQ(model().memories().size(), 5);
    EXPECT_EQ(segments()[1], u"À approuver (1)"_s);

    // Calls the deletion directly, without the question, to check the wording for a memory that is
    // not a candidate.
    model().remove(memory(u"mem_3"_s));
    ASSERT_TRUE(waitForToast(u"Souvenir supprimé"_s));
    advance(1s);
    // Still the listing from open(), after two deletions and a full second of virtual time.
    EXPECT_EQ(listings(), 1);
    EXPECT_EQ(model().memories().size(), 4);
}

TEST_F(MemoryScreenTest, TheEditorSavesAndReloads) {
    open();
    memoryScreen().addButton()->click();
    ASSERT_TRUE(model().draft());
    // Kept to show further down that each opening of the editor starts a draft with a new id, even
    // after the previous one was saved.
    const QUuid first = model().draft()->id;
    MemoryEditorSheet* sheet = memoryScreen().editor();
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->setPlainText(u"\n\nAime le thé vert.\nSans sucre.\n\n"_s);
    sheet->bar()->primaryButton()->click();
    ASSERT_TRUE(waitForToast(u"Souvenir ajouté"_s));
    // The category was not touched, so this is the default of a new memory. The blank lines around
    // the text are gone, while the break inside it stays.
    EXPECT_EQ(lastBody("POST", "/api/memories"),
              R"({"category":"context","content":"Aime le thé vert.\nSans sucre."})");
    ASSERT_TRUE(waitFor([&] { return !model().draft(); }));
    advance(220ms);
    // Read after the reload, so this is the server's copy; the new memory comes first in its list.
    EXPECT_EQ(model().memories().first().content, u"Aime le thé vert.\nSans sucre."_s);

    // An unknown category is sent back unchanged; the copy is patched before the reload.
    model().openEditor(memory(u"mem_3"_s));
    EXPECT_NE(model().draft()->id, first);
    sheet = memoryScreen().editor();
    // The eight usual categories and the stored "fact", which is not among them. Without the ninth
    // entry, saving would have to change the category.
    ASSERT_EQ(sheet->categoryPicker()->count(), 9);
    sheet->editor()->setPlainText(u"Allergique aux arachides et aux noix."_s);
    sheet->submit();
    ASSERT_TRUE(waitForToast(u"Souvenir modifié"_s));
    EXPECT_EQ(lastBody("PATCH", "/api/memories/mem_3"),
              R"({"category":"fact","content":"Allergique aux arachides et aux noix."})");
    EXPECT_EQ(memory(u"mem_3"_s).content, u"Allergique aux arachides et aux noix."_s);
    EXPECT_TRUE(model().keyedLoad().isWaiting());

    // A refused save: an error toast, the sheet still open as typed, no reload.
    advance(220ms);
    // Counted only after the reload left by the previous save has run; otherwise that request
    // would look like one caused by the refusal.
    const int before = listings();
    model().openEditor(memory(u"mem_1"_s));
    // Each opening has its own sheet, so the pointer from the previous one is not reused.
    sheet = memoryScreen().editor();
    server.state().script("/api/memories/mem_1", devserver::Fault::serverError(500, "req_q"));
    sheet->editor()->setPlainText(u"Réponses courtes."_s);
    sheet->submit();
    ASSERT_TRUE(waitFor([&] { return !sheet->saving(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(environment->toasts().current()->isError);
    advance(1s);
    EXPECT_EQ(listings(), before);
    // The typed text stays in the sheet only. The model's copy changes after a successful save,
    // not on submission.
    EXPECT_EQ(memory(u"mem_1"_s).content, u"Préfère les réponses en français du Québec."_s);
}

TEST_F(MemoryScreenTest, ExportsUnderTheServersNameOrADatedOne) {
    open();
    struct Offer {
        QByteArray data;
        QString name;
        QString mime;
    };
    QList<Offer> offers;
    // The export arrives in a file of its own, read here as it is offered.
    model().setSaveOffer([&](const DownloadedFile& file, const QString& name, const QString& mime) {
        // A missing path becomes an empty one, so the open below fails the test instead of the
        // value being read from an empty optional.
        QFile spooled(file.path.value_or(QString()));
        // The bytes are in the file and are not also held in memory.
        EXPECT_TRUE(file.data.isEmpty());
        EXPECT_TRUE(spooled.open(QIODevice::ReadOnly));
        offers.append({spooled.readAll(), name, mime});
    });
    QMenu* menu = memoryScreen().exportButton()->menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), u"Markdown (.md)"_s);
    menu->actions()[0]->trigger();
    // Disabled as soon as the export starts and enabled again after the offer, so a second export
    // cannot be started from the button meanwhile.
    EXPECT_FALSE(memoryScreen().exportButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return offers.size() == 1; }));
    EXPECT_TRUE(memoryScreen().exportButton()->isEnabled());
    EXPECT_EQ(offers[0].name, u"memoires.md"_s);
    EXPECT_EQ(offers[0].mime, u"text/markdown"_s);
    EXPECT_TRUE(offers[0].data.startsWith("# Mémoires"));
    EXPECT_EQ(lastQuery("/api/memories/export"), "format=md");

    // With no name from the server, the screen builds one from its injected time, here
    // memoryTestNow, and the chosen format.
    area().setExportNamed(false);
    menu->actions()[1]->trigger();
    ASSERT_TRUE(waitFor([&] { return offers.size() == 2; }));
    EXPECT_EQ(offers[1].name, u"Memoire - 2026-12-17.json"_s);
    EXPECT_EQ(offers[1].mime, u"application/json"_s);
    EXPECT_TRUE(offers[1].data.contains("\"mem_6\""));

    server.state().script("/api/memories/export", devserver::Fault::serverError(500, "req_r"));
    menu->actions()[0]->trigger();
    ASSERT_TRUE(waitFor([&] { return !model().exporting(); }));
    // A failed export offers nothing to save; the two earlier offers remain the only ones.
    EXPECT_EQ(offers.size(), 2);
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_TRUE(memoryScreen().exportButton()->isEnabled());
}

namespace {

// Runs the whole gallery once for each color scheme, with the helpers of MemoryScreenTest.
class MemoryGallery : public MemoryScreenTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        MemoryScreenTest::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        MemoryScreenTest::TearDown();
        // The design tokens are shared by the whole process. Without this reset the dark scheme
        // would carry over into the tests that run afterwards.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
};

} // namespace

TEST_P(MemoryGallery, ScreenAndEditor) {
    open(defaultDetailSize());
    // Not awaited here, so the screen is checked and drawn while the change may still be under
    // way. The wait at the end of the test lets the request finish before the fixture is taken
    // down.
    model().approve(memory(u"mem_2"_s));
    QApplication::processEvents();
    EXPECT_TRUE(soundAtWindowSizes(memoryScreen(), detailColumnSize));
    saveShot(memoryScreen(), u"memory-screen"_s);
    model().openEditor(memory(u"mem_3"_s));
    MemoryEditorSheet* sheet = memoryScreen().editor();
    ASSERT_NE(sheet, nullptr);
    QApplication::processEvents();
    saveShot(*sheet, u"memory-editor"_s);
    // Two characters are below the minimum of three, which brings up the limit message for the
    // last picture.
    sheet->editor()->setPlainText(u"ab"_s);
    QApplication::processEvents();
    saveShot(*sheet, u"memory-editor-short"_s);
    waitUntilNotBusy();
}

INSTANTIATE_TEST_SUITE_P(Schemes, MemoryGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark));
