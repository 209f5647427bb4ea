// The research screen on real widgets against the devserver, its answers scripted where a test needs
// a given list or run: the runs column, opening a run and the actions of a stored run, the form bound
// to the view model, the notices, the deletion's confirmation.
#include "LibraryFixture.h"
#include "ResearchTestValues.h"

#include "JsonText.h"
#include "catalog/CatalogStore.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "library/ResearchActions.h"
#include "library/ResearchForm.h"
#include "library/ResearchRunListModel.h"
#include "library/ResearchRunView.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "services/AppEnvironment.h"
#include "support/LayoutCheck.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using devserver::Fault;
using devserver::JsonObject;

namespace {

// Drives the research screen with real clicks and keys against a scripted server, then reads the
// result from the view model, the run view, the action buttons and the toasts. A test queues the
// answers for a path, opens the screen, which loads the runs, and then waits on the event loop for
// the state it needs. The order of scripting matters, because listing runs and starting one share
// a path and its answers are taken in turn. The later tests feed event streams to follow a run
// live, and a parameterised fixture repeats one such scenario in light and dark for screenshots.
class ResearchScreenTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // Scripted runs name a model the catalogue really offers, so this must wait until the base
        // fixture has set up the environment.
        modelId = environment->catalog().selectableModels().first().id.toStdString();
    }

    // A stored run as the server writes it.
    std::string runJSON(const std::string& id, const std::string& status, const std::string& question,
                        bool withReport = false) {
        // The sources are deliberately out of order, 2 before 1, and source 1 is a mailto address
        // with no "fetched" flag. Tests that read the first source depend on this. `raw` puts its
        // text in unquoted, which is how the cost stays a number and the lists stay JSON arrays.
        JsonObject run;
        run.text("id", id)
            .text("question", question)
            .text("model_id", modelId)
            .text("status", status)
            .text("created_at", "2026-12-16T23:00:00Z")
            .number("source_count", 2)
            .raw("cost_usd", "0.004")
            .raw("steps", R"([{"step":"plan"},{"step":"discovery"}])")
            .raw("sources", R"([{"n":2,"url":"https://b.org","title":"B","fetched":true,"evidence":[1,2]},)"
                            R"({"n":1,"url":"mailto:moi@a.org","title":"A"}])")
            .raw("plan", R"({"subquestions":["Pourquoi ?"],"queries":["batteries froid"]})");
        // The report and the conversation id come together, and the buttons to copy the report and
        // open the conversation are expected on runs built with them. A run built without them
        // exercises the shorter set of actions.
        if (withReport) {
            run.text("conversation_id", "conv_research")
                .text("report_md", "# Rapport\n\nLe froid ralentit [1].");
        }
        return run.str();
    }
    // With the default of -1 the answer serves all later requests to this path. Starting a run
    // uses the same path, so a test that starts one scripts its first list with `times` 1;
    // otherwise the start would be answered with a list of runs.
    void scriptRuns(const std::vector<std::string>& runs, int times = -1) {
        server.state().script("/api/research",
                              Fault::json(JsonObject().raw("runs", devserver::jsonArray(runs)).str()), times);
    }
    // The run is wrapped in a "run" object, as the screen expects when it opens one, and the
    // answer stays in place for repeated openings.
    void scriptRun(const std::string& id, const std::string& run) {
        server.state().script("/api/research/" + id, Fault::json(JsonObject().raw("run", run).str()), -1);
    }

    // Returns once the first load of the list is over, so callers can check rows or banners at
    // once. The wait is an EXPECT because an ASSERT returns without a value and can't be used in a
    // function that returns a reference.
    ResearchScreen& open(QSize size = {1200, 860}) {
        ResearchScreen& shown = show(new ResearchScreen(*environment), size);
        EXPECT_TRUE(waitFor([&] { return !shown.model().runsLoading(); }));
        return shown;
    }
    // Call this only after open(): the cast is unchecked and relies on the screen shown being a
    // ResearchScreen.
    ResearchScreen& research() { return static_cast<ResearchScreen&>(*screen); }
    ResearchViewModel& model() { return research().model(); }
    // The click goes to the viewport, not to the list, because visualRect gives its rectangle in
    // viewport coordinates. The row must exist and be scrolled into view for the click to land on
    // it.
    void clickRow(int row) {
        QListView* list = research().runList();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::string modelId;
};

} // namespace

// In the main window's detail column at its default and minimum sizes, light and dark, with a stored
// run open: the form, its controls and the run's card show whole or scroll; two screens over the same
// runs lay out the same.
TEST_F(ResearchScreenTest, FitsTheWindowAtItsSizes) {
    const std::string run = runJSON(
        "r_done", "complete", "Quel est l'effet du froid sur l'autonomie des voitures électriques ?", true);
    // The second run only fills the list. It is never opened, so it gets no answer of its own.
    scriptRuns({run, runJSON("r_err", "interrupted", "Historique des prix du cuivre depuis 2000")});
    scriptRun("r_done", run);
    // Each call builds a new screen and opens row 0 in it, which gives the test two independent
    // screens over the same answers.
    const auto openStored = [&]() -> ResearchScreen& {
        ResearchScreen& shown = open(defaultDetailSize());
        clickRow(0);
        EXPECT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
        return shown;
    };
    ResearchScreen& shown = openStored();
    EXPECT_TRUE(soundAtWindowSizes(shown, detailColumnSize));
    // The record is taken before the second screen is opened, because from then on research()
    // refers to that one.
    const QStringList first = layoutRecord(shown);
    EXPECT_TRUE(sameLayout(first, layoutRecord(openStored())));
}

TEST_F(ResearchScreenTest, OpeningAStoredRunShowsItWithItsActions) {
    scriptRuns({runJSON("r_done", "complete", "Effet du froid sur les batteries ?", true),
                runJSON("r_err", "error", "Une autre question")});
    scriptRun("r_done", runJSON("r_done", "complete", "Effet du froid sur les batteries ?", true));
    open();
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::list);
    EXPECT_EQ(research().runRows()->rowCount(), 2);
    // Loading the list selects nothing: the run area stays empty until a row is clicked.
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::empty);
    EXPECT_FALSE(research().followedNote()->isVisibleTo(&research()));

    clickRow(0);
    // An ASSERT, since the checks below read the stored run's values and would mean nothing if it
    // had not opened.
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    EXPECT_EQ(model().selectedId(), u"r_done"_s);
    EXPECT_TRUE(research().runRows()->index(0).data(ResearchRunListModel::SelectedRole).toBool());
    const ResearchRunView::Values& values = research().runView()->values();
    EXPECT_EQ(values.status, u"complete"_s);
    // The scripted steps name just plan and discovery, yet 4 phases count as completed, so a
    // complete run's progress is not simply the number of its recorded steps.
    EXPECT_EQ(values.completedPhases, 4);
    EXPECT_FALSE(values.active);
    ASSERT_EQ(values.sources.size(), 2);
    // The server listed source 2 first; the view puts them in order of number.
    EXPECT_EQ(values.sources.first().n, 1);
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-copy"_s, u"research-export"_s, u"research-open-conversation"_s,
                           u"research-delete"_s}));

    // The clipboard receives the Markdown source, heading mark and citation included, not the
    // rendered text.
    research().actions()->button(u"research-copy"_s)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), u"# Rapport\n\nLe froid ralentit [1]."_s);
    EXPECT_TRUE(toasts.contains(u"Rapport copié"_s));
    // The screen does not open the conversation itself. It leaves a navigation request in the
    // environment, which is what can be checked here.
    research().actions()->button(u"research-open-conversation"_s)->click();
    ASSERT_TRUE(environment->navigationRequest().has_value());
    EXPECT_EQ(environment->navigationRequest()->conversationId, u"conv_research"_s);
}

TEST_F(ResearchScreenTest, ExportingOffersTheDownloadForSaving) {
    scriptRuns({runJSON("r_exp", "complete", "Q", true)});
    scriptRun("r_exp", runJSON("r_exp", "complete", "Q", true));
    open();
    QStringList offers;
    // Each offer is kept as one string, "name type size". A download without a path is read as an
    // empty file name, whose size is 0.
    model().setSaveOffer([&](const DownloadedFile& file, const QString& name, const QString& mime) {
        offers.append(name + u" "_s + mime + u" "_s +
                      QString::number(QFileInfo(file.path.value_or(QString())).size()));
    });
    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    QMenu* menu = research().actions()->exportMenu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(2)->text(), u"JSON (plan, étapes, sources, rapport)"_s);
    server.state().script("/api/research/r_exp", Fault::json(R"({"report":"x"})"));
    // Entry 1 is the docx export, as the query checked below confirms. The button must be disabled
    // as soon as trigger() returns, before any event is processed, so that a second click can't
    // start another export.
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(research().actions()->button(u"research-export"_s)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !offers.isEmpty(); }));
    EXPECT_TRUE(offers.first().startsWith(u"Recherche.docx "_s));
    EXPECT_EQ(lastQuery("/api/research/r_exp"), "format=docx");
    // There is no further wait here: by the time the offer has been seen, the export must already
    // count as finished.
    EXPECT_TRUE(research().actions()->button(u"research-export"_s)->isEnabled());
}

TEST_F(ResearchScreenTest, AStoredRunStillStreamingOffersFollowAndCancelButNoDeletion) {
    std::string live = runJSON("r_live", "searching", "En cours ?");
    // The field is inserted just before the closing brace, so `{"id":"r_live",...}` becomes
    // `{"id":"r_live",...,"live":"run_live"}`. This needs a JSON text that ends exactly with its
    // brace.
    live.insert(live.size() - 1, R"(,"live":"run_live")");
    scriptRuns({live});
    open();
    EXPECT_EQ(research().menuTitles(u"r_live"_s), (QStringList{u"Ouvrir"_s, u"-Supprimer…"_s}));
    scriptRun("r_live", live);
    bool opened = false;
    // The run is opened through the view model, without a click, and the flag set by the callback
    // tells when the answer has been handled.
    model().loadDetail(u"r_live"_s, false, &context, [&] { opened = true; });
    ASSERT_TRUE(waitFor([&] { return opened; }));
    // The delete button belongs to the buttons shown although it is disabled; the next check
    // covers that second half.
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-follow"_s, u"research-cancel-stored"_s, u"research-export"_s,
                           u"research-delete"_s}));
    EXPECT_FALSE(research().actions()->trashButton()->isEnabled());
    EXPECT_EQ(research().runView()->values().note, u"Cette recherche est en cours sur le serveur."_s);
}

TEST_F(ResearchScreenTest, TheFormIsBoundToTheViewModel) {
    // One empty list for the opening. The next answer on this path has to be the refused start
    // scripted further down.
    scriptRuns({}, 1);
    open();
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::empty);
    ResearchForm& form = *research().form();
    // The appearance chose the catalogue's default model.
    EXPECT_EQ(model().modelId(), environment->catalog().resolvedModelId(std::nullopt).value_or(QString()));
    EXPECT_EQ(form.modelPicker()->count(), environment->catalog().selectableModels().size());
    EXPECT_EQ(form.modelPicker()->currentData().toString(), model().modelId());
    // A model is already chosen at this point, so it is the empty question that keeps the button
    // disabled.
    EXPECT_FALSE(form.startButton()->isEnabled());

    // Without its blanks the text has four characters, one short of the minimum of five. The view
    // model still keeps the text exactly as typed, so trimming affects the rule and not the stored
    // question.
    form.editor()->setPlainText(u"  abcd "_s);
    EXPECT_EQ(model().question(), u"  abcd "_s);
    EXPECT_FALSE(form.startButton()->isEnabled());
    form.editor()->setPlainText(u"Pourquoi le froid vide-t-il les batteries ?"_s);
    EXPECT_TRUE(form.startButton()->isEnabled());
    form.depthPicker()->setCurrentKey(u"deep"_s);
    EXPECT_EQ(model().depth(), ResearchDepth::deep);
    // The opposite direction: a change made in the view model has to move the picker too.
    model().setDepth(ResearchDepth::quick);
    EXPECT_EQ(form.depthPicker()->currentKey(), u"quick"_s);

    // A refused start: the error shows as a notice that can be dismissed; the list is reloaded.
    server.state().script("/api/research",
                          Fault::json(R"({"error":"Plafond mensuel atteint","code":"budget"})", 402));
    // Ctrl+Return in the editor starts the run, just as the start button does.
    QTest::keyClick(form.editor(), Qt::Key_Return, Qt::ControlModifier);
    // Not running would also be true before the start, so the error text is awaited with it.
    ASSERT_TRUE(waitFor([&] { return !model().running() && model().errorText().has_value(); }));
    ASSERT_EQ(research().notices().size(), 1);
    Banner* notice = research().notices().first();
    // The prefix goes with the "budget" code of the answer; the rest is the server's own message.
    EXPECT_EQ(notice->text(), u"Budget atteint — Plafond mensuel atteint"_s);
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::empty);
    notice->closeButton()->click();
    // Lets pending events run before the notices are counted again.
    QApplication::processEvents();
    EXPECT_TRUE(research().notices().isEmpty());
    EXPECT_EQ(model().errorText(), std::nullopt);
}

TEST_F(ResearchScreenTest, FailuresOfTheListAndOfARunShowTheirBanners) {
    // Fails the first load of the list; the list scripted below answers the retry.
    server.state().script("/api/research", Fault::serverError(500, "req-1"));
    open();
    ASSERT_NE(research().runsErrorBanner(), nullptr);
    // A failed load must not look like an account without runs, so this is `nothing` and not
    // `empty`.
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::nothing);
    scriptRuns({runJSON("r1", "complete", "Q1")});
    // The banner's button repeats the load without reopening the screen.
    research().runsErrorBanner()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return research().runsContent() == ResearchScreen::RunsContent::list; }));
    QApplication::processEvents();
    EXPECT_EQ(research().runsErrorBanner(), nullptr);

    server.state().script("/api/research/r1", Fault::serverError(500, "req-2"));
    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::error; }));
    ASSERT_NE(research().detailErrorBanner(), nullptr);
    // Just the start is compared, with its no-break space before the colon, because the reason for
    // the failure follows it.
    EXPECT_TRUE(
        research().detailErrorBanner()->text().startsWith(u"Impossible d'ouvrir la recherche\u00A0: "_s));
    scriptRun("r1", runJSON("r1", "complete", "Q1"));
    // The retry opens the run that failed; no second click on the row is needed.
    research().detailErrorBanner()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
}

TEST_F(ResearchScreenTest, DeletingAsksFirstQuotingTheQuestion) {
    const std::string question = std::string(130, 'q');
    scriptRuns({runJSON("r_del", "complete", question)});
    open();
    ResearchRun run = model().runs().first();
    // The call returns while the dialog is still open, which lets the test find the box and press
    // its button. A dialog run with its own blocking loop would stop here.
    research().confirmDeletion(run);
    auto* box = research().findChild<QMessageBox*>(u"delete-dialog"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Supprimer cette recherche ?"_s);
    EXPECT_EQ(box->informativeText(), ResearchScreen::deletionMessage(QString(130, u'q')));
    // The quoted question runs straight into a no-break space and the closing quotation mark, with
    // nothing such as an ellipsis in between.
    EXPECT_TRUE(box->informativeText().contains(QString(120, u'q') + u"\u00A0»"_s));
    // The run is held as pending while the question is open and released once the deletion is
    // done. Showing the dialog must not send anything by itself.
    EXPECT_TRUE(research().pendingDelete().has_value());
    server.state().script("/api/research/r_del", Fault::json("{}"));
    box->findChild<QPushButton*>(u"delete-confirm"_s)->click();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(u"Recherche supprimée"_s); }));
    // Confirming sends exactly one DELETE.
    EXPECT_EQ(requests("DELETE", "/api/research/r_del"), 1);
    EXPECT_FALSE(research().pendingDelete().has_value());
}

namespace {

// Server-sent frames, numbered from `first`.
std::string sseFrames(const std::vector<std::pair<std::string, std::string>>& frames, int first = 1) {
    std::string text;
    int id = first;
    for (const auto& [event, data] : frames) {
        // The blank line ends a frame. With `first` 4, {"end", "{}"} becomes "id: 4", "event:
        // end", "data: {}" and an empty line. `data` must hold no real line break, since what
        // follows one would be read as another field.
        text += "id: " + std::to_string(id++) + "\nevent: " + event + "\ndata: " + data + "\n\n";
    }
    return text;
}

} // namespace

TEST_F(ResearchScreenTest, AtItsEndTheStoredRunReplacesTheLiveView) {
    scriptRuns({}, 1);
    open();
    research().form()->editor()->setPlainText(u"Pourquoi le froid vide-t-il les batteries ?"_s);
    // These frames carry ids 1 to 3. The last of them is the position from which the follower must
    // resume.
    const std::string start = sseFrames({{"run", R"({"runId":"run_end"})"},
                                         {"start", R"({"id":"r_end","question":"Pourquoi ?"})"},
                                         {"step", R"({"step":"plan"})"}});
    // The first answer stops after the plan, the stream dropped: the follower waits to re-attach.
    server.state().script("/api/research", Fault::drop("text/event-stream", start));
    // Queued after the stream, so the start receives the stream and the list loads that follow
    // receive the stored run.
    scriptRuns({runJSON("r_end", "complete", "Pourquoi ?", true)});
    research().form()->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return model().isReconnecting(); }));
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::followed);
    ASSERT_EQ(research().notices().size(), 1);
    EXPECT_EQ(research().notices().first()->text(),
              u"Connexion interrompue\u00A0: reconnexion au flux en cours…"_s);
    // A "step" event names a phase that is done, and the status shows the one after it: the plan
    // is finished, so the run is searching. In the same way "discovery" leads to reading and
    // "extraction" to synthesizing.
    EXPECT_EQ(research().runView()->values().status, u"searching"_s);
    // The stored run's id came with the "start" frame, so the run is already selected before it
    // has ended.
    EXPECT_EQ(model().selectedId(), u"r_end"_s);

    // The re-attached stream brings the report and ends the run.
    server.state().script(
        "/api/chat/stream",
        Fault::drop("text/event-stream",
                    sseFrames({{"text", R"({"delta":"# Rapport"})"},
                               {"done", R"({"costUsd":0.02,"conversationId":"conv_research"})"},
                               {"end", "{}"}},
                              4)));
    scriptRun("r_end", runJSON("r_end", "complete", "Pourquoi ?", true));
    // The wait before re-attaching runs on the fixture's clock, so the test moves it forward by
    // one second and doesn't really sleep.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    // The follower asks for what comes after frame 3, the last one received, and names the run by
    // the id from the "run" frame, not by the stored run's id. This is why the second stream is
    // numbered from 4.
    EXPECT_EQ(lastQuery("/api/chat/stream"), "after=3&run=run_end");
    EXPECT_TRUE(research().notices().isEmpty());
    EXPECT_EQ(model().detail()->id, u"r_end"_s);
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-copy"_s, u"research-export"_s, u"research-open-conversation"_s,
                           u"research-delete"_s}));
    // The form is usable again, so another run can be started.
    EXPECT_TRUE(research().form()->controls()->isEnabled());
    // The list is loaded again after the stored run.
    EXPECT_TRUE(waitFor([&] { return research().runRows()->rowCount() == 1; }));
}

TEST_F(ResearchScreenTest, NoLongerFollowingKeepsTheLastStateThenReloads) {
    scriptRuns({}, 1);
    open();
    research().form()->editor()->setPlainText(u"Pourquoi le froid vide-t-il les batteries ?"_s);
    const std::string frames = sseFrames({{"run", R"({"runId":"run_stop"})"},
                                          {"start", R"({"id":"r_stop","question":"Pourquoi ?"})"},
                                          {"step", R"({"step":"discovery"})"},
                                          {"source", R"({"n":1,"url":"https://a.org","fetched":true})"}});
    // Unlike a dropped stream, a stalled one stays open after its frames. The run therefore
    // neither ends nor reconnects by itself, and it is the button that stops the following.
    server.state().script("/api/research", Fault::stall("text/event-stream", frames));
    scriptRuns({runJSON("r_stop", "reading", "Pourquoi ?")});
    research().form()->startButton()->click();
    // The source is the last frame sent, so once it is there the earlier ones have been applied as
    // well.
    ASSERT_TRUE(waitFor([&] { return model().live() && model().live()->sources.size() == 1; }));
    EXPECT_EQ(research().runView()->values().status, u"reading"_s);
    // While a run is followed the rows can't be used to open another one; they are enabled again
    // below, once the following has stopped.
    EXPECT_FALSE(research().runRows()->rowsEnabled());

    research().actions()->button(u"research-stop-following"_s)->click();
    ASSERT_TRUE(waitFor([&] { return !model().running(); }));
    // The last state stays, without a status and without any notice, with "Recharger".
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::followed);
    EXPECT_EQ(research().runView()->statusPill(), nullptr);
    EXPECT_EQ(research().runView()->values().sources.size(), 1);
    EXPECT_TRUE(research().notices().isEmpty());
    // The view now holds a partial copy that receives no more events, so the one action offered is
    // to fetch the stored run.
    EXPECT_EQ(research().actions()->shownButtons(), QStringList{u"research-reload"_s});
    EXPECT_TRUE(research().runRows()->rowsEnabled());

    // By the time of the reload the server's copy is "interrupted", which shows that the actions
    // come from the fresh answer and not from the state last seen.
    scriptRun("r_stop", runJSON("r_stop", "interrupted", "Pourquoi ?"));
    research().actions()->button(u"research-reload"_s)->click();
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    // An interrupted run can be resumed. It has no report and no conversation, so there is nothing
    // to copy or to open.
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-resume"_s, u"research-export"_s, u"research-delete"_s}));
}

namespace {

// The frames of a run caught halfway: its plan, five sources (three read, one failed), the third phase
// reached and the report begun. The stream then stays open.
std::string halfwayFrames(const std::string& modelId) {
    std::string frames;
    int id = 0;
    // The id is raised before it is used, so the first frame is number 1 and the numbers follow
    // the order of the calls.
    const auto frame = [&](const std::string& event, const std::string& data) {
        frames += "id: " + std::to_string(++id) + "\nevent: " + event + "\ndata: " + data + "\n\n";
    };
    frame("run", R"({"runId":"run_gallery"})");
    // The first raw string ends inside the quotes of "model" and the last one closes them, which
    // places the id as a JSON string. An id containing a quotation mark would break the frame.
    frame("start",
          R"({"id":"r_gallery","conversationId":"conv_g","model":")" + modelId +
              R"(","question":"Quel est l'effet du froid sur l'autonomie des voitures électriques ?"})");
    frame("step", R"({"step":"plan","detail":{"plan":{"subquestions":["Quelle perte d'autonomie à -10 °C ?",)"
                  R"("Quel rôle joue le chauffage de l'habitacle ?"],"queries":["autonomie VE hiver",)"
                  R"("pompe à chaleur VE froid"],"evidence_needed":["mesures sur route"]}}})");
    frame("step", R"({"step":"discovery"})");
    frame(
        "source",
        R"({"n":1,"url":"https://www.recurrentauto.com/research/winter-ev-range","title":"Winter EV range loss","fetched":true,"evidence":[1,2,3]})");
    frame(
        "source",
        R"({"n":2,"url":"https://www.caa.ca/fr/electric-vehicles/cold-weather","title":"CAA — Véhicules électriques et froid","fetched":true})");
    // This source is marked both fetched and failed, which gives the gallery a page that could not
    // be read.
    frame(
        "source",
        R"({"n":3,"url":"https://exemple.org/bloque","title":"Une page qui refuse les robots","fetched":true,"error":true})");
    // A mailto address and, after it, a web page without a title: two entries that the list of
    // sources must still lay out properly.
    frame("source", R"({"n":4,"url":"mailto:auteur@exemple.org","title":"Contacter l'auteur"})");
    frame("source",
          R"({"n":5,"url":"https://www.nrcan.gc.ca/energie/efficacite/transports/vehicules-electriques"})");
    frame("step", R"({"step":"extraction"})");
    // Inside raw strings \n stays as two characters, a JSON escape, so the data remains on one
    // line and the frame is not cut.
    frame("text",
          R"({"delta":"## Résumé\n\nÀ -10 °C, les voitures électriques perdent en moyenne 20 à 30 % de leur )"
          R"(autonomie [1], surtout à cause du chauffage de l'habitacle [2].\n\n"})");
    // The report stops in the middle of a sentence and no "done" or "end" frame follows, so the
    // run stays live for the picture.
    frame("text", R"({"delta":"**Interprétation** : une pompe à chaleur réduit nettement cette perte"})");
    return frames;
}

// Runs the screen's setup once per colour scheme. The base fixture is set up first, then the
// design tokens are applied to the application and switched to the scheme under test.
class ResearchGallery : public ResearchScreenTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ResearchScreenTest::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        ResearchScreenTest::TearDown();
        // The tokens are shared by the whole process, so the scheme goes back to light; otherwise
        // a dark instance would affect the tests that run after it.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void shoot(const QString& name) {
        // The layout is checked at the window sizes before the picture is saved.
        EXPECT_TRUE(soundAtWindowSizes(research(), detailColumnSize));
        saveShot(research(), name);
    }
};

} // namespace

TEST_P(ResearchGallery, ALiveRunAndAStoredRun) {
    std::string live = runJSON("r_gallery", "reading",
                               "Quel est l'effet du froid sur l'autonomie des voitures électriques ?");
    // Marks the first run as live under the same run id as the one in the stream's first frame.
    live.insert(live.size() - 1, R"(,"live":"run_gallery")");
    const std::vector<std::string> runs = {
        live, runJSON("r_done", "complete", "Comparer les pompes à chaleur des petites voitures", true),
        runJSON("r_err", "interrupted", "Historique des prix du cuivre depuis 2000")};
    // Serves the opening alone. The stream scripted next is then what the start receives.
    scriptRuns(runs, 1);
    open(defaultDetailSize());
    research().form()->editor()->setPlainText(
        u"Quel est l'effet du froid sur l'autonomie des voitures électriques ?"_s);
    // Faults of a path are taken in order: the start first, then every later list.
    server.state().script("/api/research", Fault::stall("text/event-stream", halfwayFrames(modelId)));
    scriptRuns(runs);
    research().form()->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return model().live() && model().live()->sources.size() == 5; }));
    // The report's text shows up later than the sources: moving the clock by 40 ms lets the text
    // received so far reach the view.
    clock.advance(std::chrono::milliseconds(40));
    ASSERT_TRUE(waitFor([&] { return !research().runView()->values().report.isEmpty(); }));
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::followed);
    EXPECT_EQ(research().runView()->values().status, u"synthesizing"_s);
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-cancel"_s, u"research-stop-following"_s}));
    EXPECT_TRUE(research().followedNote()->isVisibleTo(&research()));
    shoot(u"research-live"_s);

    // The following has to stop first, because the rows are disabled while it lasts and the click
    // on row 1 would open nothing.
    research().actions()->button(u"research-stop-following"_s)->click();
    ASSERT_TRUE(waitFor([&] { return !model().running(); }));
    scriptRun("r_done",
              runJSON("r_done", "complete", "Comparer les pompes à chaleur des petites voitures", true));
    clickRow(1);
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    shoot(u"research-stored"_s);
}

// Creates one instance of the gallery test for each scheme; without this line the TEST_P body
// would not run.
INSTANTIATE_TEST_SUITE_P(Schemes, ResearchGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark));
