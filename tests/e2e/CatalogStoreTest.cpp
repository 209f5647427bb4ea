// The catalogue store against the devserver: the cache first, then the server; each refresh; a
// sign-out while answers are still on their way; overlapping requests; and model flags that the
// server refuses, undone field by field.
#include "CatalogStoreFixture.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Compares what the store shows, which signals it sends, what its cache holds and which requests
// the devserver recorded. The operations are asynchronous: run and runDone start one and wait for
// its callback, while the tests about overlap or sign-out call the store directly and wait on
// their own flags, so that they can act in between. store->reset() plays the sign-out. Faults and
// delays are scripted by path and must be in place before the request that should meet them. The
// fixture builds a new store and a new in-memory cache for each test, but rows of a table within
// one test share them.
class CatalogStoreTest : public CatalogStoreFixture {};

// The order in which the store presents the devserver's four presets. It is not the alphabetical
// order of the ids, as preset_future comes after preset_quick, so it has to be compared as a list.
const QStringList sortedPresetIds = {u"preset_code"_s, u"preset_default"_s, u"preset_quick"_s,
                                     u"preset_future"_s};

} // namespace

TEST_F(CatalogStoreTest, ShowsTheCacheFirstThenTheServerOneSignalPerCatalogue) {
    seedCache();
    // Holds back the catalogue's answer, so that the cached single model is on show for a while
    // before the 42 arrive.
    server.state().script("/api/models", devserver::Fault::delay(300));
    QList<qsizetype> appliedSizes;
    QList<bool> loadedAtEachCatalogue;
    // The slot reads the store while the signal is being sent, so the new catalogue has to be in
    // place before catalogChanged goes out. Recording both values here captures the intermediate
    // state, which the final one would hide.
    QObject::connect(store.get(), &CatalogStore::catalogChanged, &context, [&] {
        appliedSizes.append(store->models().models.size());
        loadedAtEachCatalogue.append(store->loaded());
    });
    QList<QStringList> presetSteps;
    QObject::connect(store.get(), &CatalogStore::presetsChanged, &context,
                     [&] { presetSteps.append(presetIds(store->presets())); });

    run([&](QObject* context, CatalogStore::Finished finished) { store->load(context, finished); });

    EXPECT_EQ(appliedSizes, (QList<qsizetype>{1, 42}));
    // Still false when the server's catalogue is applied: loaded marks the end of the whole load,
    // not the arrival of the models.
    EXPECT_EQ(loadedAtEachCatalogue, (QList<bool>{false, false}));
    EXPECT_EQ(presetSteps, (QList<QStringList>{{u"cached-preset"_s}, sortedPresetIds}));
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->projects().size(), 4);
    EXPECT_EQ(store->settings().tools.size(), 3);

    // What the server gave is what the cache now holds, presets in their sorted order.
    EXPECT_EQ(cachedAs<ModelCatalog>(CatalogStore::modelsKey), store->models());
    EXPECT_EQ(presetIds(cachedAs<QList<Preset>>(CatalogStore::presetsKey).value_or(QList<Preset>())),
              sortedPresetIds);
    EXPECT_EQ(cachedAs<ServerSettings>(CatalogStore::settingsKey), store->settings());
    EXPECT_EQ(cachedAs<QList<Project>>(CatalogStore::projectsKey), store->projects());
}

TEST_F(CatalogStoreTest, KeepsWhatItHasWhenTheServerFails) {
    struct Case {
        const char* name;
        bool loadFirst;       // a successful load before the failing one
        qsizetype models;     // shown after the failing load
        qsizetype cachedSize; // models under "models.v2" afterwards
    };
    const Case cases[] = {
        // The cache shows and stays; nothing is written over it.
        {"cached values, server down", false, 1, 1},
        // A second load reads no cache: the server's catalogue stays, the cache is left alone.
        {"second load, server down", true, 42, 1},
    };
    // The rows share one store and one cache. The reset clears what the previous row left on show,
    // and seedCache writes its four entries anew.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        store->reset();
        if (row.loadFirst) {
            run([&](QObject* context, CatalogStore::Finished finished) { store->load(context, finished); });
        }
        // Comes after the optional first load, which would otherwise write its 42 models over the
        // seed. With 42 on show and one in the cache, the second row can tell which of the two the
        // failing load left alone.
        seedCache();
        failEveryFetch();
        run([&](QObject* context, CatalogStore::Finished finished) { store->load(context, finished); });
        // True although the four fetches failed: it says that a load has ended, not that it
        // succeeded.
        EXPECT_TRUE(store->loaded());
        EXPECT_EQ(store->models().models.size(), row.models);
        EXPECT_EQ(cachedAs<ModelCatalog>(CatalogStore::modelsKey).value_or(ModelCatalog()).models.size(),
                  row.cachedSize);
        EXPECT_EQ(presetIds(cachedAs<QList<Preset>>(CatalogStore::presetsKey).value_or(QList<Preset>())),
                  QStringList{u"cached-preset"_s});
    }
}

TEST_F(CatalogStoreTest, EmptyCacheAndNoServerEndsLoadedAndEmpty) {
    failEveryFetch();
    run([&](QObject* context, CatalogStore::Finished finished) { store->load(context, finished); });
    EXPECT_TRUE(store->loaded());
    EXPECT_TRUE(store->models().models.isEmpty());
    EXPECT_TRUE(store->presets().isEmpty());
    EXPECT_EQ(store->settings(), ServerSettings());
    // A failed fetch leaves the entry absent instead of writing an encoded empty catalogue, which
    // would look like a server without models.
    EXPECT_FALSE(cached(CatalogStore::modelsKey).has_value());
}

TEST_F(CatalogStoreTest, AsksAgainWithoutRoutesWhenTheServerRefusesThem) {
    // One fault, used up by the first try, so the second gets the ordinary answer.
    server.state().script("/api/models", devserver::Fault::serverError(400, "req-routes"));
    run([&](QObject* context, CatalogStore::Finished finished) { store->refreshModels(context, finished); });
    std::vector<std::string> queries;
    for (const auto& request : server.state().requestsTo("/api/models")) {
        queries.push_back(request.query);
    }
    // Comparing the full list checks the order and rules out a third try. The retry drops routes
    // but keeps all=1.
    EXPECT_EQ(queries, (std::vector<std::string>{"all=1&routes=all", "all=1"}));
    EXPECT_EQ(store->models().models.size(), 42);
}

TEST_F(CatalogStoreTest, EachRefreshStoresAndCachesOrKeepsWhatItHad) {
    // The size is read from the store after the refresh. Settings are no list, so their row counts
    // the tools: none in the defaults, three from the server.
    struct Case {
        const char* name;
        std::string path;
        QString key;
        std::function<void(QObject*, CatalogStore::Finished)> refresh;
        std::function<qsizetype()> size;
        qsizetype expected;
    };
    const Case cases[] = {
        {"models", "/api/models", CatalogStore::modelsKey,
         [&](QObject* c, CatalogStore::Finished f) { store->refreshModels(c, f); },
         [&] { return store->models().models.size(); }, 42},
        {"presets", "/api/presets", CatalogStore::presetsKey,
         [&](QObject* c, CatalogStore::Finished f) { store->refreshPresets(c, f); },
         [&] { return store->presets().size(); }, 4},
        {"settings", "/api/settings", CatalogStore::settingsKey,
         [&](QObject* c, CatalogStore::Finished f) { store->refreshSettings(c, f); },
         [&] { return store->settings().tools.size(); }, 3},
        {"projects", "/api/projects", CatalogStore::projectsKey,
         [&](QObject* c, CatalogStore::Finished f) { store->refreshProjects(c, f); },
         [&] { return store->projects().size(); }, 4},
        {"prompts", "/api/prompts", CatalogStore::promptsKey,
         [&](QObject* c, CatalogStore::Finished f) { store->refreshPrompts(c, f); },
         [&] { return store->prompts().size(); }, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A failure first: nothing stored, nothing written.
        // (the catalogue is asked twice, the second time without routes)
        server.state().script(row.path, devserver::Fault::serverError(503, "req-1"),
                              row.path == "/api/models" ? 2 : 1);
        // Ends normally despite the failure: Finished carries no result, so the outcome can be
        // read just from the store and the cache.
        run(row.refresh);
        EXPECT_EQ(row.size(), 0);
        EXPECT_FALSE(cached(row.key).has_value());

        // The scripted faults are used up by now, so the same call reaches the ordinary data.
        run(row.refresh);
        EXPECT_EQ(row.size(), row.expected);
        EXPECT_TRUE(cached(row.key).has_value());
    }
    // Nothing here calls loadPromptsIfNeeded, so a plain refresh of the prompts also counts as
    // having loaded them.
    EXPECT_TRUE(store->promptsLoaded());
}

TEST_F(CatalogStoreTest, LoadsPromptsOnceAfterEachSignIn) {
    Prompt cachedPrompt;
    cachedPrompt.id = u"cached-prompt"_s;
    cachedPrompt.title = u"En cache"_s;
    // seedCache writes no prompts, so this test fills their entry itself.
    put(CatalogStore::promptsKey, Encode<QList<Prompt>>::to({cachedPrompt}));
    server.state().script("/api/prompts", devserver::Fault::delay(200));
    QList<qsizetype> steps;
    QObject::connect(store.get(), &CatalogStore::promptsChanged, &context,
                     [&] { steps.append(store->prompts().size()); });

    run([&](QObject* context, CatalogStore::Finished finished) {
        store->loadPromptsIfNeeded(context, finished);
    });
    EXPECT_EQ(steps, (QList<qsizetype>{1, 3}));
    EXPECT_TRUE(store->promptsLoaded());

    // The second call has to report its end, or run would time out, and yet send nothing: the
    // count below stays at one.
    run([&](QObject* context, CatalogStore::Finished finished) {
        store->loadPromptsIfNeeded(context, finished);
    });
    EXPECT_EQ(server.state().requestsTo("/api/prompts").size(), 1u);

    // Clearing the flag together with the list is what lets the next sign-in load the prompts
    // again.
    store->reset();
    EXPECT_FALSE(store->promptsLoaded());
    EXPECT_TRUE(store->prompts().isEmpty());
}

// refreshCatalog first posts to /api/models/refresh and then reads the catalogue. Unlike the plain
// refreshes it ends with a Result, and here that carries the error of the POST.
TEST_F(CatalogStoreTest, RefreshCatalogReportsOnlyItsOwnFailure) {
    QList<bool> flags;
    QObject::connect(store.get(), &CatalogStore::refreshingCatalogChanged, &context,
                     [&] { flags.append(store->isRefreshingCatalog()); });

    const auto done = runDone([&](QObject* c, CatalogStore::Done d) { store->refreshCatalog(c, d); });
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(store->models().models.size(), 42);
    // One change up and one down: reading the catalogue after the POST falls within the same busy
    // period.
    EXPECT_EQ(flags, (QList<bool>{true, false}));

    store->reset();
    // Forgets the requests of the successful run, so that the last check speaks of the failing one
    // alone.
    server.state().clearRequests();
    server.state().script("/api/models/refresh", devserver::Fault::serverError(502, "req-refresh"));
    const auto failed = runDone([&](QObject* c, CatalogStore::Done d) { store->refreshCatalog(c, d); });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().httpStatus, 502);
    EXPECT_FALSE(store->isRefreshingCatalog());
    EXPECT_TRUE(store->models().models.isEmpty());
    // A failed POST ends the operation there, without fetching a catalogue.
    EXPECT_TRUE(server.state().requestsTo("/api/models").empty());
}

TEST_F(CatalogStoreTest, SignOutDuringALoadDropsItsLateAnswers) {
    for (const char* path : {"/api/models", "/api/presets", "/api/settings", "/api/projects"}) {
        server.state().script(path, devserver::Fault::delay(400));
    }
    int catalogues = 0;
    QObject::connect(store.get(), &CatalogStore::catalogChanged, &context, [&] { ++catalogues; });
    bool finished = false;
    store->load(&context, [&] { finished = true; });
    // Waits until the four requests have reached the server, so that the sign-out falls between
    // sending and answering. An earlier reset would exercise the cache-reading phase, which the
    // next test covers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requests().size() == 4; }, patience(10'000)));
    store->reset();
    // The callback still comes after a sign-out, so a caller waiting on the load is not left
    // hanging.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(10'000)));

    EXPECT_FALSE(store->loaded());
    EXPECT_EQ(catalogues, 1); // the reset's own empty catalogue
    EXPECT_TRUE(store->models().models.isEmpty());
    EXPECT_TRUE(store->selectableModels().isEmpty());
    EXPECT_TRUE(store->presets().isEmpty());
    EXPECT_TRUE(store->projects().isEmpty());
    EXPECT_EQ(store->settings(), ServerSettings());
    // Late answers must stay out of the cache too, as the next load would show them before asking
    // the server.
    for (const QString& key : {CatalogStore::modelsKey, CatalogStore::presetsKey, CatalogStore::settingsKey,
                               CatalogStore::projectsKey}) {
        EXPECT_FALSE(cached(key).has_value()) << key.toStdString();
    }

    // The next sign-in loads afresh.
    run([&](QObject* context, CatalogStore::Finished done) { store->load(context, done); });
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->models().models.size(), 42);
}

TEST_F(CatalogStoreTest, SignOutWhileTheCacheIsReadShowsAndAsksNothing) {
    seedCache();
    server.state().clearRequests();
    bool finished = false;
    store->load(&context, [&] { finished = true; });
    // Follows load with no turn of the event loop in between, so the sign-out comes before the
    // cache's answer is handled.
    store->reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(10'000)));
    EXPECT_FALSE(store->loaded());
    EXPECT_TRUE(store->models().models.isEmpty());
    EXPECT_TRUE(store->presets().isEmpty());
    // The server is asked after the cache has been read, so a sign-out during that read must stop
    // the load before its first request.
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(CatalogStoreTest, TheNewestRequestWinsWhateverTheArrivalOrder) {
    // The older request answers last, with the full catalogue; the newer one at once, with two models.
    server.state().script("/api/models", devserver::Fault::delay(500));
    bool olderDone = false;
    store->refreshModels(&context, [&] { olderDone = true; });
    // The older request must have arrived, and so have met the delay, before the newer one is
    // prepared; otherwise the two could swap answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo("/api/models").size() == 1; },
                                patience(10'000)));
    answerNextWith("/api/models", "variants/models-malformed.json");
    run([&](QObject* context, CatalogStore::Finished finished) { store->refreshModels(context, finished); });
    // Confirms that the requests really overlapped. Had the older one ended already, the arrival
    // order under test would not have occurred.
    EXPECT_FALSE(olderDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return olderDone; }, patience(10'000)));

    // Two and not 42: the older answer is dropped on arrival, by the store and by the cache,
    // although its callback still runs.
    EXPECT_EQ(store->models().models.size(), 2);
    EXPECT_EQ(cachedAs<ModelCatalog>(CatalogStore::modelsKey).value_or(ModelCatalog()).models.size(), 2);
}

TEST_F(CatalogStoreTest, ARefusalUndoesOnlyTheFieldItChanged) {
    loadFromServer();
    refuse("claude-opus-4");
    const QString opus = u"claude-opus-4"_s;
    const QString mini = u"gpt-4.1-mini"_s;

    std::optional<Result<void, APIError>> hidden;
    std::optional<Result<void, APIError>> favourite;
    std::optional<Result<void, APIError>> docked;
    // Three changes under way together, on different fields, of which the server refuses the
    // first.
    store->setHidden(opus, true, &context, [&](auto result) { hidden = result; });
    store->setFavorite(mini, true, &context, [&](auto result) { favourite = result; });
    store->toggleDock(u"o3"_s, &context, [&](auto result) { docked = result; });
    // Shown at once.
    EXPECT_FALSE(selectableIds().contains(opus));
    EXPECT_TRUE(store->model(mini)->favorite);
    EXPECT_TRUE(store->models().dock.contains(u"o3"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden && favourite && docked; }, patience(10'000)));

    ASSERT_FALSE(hidden->ok());
    EXPECT_EQ(hidden->error().httpStatus, 409);
    EXPECT_EQ(hidden->error().message, u"Modification refusée."_s);
    EXPECT_TRUE(favourite->ok());
    EXPECT_TRUE(docked->ok());
    // The undo has to put back this one flag. Restoring a copy of the catalogue taken before
    // setHidden would also wipe out the favourite and the dock change made after it.
    EXPECT_FALSE(store->model(opus)->hidden);
    EXPECT_TRUE(selectableIds().contains(opus));
    EXPECT_TRUE(store->model(mini)->favorite);
    EXPECT_TRUE(store->models().dock.contains(u"o3"_s));
    // The cache holds the accepted changes and not the refused one.
    const auto stored = cachedAs<ModelCatalog>(CatalogStore::modelsKey);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->model(mini)->favorite);
    EXPECT_FALSE(stored->model(opus)->hidden);
    EXPECT_TRUE(stored->dock.contains(u"o3"_s));
}

TEST_F(CatalogStoreTest, OverlappingChangesOfOneFieldSettleOnTheNewestAccepted) {
    struct Case {
        const char* name;
        QStringList defaults; // setDefault calls, in order; "o3" is refused
        QString expected;
    };
    // What a refusal falls back to depends on its neighbours. With o3 then gpt-4.1, the refusal of
    // o3 must not bring claude-sonnet-4 back over the newer choice. With gpt-4.1 then o3, the
    // display goes from o3 to gpt-4.1, the newest accepted value, and not to the claude-sonnet-4
    // that the row began with.
    const Case cases[] = {
        {"refused alone", {u"o3"_s}, u"claude-sonnet-4"_s},
        {"refused older", {u"o3"_s, u"gpt-4.1"_s}, u"gpt-4.1"_s},
        {"refused newer", {u"gpt-4.1"_s, u"o3"_s}, u"gpt-4.1"_s},
        {"accepted between refusals", {u"o3"_s, u"gpt-4.1"_s, u"o3"_s}, u"gpt-4.1"_s},
    };
    loadFromServer();
    refuse("o3");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Gives the rows a common start; without it the third would begin with the gpt-4.1 that
        // the second settled on.
        ModelCatalog start = store->models();
        start.defaultModel = u"claude-sonnet-4"_s;
        store->apply(start);
        int pending = 0;
        for (const QString& id : row.defaults) {
            ++pending;
            store->setDefault(id, &context, [&](auto) { --pending; });
        }
        // Until the answers come, the last call decides what is shown, even where that id is about
        // to be refused.
        EXPECT_EQ(store->models().defaultModel, row.defaults.last());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending == 0; }, patience(10'000)));
        EXPECT_EQ(store->models().defaultModel, row.expected);
    }
}

TEST_F(CatalogStoreTest, TheDockHoldsEightDistinctIds) {
    loadFromServer();
    // Ten entries with a and b given twice. Dropping the repeats leaves exactly eight, a to h,
    // each at its first position.
    const QStringList ten = {u"a"_s, u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"b"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s};
    server.state().clearRequests();
    EXPECT_TRUE(runDone([&](QObject* c, CatalogStore::Done d) { store->setDock(ten, c, d); }).ok());
    EXPECT_EQ(lastRequest().body, R"({"dock":["a","b","c","d","e","f","g","h"]})");
    EXPECT_EQ(store->models().dock.size(), 8);

    // A ninth is refused before any request; toggling a docked one removes it.
    server.state().clearRequests();
    const auto full = runDone([&](QObject* c, CatalogStore::Done d) { store->toggleDock(u"o3"_s, c, d); });
    // Turns the result into an optional error, so that an unexpected success compares as nullopt
    // and fails the check instead of reading an error that isn't there.
    EXPECT_EQ(full.ok() ? std::nullopt : std::optional<APIError>(full.error()),
              CatalogStore::dockFullError());
    EXPECT_TRUE(server.state().requests().empty());
    EXPECT_TRUE(runDone([&](QObject* c, CatalogStore::Done d) { store->toggleDock(u"c"_s, c, d); }).ok());
    // Removal closes the gap and keeps the order. It also leaves seven ids, so the next toggle has
    // room and meets the server's refusal, not the full-dock error.
    EXPECT_EQ(store->models().dock, (QStringList{u"a"_s, u"b"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s}));

    // A refused dock comes back as it was.
    refuse("dock");
    const auto refused = runDone([&](QObject* c, CatalogStore::Done d) { store->toggleDock(u"o3"_s, c, d); });
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(store->models().dock.size(), 7);
    EXPECT_FALSE(store->models().dock.contains(u"o3"_s));
}

TEST_F(CatalogStoreTest, AChangeAnsweredAfterSignOutTouchesNothing) {
    loadFromServer();
    // The load has just cached its catalogue. With that removed, an entry found at the end could
    // come only from a late answer.
    wipeCache();
    refuse("claude-opus-4");
    // Both changes go to /api/models, so two delays are needed to hold both answers back until
    // after the reset.
    server.state().script("/api/models", devserver::Fault::delay(300), 2);
    std::optional<Result<void, APIError>> refused;
    std::optional<Result<void, APIError>> accepted;
    store->setFavorite(u"claude-opus-4"_s, true, &context, [&](auto result) { refused = result; });
    store->setFavorite(u"o3"_s, true, &context, [&](auto result) { accepted = result; });
    store->reset();
    // Both callbacks are still delivered after the sign-out, the refused one and the accepted one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused && accepted; }, patience(10'000)));
    // The refusal has nothing left to undo and the acceptance nothing to store: neither may bring
    // back part of the catalogue that the sign-out cleared.
    EXPECT_TRUE(store->models().models.isEmpty());
    EXPECT_FALSE(cached(CatalogStore::modelsKey).has_value());
}
