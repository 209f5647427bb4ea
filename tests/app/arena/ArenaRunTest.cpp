// A comparison run through the view model against the devserver: the whole run, refusals of its
// start, lost connections and runs the server finished without us, stopping (with and without the
// run's id), and the throttled publication of the columns.
#include "ArenaFixture.h"

#include "api/ArenaErrorText.h"
#include "support/TestSupport.h"

namespace parlane::test {
namespace {

using ArenaRunTest = ArenaFixture;

// An empty list counts as done too, because all_of is true when there is nothing to check. A test
// that needs columns to exist must also check their number or read one by index.
bool allDone(const QList<ArenaColumn>& columns) {
    return std::all_of(columns.cbegin(), columns.cend(),
                       [](const ArenaColumn& column) { return column.done; });
}

TEST_F(ArenaRunTest, RunsAComparisonIntoOneColumnPerModel) {
    loadCatalog();
    model->setEffort(Effort::high);
    model->setPrompt(u"  Deux jours à Québec ?\n"_s);
    QSignalSpy running(model.get(), &ArenaViewModel::runningChanged);
    startRun();
    ASSERT_EQ(model->columns().size(), 2);
    EXPECT_EQ(model->columns()[0].provider, u"anthropic"_s); // from the catalogue, before any frame
    // The prompt and the two models are still valid here, so it is the run in progress that blocks
    // a second start.
    EXPECT_FALSE(model->canStart());

    waitRunEnded();
    waitHistory();
    // One change when the run starts and one when it ends; a third would mean the flag flickered
    // in between.
    EXPECT_EQ(running.count(), 2);
    EXPECT_TRUE(allDone(model->columns()));
    EXPECT_EQ(model->columns()[0].text, answer("claude-sonnet-4"));
    EXPECT_EQ(model->columns()[1].text, answer("gpt-4.1"));
    EXPECT_EQ(model->answeredCount(), 2);
    EXPECT_EQ(model->comparisonId(), QString::fromStdString(*server.compare().lastComparisonId()));
    EXPECT_EQ(model->errorText(), std::nullopt);
    EXPECT_FALSE(model->connectionLost());
    EXPECT_FALSE(model->isReconnecting());
    ASSERT_FALSE(model->history().isEmpty());
    EXPECT_EQ(model->history().first().id, model->comparisonId());
    // The prompt travels untrimmed, with its leading spaces and its newline. The history is loaded
    // from the same path, so front() picks the first request, the one that started the run.
    EXPECT_EQ(server.state().requestsTo("/api/compare").front().body,
              R"({"modelIds":["claude-sonnet-4","gpt-4.1"],"prompt":"  Deux jours à Québec ?\n",)"
              R"("settings":{"effort":"high"}})");
}

TEST_F(ArenaRunTest, RefusedStartShowsItsTextAndNoColumns) {
    struct Case {
        const char* name;
        Fault fault;
        QString text;
    };
    const QString budget = u"Budget atteint — Plafond de dépenses mensuel atteint (25,00 $)."_s;
    // The two budget refusals differ in status and in whether they carry a code, yet must give the
    // same text. The last case is an answer that succeeds but is no event stream.
    const Case cases[] = {
        {"402 without code", CompareArea::budgetRefusal(402, false), budget},
        {"400 budget", CompareArea::budgetRefusal(400, true), budget},
        {"JSON instead of a stream", Fault::json("{}"), u"Réponse inattendue du serveur."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.state().script("/api/compare", c.fault);
        startRun();
        waitRunEnded();
        EXPECT_EQ(model->errorText(), c.text);
        EXPECT_TRUE(model->columns().isEmpty());
        EXPECT_FALSE(model->connectionLost());
        // The history load uses the same path as the start of a run. It has to finish before the
        // next case scripts its fault, or it could take that fault in place of the start.
        waitHistory();
    }
}

TEST_F(ArenaRunTest, StreamLostBeforeTheRunHadAnIdEndsWithConnectionLost) {
    // The stream breaks before its first frame, so the model has neither a run id to reattach with
    // nor a comparison id to reload by. That is why no reattach request may appear below.
    server.compare().dropAfter(0);
    startRun();
    waitRunEnded();
    EXPECT_TRUE(model->connectionLost());
    EXPECT_EQ(model->columns().size(), 2);
    EXPECT_TRUE(allDone(model->columns()));
    EXPECT_FALSE(model->isReconnecting());
    EXPECT_TRUE(reattaches().empty());

    // Its result can only be found in the history.
    run([&](auto done) { model->reloadResult(&context, done); });
    EXPECT_EQ(model->errorText(),
              u"La comparaison n'avait pas encore d'identifiant : ouvre l'historique pour "
              u"retrouver son résultat une fois terminée."_s);
    EXPECT_FALSE(model->connectionLost());
}

TEST_F(ArenaRunTest, DroppedAfterFourAttemptsThenReloadedFromTheServer) {
    server.compare().dropAfter(4); // run, start and two more frames
    // The 500 is scripted four times, once for each reattach attempt, so none of them succeeds.
    server.state().script("/api/chat/stream", Fault::serverError(500, "r"), 4);
    startRun();
    // The wait doubles from one attempt to the next: 1, 2, 4, then 8 seconds, 15 in all. The run
    // is given up only after the fourth failure.
    for (auto delay : {1s, 2s, 4s, 8s}) {
        passReattachWait(delay);
    }
    waitRunEnded();
    EXPECT_TRUE(model->connectionLost());
    EXPECT_FALSE(model->isReconnecting());
    EXPECT_TRUE(allDone(model->columns()));
    const QString id = QString::fromStdString(*server.compare().lastComparisonId());
    EXPECT_EQ(model->comparisonId(), id);

    // Losing the stream does not stop the run on the server. Reloading before it is stored would
    // give the "pas encore enregistrée" text instead of the columns.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.compare().isStored(id.toStdString()); }, patience(20'000)));
    run([&](auto done) { model->reloadResult(&context, done); });
    EXPECT_FALSE(model->connectionLost());
    EXPECT_EQ(model->columns()[1].text, answer("gpt-4.1"));
    // A reloaded result is still that of the run just made, unlike one opened from the history.
    EXPECT_FALSE(model->fromHistory());
}

TEST_F(ArenaRunTest, GoneRunShowsWhatTheServerStored) {
    struct Case {
        const char* name;
        // Four frames include "run" and "start"; one frame is "run" alone, which leaves the model
        // without a comparison id to look the result up by.
        int framesBeforeDrop;
        std::chrono::milliseconds storeDelay;
        bool shown;
        bool connectionLost;
        std::optional<QString> errorText;
    };
    // With an id, the 410 leads to a lookup of the stored comparison: found, it fills the columns;
    // not found, it gives a text but no lost connection. Without an id there is nothing to look
    // up, so the connection counts as lost.
    const Case cases[] = {
        {"stored", 4, 0ms, true, false, std::nullopt},
        {"not stored yet", 4, 60s, false, false,
         u"La comparaison n'est pas encore enregistrée sur le serveur. Réessaie dans un instant."_s},
        {"no id", 1, 0ms, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.compare().setStoreDelay(c.storeDelay);
        server.compare().dropAfter(c.framesBeforeDrop);
        server.state().script("/api/chat/stream", Fault::serverError(410, "gone"));
        startRun();
        // With a single frame the "start" frame never arrives, so waiting for it would fail the
        // case.
        if (c.framesBeforeDrop > 1) {
            waitStarted();
        }
        // The reattach wait is passed only after this, so the 410 finds the comparison already
        // stored.
        if (c.shown) { // the run goes on on the server until it is stored
            const std::string id = model->comparisonId()->toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.compare().isStored(id); }, patience(20'000)));
        }
        passReattachWait();
        waitRunEnded();
        EXPECT_EQ(model->connectionLost(), c.connectionLost);
        EXPECT_EQ(model->errorText(), c.errorText);
        EXPECT_TRUE(allDone(model->columns()));
        // Compares two booleans: the full answer must be there in the "stored" case and must be
        // absent in the other two.
        EXPECT_EQ(model->columns()[0].text == answer("claude-sonnet-4"), c.shown);
        waitHistory();
    }
}

TEST_F(ArenaRunTest, StopWithTheRunsIdCancelsOnTheServer) {
    // Long enough for the run to be still going when stop() is called; a run that had already
    // ended would leave nothing to cancel.
    options.duration = 5s;
    server.compare().setOptions(options);
    startRun();
    waitStarted();
    model->stop();
    EXPECT_TRUE(model->stopping());
    model->stop(); // stopping already: nothing more
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancels().empty(); }, patience(20'000)));
    const std::string runId = *server.compare().lastRunId();
    EXPECT_EQ(cancels().front().body, R"({"runId":")" + runId + R"("})");
    waitRunEnded(); // the server's "end" came within the grace period
    EXPECT_FALSE(model->stopping());
    EXPECT_TRUE(allDone(model->columns()));
    EXPECT_EQ(model->errorText(), std::nullopt);
    // Two calls to stop() still make one cancel request.
    EXPECT_EQ(cancels().size(), 1u);
    EXPECT_EQ(server.compare().frameNames(runId).back(), "end");
}

TEST_F(ArenaRunTest, StopCancelsLocallyAfterTwoSecondsWithoutTheServersEnd) {
    options.duration = 5s;
    server.compare().setOptions(options);
    // The server's "end" comes 4 seconds after the cancel, later than the 2 seconds the model
    // waits, so the local end is the one that happens.
    server.compare().setCancelEndDelay(4s);
    startRun();
    waitStarted();
    model->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancels().empty(); }, patience(20'000)));
    // The clock moves only by hand, so the limit can be checked on both sides: still running at
    // 1999 ms, ended at 2000 ms.
    clock.advance(1999ms);
    EXPECT_TRUE(model->running());
    clock.advance(1ms);
    EXPECT_FALSE(model->running());
    EXPECT_FALSE(model->stopping());
    EXPECT_TRUE(allDone(model->columns()));
    EXPECT_EQ(model->errorText(), std::nullopt); // a cancellation shows no text
}

// Stopped before the server named the run: it ends on screen at once, and the cancel request goes out
// as soon as the run is named, so the server does not keep running and billing the models.
TEST_F(ArenaRunTest, StopBeforeTheRunsIdCancelsOnTheServerOnceNamed) {
    // Holds back the frame that names the run, so that stop() surely comes first.
    options.runDelay = 400ms;
    server.compare().setOptions(options);
    startRun();
    model->stop();
    EXPECT_FALSE(model->running());
    EXPECT_FALSE(model->stopping());
    EXPECT_TRUE(allDone(model->columns()));
    EXPECT_TRUE(cancels().empty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancels().empty(); }, patience(20'000)));
    const std::string runId = *server.compare().lastRunId();
    EXPECT_EQ(cancels().front().body, R"({"runId":")" + runId + R"("})");
    EXPECT_EQ(server.compare().frameNames(runId).back(), "end");
    // The stream read to its end and the cancel answered: nothing more can come of them.
    ASSERT_TRUE(recording.waitIdle());
    EXPECT_EQ(model->comparisonId(), std::nullopt); // its frames were never shown
    EXPECT_TRUE(model->columns()[0].text.isEmpty());
    // The timer that limits the wait for the run's name must be gone as well, now that the name
    // has come.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ArenaRunTest, StopBeforeARunThatNeverNamesItselfLetsItGoAfterTenSeconds) {
    // The stream opens but sends no frame, so the run's name never comes and only the timer can
    // end the wait.
    server.compare().stallAfter(0);
    startRun();
    model->stop();
    EXPECT_FALSE(model->running());
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(9999ms);
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(1ms);
    EXPECT_EQ(clock.pendingCount(), 0);
    // A cancel request carries the run's id, so without one there is nothing to send.
    EXPECT_EQ(cancelsSent(), 0u);
}

TEST_F(ArenaRunTest, PublishesTextAtMostEveryThirtyThreeMilliseconds) {
    server.compare().stallAfter(2); // "run" and "start", then the stream stays open and quiet
    startRun();
    waitStarted();
    QList<ArenaViewModel::ColumnsChange> publications;
    // Connected after the start, so that the publications made while the run was being set up are
    // not counted.
    QObject::connect(model.get(), &ArenaViewModel::columnsChanged, &context,
                     [&](const ArenaViewModel::ColumnsChange& change) { publications.append(change); });
    const ArenaEvent delta = ArenaEvent::Text{u"claude-sonnet-4"_s, u"x"_s};
    // The events go straight into the model, one per millisecond of the manual clock, so network
    // timing plays no part. 1000 ms at 33 ms apart gives about 30 publications, hence the bounds
    // 29 and 31.
    for (int index = 0; index < 1000; ++index) {
        model->apply(delta);
        clock.advance(1ms);
    }
    EXPECT_GE(publications.size(), 29);
    EXPECT_LE(publications.size(), 31);
    for (const auto& publication : publications) {
        // Only column 0 received text, so only its index may be listed.
        EXPECT_EQ(publication, (ArenaViewModel::ColumnsChange{false, {0}}));
    }
    model->cancelRun(); // the screen goes away: no cancel request, one last publication
    EXPECT_FALSE(model->running());
    // Ending the run touches both columns, and this publication also carries the text still held
    // back by the throttle, so that all 1000 letters are there.
    EXPECT_EQ(publications.last(), (ArenaViewModel::ColumnsChange{false, {0, 1}}));
    EXPECT_EQ(model->columns()[0].text, QString(1000, u'x'));
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(cancelsSent(), 0u);
}

} // namespace
} // namespace parlane::test
