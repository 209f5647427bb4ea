// Stored comparisons and the history through the view model: opening one (refused during a run,
// from the history with its prompt and offered models, missing), overlapping loads where the newest
// request wins, and clearing what is shown.
#include "ArenaFixture.h"
#include "support/TestSupport.h"

namespace parlane::test {
namespace {

using ArenaStoredTest = ArenaFixture;

const QString storedQuebec = u"cmp_seed_quebec"_s;
const QString storedHaiku = u"cmp_seed_haiku"_s;

TEST_F(ArenaStoredTest, OpensAComparisonFromTheHistory) {
    loadCatalog();
    QSignalSpy loading(model.get(), &ArenaViewModel::loadingComparisonChanged);
    ASSERT_TRUE(open(storedQuebec));
    EXPECT_EQ(loading.count(), 2);
    EXPECT_TRUE(model->fromHistory());
    EXPECT_EQ(model->prompt(), u"Planifie deux jours à Québec en hiver."_s);
    EXPECT_EQ(model->selected(), (QStringList{u"claude-sonnet-4"_s, u"gpt-4.1"_s, u"local:llama3.2:3b"_s}));
    EXPECT_EQ(model->columns().size(), 3);
    EXPECT_EQ(model->comparisonId(), storedQuebec);
    EXPECT_EQ(model->preferred(), u"gpt-4.1"_s);
    ASSERT_TRUE(model->judge().has_value());
    EXPECT_EQ(model->judge()->label(u"gpt-4.1"_s), u"B"_s);

    // More models than a comparison can hold, some the catalogue does not offer.
    server.state().script("/api/compare", Fault::json(R"({"comparison":{"id":"c8","prompt":"P","model_ids":
        ["o3","inconnu","gpt-4.1","o4-mini","gemini-2.5-pro","gemini-2.5-flash","deepseek-chat","grok-3",
         "codestral-latest","claude-opus-4"],"results":[]}})"));
    ASSERT_TRUE(open(u"c8"_s));
    EXPECT_EQ(model->selected(), (QStringList{u"o3"_s, u"gpt-4.1"_s, u"o4-mini"_s, u"gemini-2.5-pro"_s,
                                              u"gemini-2.5-flash"_s, u"deepseek-chat"_s}));
    EXPECT_TRUE(model->columns().isEmpty());
    EXPECT_EQ(model->judge(), std::nullopt);
}

TEST_F(ArenaStoredTest, MissingComparisonSaysSo) {
    server.state().script("/api/compare", Fault::json("{}"));
    EXPECT_FALSE(open(storedQuebec));
    EXPECT_EQ(model->errorText(), u"Comparaison introuvable."_s);
    EXPECT_FALSE(model->loadingComparison());
    model->dismissError();
    server.state().script("/api/compare", Fault::serverError(503, "r"));
    EXPECT_FALSE(open(storedQuebec));
    EXPECT_TRUE(model->errorText().has_value());
    EXPECT_TRUE(model->columns().isEmpty());
}

TEST_F(ArenaStoredTest, OpeningDuringARunIsRefusedWithoutARequest) {
    server.compare().stallAfter(2);
    startRun();
    waitStarted();
    server.state().clearRequests();
    EXPECT_FALSE(open(storedQuebec));
    EXPECT_TRUE(server.state().requestsTo("/api/compare").empty());
    EXPECT_FALSE(model->loadingComparison());
    model->clear(); // nothing while running
    EXPECT_EQ(model->columns().size(), 2);
    model->cancelRun();
}

TEST_F(ArenaStoredTest, NewestOpeningWinsWhateverTheOrderOfAnswers) {
    server.state().script("/api/compare", Fault::delay(300));
    bool firstShown = true;
    model->openComparison(storedQuebec, false, &context, [&firstShown](bool shown) { firstShown = shown; });
    ASSERT_TRUE(open(storedHaiku));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstShown; }, patience(20'000)));
    EXPECT_EQ(model->comparisonId(), storedHaiku);
    EXPECT_EQ(model->columns().size(), 2);
    EXPECT_FALSE(model->loadingComparison());
}

TEST_F(ArenaStoredTest, NewestHistoryLoadWins) {
    server.state().script("/api/compare", Fault::serverError(500, "old").after(300));
    const std::size_t before = server.state().requestsTo("/api/compare").size();
    bool firstDone = false;
    model->loadHistory(&context, [&firstDone] { firstDone = true; });
    // The failure is scripted for the first request the server sees: let the first load get there
    // before the second leaves, or a loaded machine may deliver them the other way round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo("/api/compare").size() > before; },
                                patience(20'000)));
    run([&](auto done) { model->loadHistory(&context, done); });
    EXPECT_EQ(model->history().size(), 2);
    EXPECT_FALSE(model->historyLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, patience(20'000)));
    EXPECT_EQ(model->historyError(), std::nullopt); // the older load's failure came too late
    EXPECT_TRUE(model->historyLoaded());

    server.state().script("/api/compare", Fault::serverError(500, "now"));
    run([&](auto done) { model->loadHistory(&context, done); });
    EXPECT_TRUE(model->historyError().has_value());
    EXPECT_EQ(model->history().size(), 2); // the rows stay
}

TEST_F(ArenaStoredTest, ClearRemovesWhatIsShown) {
    loadCatalog();
    ASSERT_TRUE(open(storedQuebec));
    QSignalSpy columns(model.get(), &ArenaViewModel::columnsChanged);
    model->clear();
    EXPECT_TRUE(model->columns().isEmpty());
    EXPECT_EQ(columns.count(), 1);
    EXPECT_EQ(model->comparisonId(), std::nullopt);
    EXPECT_EQ(model->preferred(), std::nullopt);
    EXPECT_EQ(model->judge(), std::nullopt);
    EXPECT_FALSE(model->fromHistory());
    EXPECT_EQ(model->prompt(), u"Planifie deux jours à Québec en hiver."_s); // the selection and prompt stay
    EXPECT_EQ(model->selected().size(), 3);
}

} // namespace
} // namespace parlane::test
