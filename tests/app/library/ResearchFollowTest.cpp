// Following research runs against the devserver in virtual time: the live report and its 33 ms
// publication, re-attaching after drops (waits, attempts, "after"), how each kind of ending leaves the
// screen's state, cancelling, and reloading after a lost connection.
#include "ResearchFixture.h"
#include "support/TestSupport.h"

#include <functional>

namespace parlane::test {

namespace {

class ResearchFollowTest : public ResearchFixture {
protected:
    // Runs slowly enough (about 4.5 s) to be acted on while it streams.
    void slowRuns() {
        options.pace = 20ms;
        server.research().setOptions(options);
    }
    // Starts a run and waits for its "start" frame (the run then has its server id too).
    void startAndWaitStarted() {
        startRun();
        ASSERT_TRUE(waitFor([&] { return model->selectedId().has_value(); }));
    }
    QString researchId() { return QString::fromStdString(server.research().lastResearchId().value_or("")); }
    QString runId() { return QString::fromStdString(server.research().lastRunId().value_or("")); }

    // The follower is waiting to re-attach (its timer alone on the clock): the wait must last exactly
    // `delay`, then the re-attach request goes out.
    void passWait(std::chrono::milliseconds delay) {
        ASSERT_TRUE(waitFor([&] { return clock.pendingCount() == 1 || !model->running(); }));
        ASSERT_TRUE(model->isReconnecting());
        const size_t before = reattaches().size();
        clock.advance(delay - 1ms);
        ASSERT_EQ(clock.pendingCount(), 1) << "re-attached before " << delay.count() << " ms";
        ASSERT_EQ(reattaches().size(), before) << "re-attached before " << delay.count() << " ms";
        clock.advance(1ms);
        ASSERT_EQ(clock.pendingCount(), 0) << "still waiting after " << delay.count() << " ms";
        ASSERT_EQ(reattaches().size(), before + 1) << "not re-attached after " << delay.count() << " ms";
    }
    // The next `times` re-attachments are refused (an error that is worth another attempt).
    void refuseReattachments(int times) {
        server.state().script("/api/chat/stream", Fault::serverError(503, "req_busy"), times);
    }
};

} // namespace

TEST_F(ResearchFollowTest, AStartedRunStreamsItsReportThenTheStoredRunReplacesIt) {
    model->setModelId(u"claude-sonnet-4"_s);
    model->setDepth(ResearchDepth::deep);
    model->setQuestion(u"  Comment se porte la saison des sucres ?\n"_s);
    model->start();
    ASSERT_TRUE(model->live().has_value());
    EXPECT_EQ(model->live()->question, u"Comment se porte la saison des sucres ?");
    EXPECT_EQ(model->selectedId(), std::nullopt);
    EXPECT_EQ(model->question(), u"  Comment se porte la saison des sucres ?\n"); // the form keeps its text
    waitStreamEnded();

    const auto starts = server.state().requestsTo("/api/research", "POST");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(
        starts[0].body,
        R"({"depth":"deep","modelId":"claude-sonnet-4","question":"Comment se porte la saison des sucres ?"})");
    // The report grew publication after publication, to the whole of it.
    ASSERT_GE(published.size(), 2);
    for (qsizetype i = 1; i < published.size(); ++i) {
        EXPECT_TRUE(published[i].startsWith(published[i - 1]));
        EXPECT_GT(published[i].size(), published[i - 1].size());
    }
    EXPECT_EQ(published.last(), wholeReport());
    // The stored run, loaded fresh, replaces the live view; the list is reloaded.
    EXPECT_FALSE(model->live().has_value());
    EXPECT_EQ(model->selectedId(), researchId());
    ASSERT_TRUE(model->detail().has_value());
    EXPECT_EQ(model->detail()->status, u"complete");
    EXPECT_EQ(model->detail()->report, wholeReport());
    EXPECT_EQ(model->detail()->sources.size(), 5);
    EXPECT_TRUE(model->runsLoaded());
    EXPECT_EQ(model->runs().front().id, researchId());
}

TEST_F(ResearchFollowTest, ThePhasesPlanAndSourcesArriveLive) {
    slowRuns();
    startRun();
    ASSERT_TRUE(waitFor([&] { return model->live() && model->live()->sources.size() == 5; }));
    EXPECT_EQ(model->live()->id, researchId());
    EXPECT_EQ(model->live()->conversationId, u"conv_research_1");
    EXPECT_GE(model->live()->completedPhases, 1);
    ASSERT_TRUE(model->live()->plan.has_value());
    EXPECT_EQ(model->live()->plan->queries.size(), 2);
    waitStreamEnded();
    ASSERT_TRUE(lastLive.has_value());
    EXPECT_EQ(lastLive->completedPhases, 4);
    EXPECT_EQ(lastLive->finalStatus, u"complete");
    EXPECT_EQ(lastLive->costUsd, 0.1875);
    EXPECT_EQ(lastLive->sources[0].evidenceCount, 3);
    EXPECT_EQ(lastLive->sources[1].evidenceCount, 2);
    EXPECT_TRUE(lastLive->sources[3].failed);
    EXPECT_TRUE(lastLive->sources[4].fetched);
}

TEST_F(ResearchFollowTest, PublicationsComeAtMostEvery33MsAndTheLastTextIsFlushedAtTheEnd) {
    startRun();
    waitStreamEnded(); // the clock moves 33 ms at a time
    ASSERT_GE(publishedAt.size(), 2u);
    for (size_t i = 1; i + 1 < publishedAt.size(); ++i) {
        EXPECT_GE(publishedAt[i] - publishedAt[i - 1], 33ms) << i;
    }
    EXPECT_EQ(published.last(), wholeReport());

    // With the clock standing still the timer never fires: the end of the stream publishes it all.
    renew();
    startRun();
    ASSERT_TRUE(waitFor([&] { return !model->running(); }));
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published[0], wholeReport());
    EXPECT_EQ(clock.pendingCount(), 0); // no timer left behind
    waitStreamEnded();
}

TEST_F(ResearchFollowTest, ADropMidStreamReattachesAfterTheLastFrameAndCompletes) {
    server.research().dropAfter(60); // in the middle of the report's text
    startRun();
    ASSERT_TRUE(waitFor([&] { return model->isReconnecting(); }));
    ASSERT_TRUE(pumpUntil([&] { return !reattaches().empty(); }));
    EXPECT_NE(reattaches()[0].query.find("after=60&run=" + runId().toStdString()), std::string::npos)
        << reattaches()[0].query;
    waitStreamEnded();
    EXPECT_FALSE(model->isReconnecting());
    EXPECT_FALSE(model->connectionLost());
    EXPECT_EQ(published.last(), wholeReport()); // nothing repeated, nothing lost
    EXPECT_EQ(model->detail()->status, u"complete");
}

TEST_F(ResearchFollowTest, WaitsDoubleToFifteenSecondsProgressResetsThemAndTwelveFailuresLoseTheRun) {
    server.research().dropAfter(3);
    refuseReattachments(5);
    server.research().dropAfter(2); // the sixth re-attachment brings frames 4 and 5, then drops
    startRun();
    for (std::chrono::milliseconds wait : {1s, 2s, 4s, 8s, 15s}) {
        passWait(wait);
        EXPECT_NE(reattaches().back().query.find("after=3&"), std::string::npos) << reattaches().back().query;
    }
    passWait(15s);
    // Progress gives the attempts back: the count starts again, from the new last frame.
    ASSERT_TRUE(waitFor([&] { return clock.pendingCount() == 1; }));
    refuseReattachments(12);
    for (std::chrono::milliseconds wait : {1s, 2s, 4s, 8s, 15s, 15s, 15s, 15s, 15s, 15s, 15s, 15s}) {
        passWait(wait);
        EXPECT_NE(reattaches().back().query.find("after=5&"), std::string::npos) << reattaches().back().query;
    }
    ASSERT_TRUE(waitFor([&] { return !model->running(); }));
    EXPECT_TRUE(model->connectionLost());
    EXPECT_FALSE(model->isReconnecting());
    ASSERT_TRUE(model->live().has_value()); // what was received stays
    EXPECT_EQ(model->live()->sources.size(), 2);
    EXPECT_EQ(model->errorText(), std::nullopt);
}

TEST_F(ResearchFollowTest, HowEachEndingLeavesTheScreen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<QString> errorText;
        bool liveShown;
        bool connectionLost;
        bool detailShown;
    };
    const QString budget = u"Budget atteint — Plafond de dépenses mensuel atteint (25,00 $)."_s;
    const auto dropThen = [this](Fault fault) {
        return [this, fault] {
            server.research().dropAfter(5);
            server.state().script("/api/chat/stream", fault);
        };
    };
    const Case cases[] = {
        {"gone: 404 on re-attach", dropThen(Fault::serverError(404, "r1")), std::nullopt, false, false, true},
        {"gone: 410 on re-attach", dropThen(Fault::serverError(410, "r2")), std::nullopt, false, false, true},
        {"gone: JSON on re-attach", dropThen(Fault::json("{}")), std::nullopt, false, false, true},
        // A locked session also ends it for the reload of the selected run: nothing is shown.
        {"locked on re-attach", dropThen(Fault::locked()), APIError::locked(std::nullopt).message, false,
         false, false},
        {"dropped before the run frame", [this] { server.research().dropAfter(0); }, std::nullopt, true, true,
         false},
        {"start refused: budget",
         [this] { server.state().script("/api/research", ResearchArea::budgetRefusal()); }, budget, false,
         false, false},
        {"start answered JSON", [this] { server.state().script("/api/research", Fault::json("{}")); },
         u"Réponse inattendue du serveur."_s, false, false, false},
        {"an error before start",
         [this] {
             options.variant = ResearchOptions::Variant::errorBeforeStart;
             server.research().setOptions(options);
         },
         std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        options = {};
        options.pace = 1ms;
        server.research().setOptions(options);
        c.arrange();
        const int listLoads = requestCount("GET", "/api/research");
        startRun();
        waitStreamEnded();
        server.state().unscript("/api/chat/stream");
        server.state().unscript("/api/research");
        signIn(); // after the locked session
        EXPECT_EQ(model->errorText(), c.errorText);
        EXPECT_EQ(model->live().has_value(), c.liveShown);
        EXPECT_EQ(model->connectionLost(), c.connectionLost);
        EXPECT_EQ(model->detail().has_value(), c.detailShown);
        EXPECT_FALSE(model->running());
        EXPECT_GT(requestCount("GET", "/api/research"), listLoads)
            << "the list is reloaded after every stream";
        if (c.detailShown) {
            EXPECT_EQ(model->detail()->id, researchId());
        }
    }
    EXPECT_EQ(model->live()->error, u"Modèle de recherche indisponible.");
    EXPECT_EQ(model->live()->finalStatus, u"error");
}

TEST_F(ResearchFollowTest, NoLongerFollowingKeepsTheLastState) {
    slowRuns();
    startAndWaitStarted();
    model->stopFollowing();
    EXPECT_FALSE(model->running());
    ASSERT_TRUE(model->live().has_value());
    EXPECT_EQ(model->live()->id, researchId());
    EXPECT_EQ(model->errorText(), std::nullopt);
    EXPECT_FALSE(model->connectionLost());
    // The run goes on on the server; opening it follows it again from its first frame.
    open(researchId(), true);
    EXPECT_TRUE(model->running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reattaches().empty(); }, patience(10'000)));
    EXPECT_EQ(reattaches().back().query, "after=-1&run=" + runId().toStdString());
    waitStreamEnded();
    EXPECT_EQ(model->detail()->report, wholeReport());
    // Opened without following, a stored run is only shown.
    open(u"rs_seed_complete"_s, false);
    EXPECT_FALSE(model->running());
}

TEST_F(ResearchFollowTest, CancellingBeforeTheRunHasAnIdAsksToRetry) {
    startRun();
    model->cancel();
    EXPECT_EQ(model->errorText(),
              u"La recherche n'a pas encore d'identifiant d'exécution ; réessaie dans un instant.");
    EXPECT_FALSE(model->stopping());
    waitStreamEnded();
    EXPECT_TRUE(server.state().requestsTo("/api/chat/cancel").empty());
}

TEST_F(ResearchFollowTest, CancellingAFollowedRunStopsItOnTheServer) {
    slowRuns();
    startAndWaitStarted();
    model->cancel();
    EXPECT_TRUE(model->stopping());
    model->cancel(); // once is enough
    waitStreamEnded();
    const auto cancels = server.state().requestsTo("/api/chat/cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].body, R"({"runId":")" + runId().toStdString() + R"("})");
    EXPECT_FALSE(model->stopping());
    EXPECT_EQ(model->detail()->status, u"cancelled");

    // A stored run followed before its stream named the run is cancelled by the id it was followed with.
    renew();
    startAndWaitStarted();
    model->stopFollowing();
    const QString followed = runId();
    model->follow(followed, ResearchRun{.id = researchId()});
    model->cancel();
    EXPECT_TRUE(model->stopping());
    waitStreamEnded();
    const auto second = server.state().requestsTo("/api/chat/cancel");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].body, R"({"runId":")" + followed.toStdString() + R"("})");
}

TEST_F(ResearchFollowTest, ARefusedCancellationGoesBackToFollowing) {
    slowRuns();
    startAndWaitStarted();
    server.state().script("/api/chat/cancel", Fault::serverError(500, "req_cancel"));
    model->cancel();
    ASSERT_TRUE(waitFor([&] { return !model->stopping(); }));
    EXPECT_TRUE(model->running());
    EXPECT_FALSE(toastTexts.isEmpty());
    model->stopFollowing();
}

TEST_F(ResearchFollowTest, CancellingARunNotFollowedReopensItAfterASecond) {
    slowRuns();
    startAndWaitStarted();
    model->stopFollowing();
    ASSERT_TRUE(waitFor([&] { return !model->runsLoading(); }));
    const int listLoads = requestCount("GET", "/api/research");
    bool finished = false;
    model->cancelRun(runId(), &context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return toastTexts.contains(u"Annulation demandée"_s); }));
    clock.advance(ResearchViewModel::cancelRunPause - 1ms);
    EXPECT_EQ(requestCount("GET", "/api/research"), listLoads); // nothing before the pause is over
    clock.advance(1ms);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_FALSE(model->running());
    ASSERT_TRUE(model->detail().has_value());
    EXPECT_EQ(model->detail()->status, u"cancelled");
    EXPECT_EQ(model->detail()->live, std::nullopt);
    EXPECT_EQ(requestCount("GET", "/api/research"), listLoads + 1);
}

TEST_F(ResearchFollowTest, ReloadingAfterALostConnectionFollowsTheRunAgain) {
    options.holdAfter = 40; // the run still executes when the client comes back, however long that takes
    server.research().setOptions(options);
    server.research().dropAfter(30);
    refuseReattachments(12);
    startRun();
    ASSERT_TRUE(pumpUntil([&] { return !model->running(); }, 1s));
    ASSERT_TRUE(model->connectionLost());
    bool finished = false;
    model->reloadAfterConnectionLoss(&context, [&] { finished = true; });
    EXPECT_FALSE(model->connectionLost());
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(model->running()); // still streaming on the server: followed from its first frame
    server.research().release();
    waitStreamEnded();
    EXPECT_EQ(model->detail()->report, wholeReport());

    // Lost before the run had an id, and nothing selected: the live view goes, the list reloads.
    renew();
    options.holdAfter.reset();
    server.research().setOptions(options);
    server.research().dropAfter(0);
    startRun();
    waitStreamEnded();
    ASSERT_TRUE(model->connectionLost());
    finished = false;
    model->reloadAfterConnectionLoss(&context, [&] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_FALSE(model->live().has_value());
    EXPECT_FALSE(model->running());
}

TEST_F(ResearchFollowTest, DestroyingTheViewModelEndsTheFollowSilently) {
    slowRuns();
    startAndWaitStarted();
    model.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    // The run goes on on the server: a cancel would have been sent at once.
    EXPECT_EQ(requestCount("POST", "/api/chat/cancel"), 0);
}

} // namespace parlane::test
