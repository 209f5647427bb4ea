// The research view model without a followed stream: the form's rule, the list, opening runs (and
// the newest opening winning), exports and deletions, against the devserver.
#include "ResearchFixture.h"

#include "library/ResearchStatusColor.h"

namespace parlane::test {

namespace {

// Checks the research view model directly, without widgets, against a development server holding
// five seeded runs. A test calls a method, which returns before the answer is there, and then
// waits for its callback or for a loading flag to clear before it reads the state. Several tests
// start two requests in a row to check which answer is kept and which call is ignored. Answers
// scripted for a path replace the seeded ones where a delay, a refusal or a malformed body is
// needed.
class ResearchViewModelTest : public ResearchFixture {};

// `count` user-perceived characters, each an "e" with a combining acute accent (two code units).
QString graphemes(qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        // Each turn adds two UTF-16 code units that are seen as one character, so graphemes(4) has
        // size() 8 and graphemes(5000) has size() 10000.
        text += u"e\u0301"_s;
    }
    return text;
}

} // namespace

TEST_F(ResearchViewModelTest, AQuestionOfFiveToFiveThousandCharactersWithAModelCanStart) {
    struct Case {
        qsizetype characters;
        bool model;
        bool canStart;
    };
    // Both limits are tried from each side. Counting code units would give other results: 4
    // characters are 8 units and would pass the minimum, while 5000 are 10000 units and would
    // exceed the maximum. The last case has a valid question but no model.
    const Case cases[] = {
        {4, true, false}, {5, true, true}, {5000, true, true}, {5001, true, false}, {5, false, false},
    };
    for (const Case& c : cases) {
        model->setModelId(c.model ? u"gpt-4.1"_s : QString());
        model->setQuestion(u"  \n"_s + graphemes(c.characters) + u"\t \n"_s); // blanks around do not count
        EXPECT_EQ(model->canStart(), c.canStart) << c.characters << " characters, model " << c.model;
    }
    startRun();
    EXPECT_FALSE(model->canStart()); // one run at a time
    // The run is still being followed here, so the test stops it before it ends.
    model->stopFollowing();
}

TEST_F(ResearchViewModelTest, ObservedFieldsAnnounceOnlyRealChanges) {
    QSignalSpy question(model.get(), &ResearchViewModel::questionChanged);
    QSignalSpy depth(model.get(), &ResearchViewModel::depthChanged);
    model->setQuestion(u"Q"_s);
    model->setQuestion(u"Q"_s);
    // The depth starts at standard, so setting standard again must stay silent and the change to
    // deep is the one signal counted. The question, set twice to the same text, also signals once.
    EXPECT_EQ(model->depth(), ResearchDepth::standard);
    model->setDepth(ResearchDepth::standard);
    model->setDepth(ResearchDepth::deep);
    EXPECT_EQ(question.count(), 1);
    EXPECT_EQ(depth.count(), 1);
}

TEST_F(ResearchViewModelTest, TheListLoadsNewestFirstAndItsFailureIsShown) {
    bool finished = false;
    model->loadRuns(&context, [&] { finished = true; });
    // The flag is already set when loadRuns returns, before any answer can have arrived.
    EXPECT_TRUE(model->runsLoading());
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(model->runsLoaded());
    EXPECT_FALSE(model->runsLoading());
    ASSERT_EQ(model->runs().size(), 5);
    EXPECT_EQ(model->runs().front().id, u"rs_seed_stale");
    EXPECT_EQ(model->runs().back().id, u"rs_seed_complete");

    // The second load is refused. It must set the error without emptying the list or marking it as
    // not loaded.
    server.state().script("/api/research", ResearchArea::budgetRefusal());
    finished = false;
    model->loadRuns(&context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(model->runsError(), u"Budget atteint — Plafond de dépenses mensuel atteint (25,00 $)."_s);
    EXPECT_EQ(model->runs().size(), 5); // what was loaded stays
    EXPECT_TRUE(model->runsLoaded());
}

TEST_F(ResearchViewModelTest, OverlappingListLoadsApplyTheNewestAnswer) {
    // The first request gets a list with a single run, held back for 400 ms. The second load gets
    // the five seeded runs well before that.
    server.state().script("/api/research", Fault::json(R"({"runs":[{"id":"rs_old"}]})").after(400));
    int finished = 0;
    model->loadRuns(&context, [&] { ++finished; });
    // The scripted answer goes to whichever request the server sees first: the second load starts
    // once the first one is there, so the old list is the late one.
    ASSERT_TRUE(waitFor([&] { return server.state().requestsTo("/api/research").size() == 1; }));
    model->loadRuns(&context, [&] { ++finished; });
    // Both callbacks run, including the one of the load that was overtaken. Five runs at this
    // point mean that the late answer with its single run was discarded.
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    ASSERT_EQ(model->runs().size(), 5);
    EXPECT_FALSE(model->runsLoading());
}

TEST_F(ResearchViewModelTest, OpeningBWhileAIsLateShowsOnlyB) {
    struct Case {
        const char* name;
        Fault lateA;
    };
    // A late success must not replace run B, and a late failure must not put its error over it.
    const Case cases[] = {
        {"A answers late", Fault::delay(400)},
        {"A fails late", Fault::serverError(500, "req_a").after(400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.state().script("/api/research/rs_seed_error", c.lateA);
        int finished = 0;
        // The two openings can follow each other directly: their paths differ, so the scripted
        // answer can't go to the wrong request.
        model->loadDetail(u"rs_seed_error"_s, false, &context, [&] { ++finished; });
        model->loadDetail(u"rs_seed_complete"_s, false, &context, [&] { ++finished; });
        // Waiting for both matters: with B's answer alone, the checks would run before the late
        // answer had its chance to do harm.
        ASSERT_TRUE(waitFor([&] { return finished == 2; }));
        EXPECT_EQ(model->selectedId(), u"rs_seed_complete");
        ASSERT_TRUE(model->detail().has_value());
        EXPECT_EQ(model->detail()->id, u"rs_seed_complete");
        EXPECT_EQ(model->detailError(), std::nullopt);
        EXPECT_FALSE(model->detailLoading());
        // Clears the selection, so the next case can't pass on what this one left behind.
        model->clearSelection();
    }
}

TEST_F(ResearchViewModelTest, TheRunShownStaysWhileItsFreshCopyLoadsAnotherIsClearedFirst) {
    open(u"rs_seed_complete"_s);
    ASSERT_TRUE(model->detail().has_value());
    EXPECT_EQ(model->detail()->sources.size(), 5);
    EXPECT_EQ(model->detail()->report, wholeReport());

    // The delay keeps the second opening pending long enough to look at the state while it loads.
    server.research().setOpenDelay("rs_seed_complete", 200ms);
    // Opening the run already shown keeps its content until the fresh copy arrives. Opening a
    // different one, below, removes it at once, so one run's content never stands under another's
    // id.
    model->loadDetail(u"rs_seed_complete"_s, false);
    EXPECT_TRUE(model->detailLoading());
    EXPECT_TRUE(model->detail().has_value());
    model->loadDetail(u"rs_seed_error"_s, false);
    EXPECT_FALSE(model->detail().has_value());
    ASSERT_TRUE(waitFor([&] { return !model->detailLoading(); }));
    EXPECT_EQ(model->detail()->error, u"Le modèle a refusé la requête.");
}

TEST_F(ResearchViewModelTest, AFailedOpeningIsShownAndAnAnswerWithoutRunIsUnexpected) {
    open(u"rs_inconnue"_s);
    EXPECT_EQ(model->detailError(), u"Recherche introuvable.");
    EXPECT_FALSE(model->detail().has_value());
    // The answer is valid JSON with a run in it, but the run has no id and is therefore refused as
    // a whole.
    server.state().script("/api/research/rs_seed_complete", Fault::json(R"({"run":{"question":"sans id"}})"));
    open(u"rs_seed_complete"_s);
    EXPECT_EQ(model->detailError(), u"Réponse inattendue du serveur.");
    // Clearing the selection removes the error along with the id.
    model->clearSelection();
    EXPECT_EQ(model->selectedId(), std::nullopt);
    EXPECT_EQ(model->detailError(), std::nullopt);
}

TEST_F(ResearchViewModelTest, TwoQuickExportsDownloadOnce) {
    open(u"rs_seed_complete"_s);
    const ResearchRun run = *model->detail();
    model->exportRun(run, u"md"_s);
    // Called while the first export is still under way, so it is ignored and not queued: the
    // server sees two GET requests in all, and one file is saved.
    model->exportRun(run, u"md"_s);
    EXPECT_TRUE(model->exporting());
    ASSERT_TRUE(waitFor([&] { return !model->exporting(); }));
    EXPECT_EQ(server.state().requestsTo("/api/research/rs_seed_complete", "GET").size(), 2u); // open + export
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, u"recherche-rs_seed_complete.md");
    // The file holds the report byte for byte as the server sent it.
    EXPECT_EQ(saved[0].data, QByteArray::fromStdString(ResearchScript::report()));
    EXPECT_EQ(saved[0].mime, ResearchViewModel::exportMimeType(u"md"_s));
    EXPECT_EQ(server.state().requests().back().query, "format=md");
}

TEST_F(ResearchViewModelTest, ExportNamesAndTypes) {
    // An id is enough for an export; the other fields keep their defaults.
    const ResearchRun run{.id = u"rs_seed_complete"_s};
    struct Case {
        ResearchArea::ExportName name;
        const char* format;
        const char* proposed; // nullptr: a safe name, whatever it is
    };
    const Case cases[] = {
        {ResearchArea::ExportName::unnamed, "docx", "Recherche.docx"},
        {ResearchArea::ExportName::unnamed, "json", "Recherche.json"},
        {ResearchArea::ExportName::unnamed, "md", "Recherche.md"},
        {ResearchArea::ExportName::hostile, "md", nullptr},
    };
    for (const Case& c : cases) {
        server.research().setExportName(c.name);
        // Emptied for each case, so that the count of one below refers to this export alone.
        saved.clear();
        model->exportRun(run, QString::fromUtf8(c.format));
        ASSERT_TRUE(waitFor([&] { return !model->exporting(); }));
        ASSERT_EQ(saved.size(), 1u) << c.format;
        if (c.proposed != nullptr) {
            EXPECT_EQ(saved[0].name, QString::fromUtf8(c.proposed)) << c.format;
        } else {
            // A name taken from the server must not contain a path separator or begin with a dot,
            // as it could otherwise point into another folder or make a hidden file.
            EXPECT_FALSE(saved[0].name.contains(u'/')) << saved[0].name.toStdString();
            EXPECT_FALSE(saved[0].name.startsWith(u'.')) << saved[0].name.toStdString();
        }
    }
    EXPECT_EQ(ResearchViewModel::exportMimeType(u"json"_s), u"application/json");
    EXPECT_EQ(ResearchViewModel::exportMimeType(u"docx"_s),
              u"application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(ResearchViewModel::exportMimeType(u"md"_s), u"text/markdown");

    model->exportRun(ResearchRun{.id = u"rs_inconnue"_s}, u"md"_s);
    // A failed export also has to clear the flag, or no later export could start. The reason is
    // shown as a toast.
    ASSERT_TRUE(waitFor([&] { return !model->exporting(); }));
    EXPECT_EQ(toastTexts.last(), u"Recherche introuvable.");
}

TEST_F(ResearchViewModelTest, DeletingTheOpenedRunClosesItAnotherLeavesIt) {
    open(u"rs_seed_complete"_s);
    bool finished = false;
    // Deletes a run other than the one opened, which must leave the selection alone.
    model->deleteRun(ResearchRun{.id = u"rs_seed_error"_s}, &context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(model->selectedId(), u"rs_seed_complete");
    EXPECT_EQ(toastTexts.last(), u"Recherche supprimée");

    finished = false;
    model->deleteRun(*model->detail(), &context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(model->selectedId(), std::nullopt);
    EXPECT_FALSE(model->detail().has_value());
    // Five seeded runs less the two deleted.
    EXPECT_EQ(model->runs().size(), 3); // reloaded without both
    EXPECT_FALSE(server.research().contains("rs_seed_complete"));

    // Deletes the same run a second time. The server no longer knows it, so the failure path is
    // taken. With the two successful deletions that makes three loads of the list; opening a run
    // does not load it.
    finished = false;
    model->deleteRun(ResearchRun{.id = u"rs_seed_complete"_s}, &context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(toastTexts.last(), u"Recherche introuvable.");
    EXPECT_EQ(requestCount("GET", "/api/research"), 3); // reloaded after the failure too
}

TEST_F(ResearchViewModelTest, StatusColours) {
    // The comparison is case-sensitive: "Complete" is not "complete" and gets the accent colour,
    // as does "?". A status the function does not recognise thus looks like one still in progress.
    const std::pair<const char*, ColorRole> cases[] = {
        {"planning", ColorRole::accent}, {"synthesizing", ColorRole::accent},
        {"complete", ColorRole::ok},     {"error", ColorRole::danger},
        {"cancelled", ColorRole::text2}, {"interrupted", ColorRole::warn},
        {"Complete", ColorRole::accent}, {"?", ColorRole::accent},
    };
    for (const auto& [status, role] : cases) {
        EXPECT_EQ(researchStatusColor(QString::fromUtf8(status)), role) << status;
    }
}

} // namespace parlane::test
