// The research screen on real widgets against the devserver, its answers scripted where a test needs
// a given list or run: the runs column, opening a run and the actions of a stored run, the form bound
// to the view model, the notices, the deletion's confirmation.
#include "LibraryFixture.h"
#include "ResearchFixture.h"

#include "JsonText.h"
#include "catalog/CatalogStore.h"
#include "design/Banner.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "library/ResearchActions.h"
#include "library/ResearchForm.h"
#include "library/ResearchRunListModel.h"
#include "library/ResearchRunView.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "shell/AppEnvironment.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using devserver::Fault;
using devserver::JsonObject;

namespace {

class ResearchScreenTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        modelId = environment->catalog().selectableModels().first().id.toStdString();
    }

    // A stored run as the server writes it.
    std::string runJSON(const std::string& id, const std::string& status, const std::string& question,
                        bool withReport = false) {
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
        if (withReport) {
            run.text("conversation_id", "conv_research").text("report_md", "# Rapport\n\nLe froid ralentit [1].");
        }
        return run.str();
    }
    void scriptRuns(const std::vector<std::string>& runs, int times = -1) {
        server.state().script("/api/research", Fault::json(JsonObject().raw("runs", devserver::jsonArray(runs)).str()),
                              times);
    }
    void scriptRun(const std::string& id, const std::string& run) {
        server.state().script("/api/research/" + id, Fault::json(JsonObject().raw("run", run).str()), -1);
    }

    ResearchScreen& open(QSize size = {1200, 860}) {
        ResearchScreen& shown = show(new ResearchScreen(*environment), size);
        EXPECT_TRUE(waitFor([&] { return !shown.model().runsLoading(); }));
        return shown;
    }
    ResearchScreen& research() { return static_cast<ResearchScreen&>(*screen); }
    ResearchViewModel& model() { return research().model(); }
    void clickRow(int row) {
        QListView* list = research().runList();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::string modelId;
};

} // namespace

TEST_F(ResearchScreenTest, OpeningAStoredRunShowsItWithItsActions) {
    scriptRuns({runJSON("r_done", "complete", "Effet du froid sur les batteries ?", true),
                runJSON("r_err", "error", "Une autre question")});
    scriptRun("r_done", runJSON("r_done", "complete", "Effet du froid sur les batteries ?", true));
    open();
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::list);
    EXPECT_EQ(research().runRows()->rowCount(), 2);
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::empty);
    EXPECT_FALSE(research().followedNote()->isVisibleTo(&research()));

    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
    EXPECT_EQ(model().selectedId(), u"r_done"_s);
    EXPECT_TRUE(research().runRows()->index(0).data(ResearchRunListModel::SelectedRole).toBool());
    const ResearchRunView::Values& values = research().runView()->values();
    EXPECT_EQ(values.status, u"complete"_s);
    EXPECT_EQ(values.completedPhases, 4);
    EXPECT_FALSE(values.active);
    ASSERT_EQ(values.sources.size(), 2);
    EXPECT_EQ(values.sources.first().n, 1);
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-copy"_s, u"research-export"_s, u"research-open-conversation"_s,
                           u"research-delete"_s}));

    research().actions()->button(u"research-copy"_s)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), u"# Rapport\n\nLe froid ralentit [1]."_s);
    EXPECT_TRUE(toasts.contains(u"Rapport copié"_s));
    research().actions()->button(u"research-open-conversation"_s)->click();
    ASSERT_TRUE(environment->navigationRequest().has_value());
    EXPECT_EQ(environment->navigationRequest()->conversationId, u"conv_research"_s);
}

TEST_F(ResearchScreenTest, AStoredRunStillStreamingOffersFollowAndCancelButNoDeletion) {
    std::string live = runJSON("r_live", "searching", "En cours ?");
    live.insert(live.size() - 1, R"(,"live":"run_live")");
    scriptRuns({live});
    open();
    EXPECT_EQ(research().menuTitles(u"r_live"_s), (QStringList{u"Ouvrir"_s, u"-Supprimer…"_s}));
    scriptRun("r_live", live);
    bool opened = false;
    model().loadDetail(u"r_live"_s, false, &context, [&] { opened = true; });
    ASSERT_TRUE(waitFor([&] { return opened; }));
    EXPECT_EQ(research().actions()->shownButtons(),
              (QStringList{u"research-follow"_s, u"research-cancel-stored"_s, u"research-export"_s,
                           u"research-delete"_s}));
    EXPECT_FALSE(research().actions()->trashButton()->isEnabled());
    EXPECT_EQ(research().runView()->values().note, u"Cette recherche est en cours sur le serveur."_s);
}

TEST_F(ResearchScreenTest, TheFormIsBoundToTheViewModel) {
    scriptRuns({}, 1);
    open();
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::empty);
    ResearchForm& form = *research().form();
    // The appearance chose the catalogue's default model.
    EXPECT_EQ(model().modelId(), environment->catalog().resolvedModelId(std::nullopt).value_or(QString()));
    EXPECT_EQ(form.modelPicker()->count(), environment->catalog().selectableModels().size());
    EXPECT_EQ(form.modelPicker()->currentData().toString(), model().modelId());
    EXPECT_FALSE(form.startButton()->isEnabled());

    form.editor()->setPlainText(u"  abcd "_s);
    EXPECT_EQ(model().question(), u"  abcd "_s);
    EXPECT_FALSE(form.startButton()->isEnabled());
    form.editor()->setPlainText(u"Pourquoi le froid vide-t-il les batteries ?"_s);
    EXPECT_TRUE(form.startButton()->isEnabled());
    form.depthPicker()->setCurrentKey(u"deep"_s);
    EXPECT_EQ(model().depth(), ResearchDepth::deep);
    model().setDepth(ResearchDepth::quick);
    EXPECT_EQ(form.depthPicker()->currentKey(), u"quick"_s);

    // A refused start: the error shows as a notice that can be dismissed; the list is reloaded.
    server.state().script("/api/research",
                          Fault::json(R"({"error":"Plafond mensuel atteint","code":"budget"})", 402));
    QTest::keyClick(form.editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !model().running() && model().errorText().has_value(); }));
    ASSERT_EQ(research().notices().size(), 1);
    Banner* notice = research().notices().first();
    EXPECT_EQ(notice->text(), u"Budget atteint — Plafond mensuel atteint"_s);
    EXPECT_EQ(research().runArea(), ResearchScreen::RunArea::empty);
    notice->closeButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(research().notices().isEmpty());
    EXPECT_EQ(model().errorText(), std::nullopt);
}

TEST_F(ResearchScreenTest, FailuresOfTheListAndOfARunShowTheirBanners) {
    server.state().script("/api/research", Fault::serverError(500, "req-1"));
    open();
    ASSERT_NE(research().runsErrorBanner(), nullptr);
    EXPECT_EQ(research().runsContent(), ResearchScreen::RunsContent::nothing);
    scriptRuns({runJSON("r1", "complete", "Q1")});
    research().runsErrorBanner()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return research().runsContent() == ResearchScreen::RunsContent::list; }));
    QApplication::processEvents();
    EXPECT_EQ(research().runsErrorBanner(), nullptr);

    server.state().script("/api/research/r1", Fault::serverError(500, "req-2"));
    clickRow(0);
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::error; }));
    ASSERT_NE(research().detailErrorBanner(), nullptr);
    EXPECT_TRUE(research().detailErrorBanner()->text().startsWith(u"Impossible d'ouvrir la recherche\u00A0: "_s));
    scriptRun("r1", runJSON("r1", "complete", "Q1"));
    research().detailErrorBanner()->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return research().runArea() == ResearchScreen::RunArea::stored; }));
}

TEST_F(ResearchScreenTest, DeletingAsksFirstQuotingTheQuestion) {
    const std::string question = std::string(130, 'q');
    scriptRuns({runJSON("r_del", "complete", question)});
    open();
    ResearchRun run = model().runs().first();
    research().confirmDeletion(run);
    auto* box = research().findChild<QMessageBox*>(u"delete-dialog"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Supprimer cette recherche ?"_s);
    EXPECT_EQ(box->informativeText(), ResearchScreen::deletionMessage(QString(130, u'q')));
    EXPECT_TRUE(box->informativeText().contains(QString(120, u'q') + u"\u00A0»"_s));
    EXPECT_TRUE(research().pendingDelete().has_value());
    server.state().script("/api/research/r_del", Fault::json("{}"));
    box->findChild<QPushButton*>(u"delete-confirm"_s)->click();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(u"Recherche supprimée"_s); }));
    EXPECT_EQ(requests("DELETE", "/api/research/r_del"), 1);
    EXPECT_FALSE(research().pendingDelete().has_value());
}
