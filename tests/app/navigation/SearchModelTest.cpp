// The sidebar's search against the devserver: what is sent for a text, the pause before sending, the
// title hits and the filters, the semantic switch, the fallback to the offline cache for every kind
// of failure, and a late cache answer of an old search that must change nothing.
#include "NavigationFixture.h"

#include "Fault.h"
#include "models/Message.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

// Drives one SearchModel through its whole course: update takes a text and starts a pause, the end
// of the pause sends two requests, one to each path below, and their answers are merged into one
// list of hits. If either fails, the local cache answers in their place. The tests move the pause
// with a clock of their own and script the server's failures, so timing and errors are chosen and
// not waited for. Filters are set on the model before the update that should use them.
const std::string kList = "/api/conversations";
const std::string kSearch = "/api/search";

// Holds one model for the whole of a test, so hits, filters and the offline flag carry over from
// one search to the next, as several tests need.
class SearchModelTest : public NavigationFixture {
protected:
    void search(const QString& text) { model.update(text, *environment); }
    // Stores a conversation and its messages in the cache, as a load from the server would.
    void cacheDetail(const QString& id, const QString& title, const QStringList& texts) {
        // Message ids count from zero after the conversation's id, and roles alternate from the
        // user: two texts under conv_cached give conv_cached_m0 from the user and conv_cached_m1
        // from the assistant. The expected lists below rely on both.
        ConversationDetail detail;
        detail.conversation.id = id;
        detail.conversation.title = title;
        detail.conversation.createdAt = QDateTime::currentDateTimeUtc();
        for (qsizetype n = 0; n < texts.size(); ++n) {
            Message message;
            message.id = id + QStringLiteral("_m") + QString::number(n);
            message.conversationId = id;
            message.role = n % 2 == 0 ? MessageRole::User : MessageRole::Assistant;
            message.parts = {MessagePart(MessagePart::Text{texts.at(n)})};
            message.text = texts.at(n);
            message.createdAt = QDateTime::currentDateTimeUtc();
            detail.messages.append(message);
        }
        // The save reports back later, so the helper waits for it; a search made earlier could
        // miss the messages. A failed ASSERT here marks the test as failed but leaves only this
        // helper, and the caller goes on.
        bool saved = false;
        environment->cache()->saveDetail(detail, &context, [&saved](auto) { saved = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, patience(10'000)));
    }
    static QStringList ids(const QList<SearchHit>& hits) {
        QStringList list;
        for (const SearchHit& hit : hits) {
            list.append(hit.id);
        }
        return list;
    }

    SearchModel model;
    QObject context;
};

TEST_F(SearchModelTest, SendsTheTrimmedTextOfTwoCharactersOrMore) {
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> sent;
    };
    // The minimum counts characters as a reader sees them: "e" with a combining accent is two code
    // units and still too short. Trimming takes tabs and wide or no-break spaces, yet leaves a
    // line break in place.
    const Case cases[] = {
        {"spaces around two letters", QStringLiteral(" ab "), QStringLiteral("ab")},
        {"tabs, an em space and a no-break space", QStringLiteral("\t\u2003ab\u00A0"), QStringLiteral("ab")},
        {"a line break is kept", QStringLiteral("ab\n"), QStringLiteral("ab\n")},
        {"one letter", QStringLiteral("a"), std::nullopt},
        {"e and a combining accent is one character", QStringLiteral("e\u0301"), std::nullopt},
        {"blanks only", QStringLiteral(" \t "), std::nullopt},
        {"operators and accents reach the server unchanged", QStringLiteral("c++ & #é"),
         QStringLiteral("c++ & #é")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both records are emptied for each row, as the counts below are for this text alone.
        server.state().clearRequests();
        recording.clear();
        search(row.typed);
        // The model is already searching during the pause, before a request has left. A text that
        // is too short never enters that state.
        EXPECT_EQ(model.isSearching(), row.sent.has_value());
        if (!row.sent) {
            clock.advance(SearchModel::pause * 2); // a search would be sent inside the timer's call
            EXPECT_TRUE(recording.sentTo(kList).empty() && recording.sentTo(kSearch).empty());
            EXPECT_TRUE(model.hits().isEmpty());
            continue;
        }
        // One search means exactly one request to each path, both with the same trimmed text; only
        // the list is asked for a limit.
        finishSearch(model);
        const auto lists = queriesTo(kList);
        const auto searches = queriesTo(kSearch);
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(searches.size(), 1u);
        EXPECT_EQ(item(lists[0], QStringLiteral("q")), *row.sent);
        EXPECT_EQ(item(lists[0], QStringLiteral("limit")), QStringLiteral("20"));
        EXPECT_EQ(item(searches[0], QStringLiteral("q")), *row.sent);
    }
}

TEST_F(SearchModelTest, KeystrokesWithinThePauseSendOneSearch) {
    search(QStringLiteral("pl"));
    clock.advance(std::chrono::milliseconds(100));
    search(QStringLiteral("pla"));
    clock.advance(std::chrono::milliseconds(270));
    // Every keystroke starts the pause again. When the check below runs, "pl" is 369 ms older than
    // one pause and "pla" 269 ms, so a timer left over from either would have fired by then, while
    // "plan" is still one millisecond short.
    search(QStringLiteral("plan"));
    recording.clear();
    clock.advance(SearchModel::pause - std::chrono::milliseconds(1));
    EXPECT_TRUE(recording.sentTo(kList).empty() && recording.sentTo(kSearch).empty())
        << "sent before a quiet pause";
    finishSearch(model);
    ASSERT_EQ(queriesTo(kList).size(), 1u);
    ASSERT_EQ(queriesTo(kSearch).size(), 1u);
    EXPECT_EQ(item(queriesTo(kSearch)[0], QStringLiteral("q")), QStringLiteral("plan"));
    EXPECT_FALSE(model.offline());
}

TEST_F(SearchModelTest, TitleMatchesLeadOnlyWithoutActiveFilters) {
    search(QStringLiteral("québec"));
    finishSearch(model);
    // "Plan de voyage à Québec" and its variant match by title; the answer of conv_alpha by text.
    const QStringList found = ids(model.hits());
    ASSERT_GE(found.size(), 2);
    EXPECT_EQ(found.mid(0, 2),
              QStringList({QStringLiteral("title:conv_alpha"), QStringLiteral("title:conv_branch")}));
    EXPECT_TRUE(found.contains(QStringLiteral("conv_alpha_m1")));
    EXPECT_EQ(found.count(QStringLiteral("title:conv_alpha")), 1) << "the server's title hit is the same hit";
    EXPECT_EQ(model.hits().first().role, QStringLiteral("title"));
    // The snippet of a title hit is the title itself, without the bold marks that a text hit
    // carries.
    EXPECT_EQ(model.hits().first().snippet, QStringLiteral("Plan de voyage à Québec"));

    // An active filter removes the title hits, and the same word then gives only messages of the
    // chosen model. The list is checked for being non-empty as well, since the loop would pass
    // over an empty one.
    SearchFilters filters;
    filters.modelId = QStringLiteral("claude-sonnet-4");
    model.setFilters(filters);
    search(QStringLiteral("québec"));
    finishSearch(model);
    for (const SearchHit& hit : model.hits()) {
        EXPECT_NE(hit.role, QStringLiteral("title")) << hit.id.toStdString();
        EXPECT_EQ(hit.modelId, QStringLiteral("claude-sonnet-4")) << hit.id.toStdString();
    }
    EXPECT_FALSE(model.hits().isEmpty());
    EXPECT_EQ(item(queriesTo(kSearch).back(), QStringLiteral("model")), QStringLiteral("claude-sonnet-4"));

    // The semantic switch alone is no filter.
    SearchFilters semanticOff;
    semanticOff.semantic = false;
    model.setFilters(semanticOff);
    search(QStringLiteral("québec"));
    finishSearch(model);
    EXPECT_EQ(model.hits().first().id, QStringLiteral("title:conv_alpha"));
}

TEST_F(SearchModelTest, SemanticSearchOnlyWhenTheFilterAndThePreferenceBothAskForIt) {
    struct Case {
        bool filter;
        bool preference;
        QString sent; // "semantic" in the query: "0", or absent
    };
    // The server is told "0" as soon as one of the two says no; only when both agree is the
    // parameter left out.
    const Case cases[] = {
        {true, true, QString()},
        {true, false, QStringLiteral("0")},
        {false, true, QStringLiteral("0")},
        {false, false, QStringLiteral("0")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << row.filter << ", preference " << row.preference);
        environment->preferences().setSemanticSearch(row.preference);
        SearchFilters filters;
        filters.semantic = row.filter;
        model.setFilters(filters);
        // The text is the same in every row, so this also needs update to search again for an
        // unchanged text; otherwise the last query would be that of the row before.
        search(QStringLiteral("tourte"));
        finishSearch(model);
        EXPECT_EQ(item(queriesTo(kSearch).back(), QStringLiteral("semantic")), row.sent);
    }
}

// Whichever request fails, the cache answers instead and the results say so; without a cache there
// is nothing to show, offline all the same.
TEST_F(SearchModelTest, AFailedRequestTurnsToTheOfflineCache) {
    // Only the first message holds the word searched for, so the cache has a single right answer,
    // conv_cached_m0, and hits left over from the server would show at once.
    cacheDetail(QStringLiteral("conv_cached"), QStringLiteral("Notes de cuisine"),
                {QStringLiteral("Une tourtière pour huit"), QStringLiteral("Comptez trois heures.")});
    struct Case {
        const char* name;
        bool listFails;
        bool searchFails;
    };
    const Case cases[] = {
        {"the list fails", true, false},
        {"the search fails", false, true},
        {"both fail", true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A server that answers first, so that the failure has a state to replace.
        search(QStringLiteral("tourtière"));
        finishSearch(model);
        ASSERT_FALSE(model.offline());
        // The two requests fail in different ways, one with a server error and one with an answer
        // that is not JSON, and both must lead to the cache.
        if (row.listFails) {
            server.state().script(kList, Fault::serverError(503, "req_list"));
        }
        if (row.searchFails) {
            server.state().script(kSearch, Fault::notJSON());
        }
        search(QStringLiteral("tourtière"));
        finishSearch(model);
        EXPECT_TRUE(model.offline());
        // One failure is enough to set aside the answer of the other request too: the hits are the
        // cache's alone, not a mixture.
        EXPECT_EQ(ids(model.hits()), QStringList({QStringLiteral("conv_cached_m0")}));
        EXPECT_EQ(model.hits().first().snippet, QStringLiteral("Une <b>tourtière</b> pour huit"));
        // The next search the server answers is online again.
        search(QStringLiteral("tourtière"));
        finishSearch(model);
        EXPECT_FALSE(model.offline());
    }

    const auto uncached = environmentWithoutCache();
    ASSERT_EQ(uncached->cache(), nullptr);
    SearchModel alone;
    // Only the search request fails here. The list may still answer, but its titles are not shown
    // on their own.
    server.state().script(kSearch, Fault::serverError(500, "req_search"));
    alone.update(QStringLiteral("tourtière"), *uncached);
    finishSearch(alone);
    EXPECT_TRUE(alone.hits().isEmpty());
    EXPECT_TRUE(alone.offline());
}

TEST_F(SearchModelTest, ATooShortTextStopsTheSearchAndKeepsTheOfflineFlag) {
    // Ends a first search offline, so that the flag has a value to keep.
    server.state().script(kList, Fault::serverError(500, "req"));
    search(QStringLiteral("tourtière"));
    finishSearch(model);
    ASSERT_TRUE(model.offline());
    // Left inside its pause and never finished: the one-letter text that follows has to cancel it
    // before it is sent.
    search(QStringLiteral("voyage"));
    ASSERT_TRUE(model.isSearching());
    search(QStringLiteral("v"));
    EXPECT_FALSE(model.isSearching());
    EXPECT_TRUE(model.hits().isEmpty());
    EXPECT_TRUE(model.offline());
    clock.advance(SearchModel::pause * 2);
    // The one request counted is that of "tourtière", whose search went out along with the failing
    // list. A second would be "voyage", sent in spite of the cancellation.
    EXPECT_EQ(recording.sentTo(kSearch).size(), 1u) << "the cancelled search was sent";
}

// An old search whose server failed asks the cache; a newer search starts before the cache answers.
// The old answer must not land: no old hits, no "offline", and the newer search still running.
TEST_F(SearchModelTest, ALateCacheAnswerOfAnOldSearchChangesNothing) {
    // The cached message matches the old text, so if the late answer were accepted it would bring
    // a hit and the offline flag with it.
    cacheDetail(QStringLiteral("conv_cached"), QStringLiteral("Notes"), {QStringLiteral("Une tourtière")});
    server.state().script(kList, Fault::serverError(500, "req"));
    // Holding the failing answer fixes the order of events: the request is known to have arrived
    // before the cache is made busy, and the failure is let go only afterwards.
    server.state().holdAnswers(kList);
    search(QStringLiteral("tourtière"));
    clock.advance(SearchModel::pause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().heldAnswers(kList) == 1; }, patience(20'000)));
    // Keep the cache busy, so that the fallback's answer comes well after the failure was read.
    Conversation filler;
    filler.createdAt = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < 4000; ++n) {
        filler.id = QStringLiteral("conv_fill%1").arg(n);
        environment->cache()->upsertConversation(filler);
    }
    // The failure arrives and the fallback is asked of the busy cache; at once, a newer search.
    server.state().releaseAnswers(kList);
    ASSERT_TRUE(recording.waitOver(kList));
    // The clock is not moved after this, so the newer search stays in its pause and sends nothing.
    // Whatever changes from here on can come only from the old one.
    search(QStringLiteral("tourtières"));
    // Waits for the cache to work through its queue, then lets the answers reach the model.
    // Checking earlier would pass simply because the old answer had not come yet.
    drainCache(*environment->cache());
    QApplication::processEvents();
    EXPECT_TRUE(model.isSearching());
    EXPECT_FALSE(model.offline());
    EXPECT_TRUE(model.hits().isEmpty());
}

// Offline, the cache's hits are held to what the cache can check of the filters (author, model,
// dates); when a filter it cannot check is active, the results say so.
TEST_F(SearchModelTest, OfflineHitsKeepToTheFiltersTheCacheCanCheck) {
    // The title matches the word as well, yet the expected lists name messages only: a cache
    // answer brings no title hit here. The two messages have different authors, so the role filter
    // can tell them apart.
    cacheDetail(
        QStringLiteral("conv_cached"), QStringLiteral("Tourtière du réveillon"),
        {QStringLiteral("Une tourtière pour huit"), QStringLiteral("La tourtière cuit trois heures.")});
    struct Case {
        const char* name;
        std::function<void(SearchFilters&)> set;
        QStringList hits;
        bool ignores;
    };
    // A filter the cache can check narrows the hits without a notice, even down to none: messages
    // dated now all fall before tomorrow. One it cannot check leaves the hits as they are and
    // raises the flag, so an unfiltered list is not taken for a filtered one.
    const Case cases[] = {
        {"no filter", [](SearchFilters&) {}, {"conv_cached_m0", "conv_cached_m1"}, false},
        {"answers only",
         [](SearchFilters& f) { f.role = QStringLiteral("assistant"); },
         {"conv_cached_m1"},
         false},
        {"my messages only",
         [](SearchFilters& f) { f.role = QStringLiteral("user"); },
         {"conv_cached_m0"},
         false},
        {"from tomorrow",
         [](SearchFilters& f) { f.from = QDateTime::currentDateTimeUtc().addDays(1); },
         {},
         false},
        {"favourites, which the cache cannot tell",
         [](SearchFilters& f) { f.favoritesOnly = true; },
         {"conv_cached_m0", "conv_cached_m1"},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SearchFilters filters;
        row.set(filters);
        model.setFilters(filters);
        // Scripted again for each row, as one request uses it up.
        server.state().script(kSearch, Fault::serverError(503, "req_search"));
        search(QStringLiteral("tourtière"));
        finishSearch(model);
        ASSERT_TRUE(model.offline());
        // Sorted because the order of the cache's hits is not what is tested; the expected ids are
        // written in ascending order.
        QStringList found = ids(model.hits());
        found.sort();
        EXPECT_EQ(found, row.hits);
        EXPECT_EQ(model.offlineIgnoresFilters(), row.ignores);
    }
}

TEST_F(SearchModelTest, CacheHitsAreCheckedAgainstModelAndDates) {
    const QDateTime noon = QDateTime(QDate(2027, 3, 5), QTime(12, 0), Qt::UTC);
    // Model and date are optional, so that a hit lacking either can be built; an active filter has
    // to decide what to do with it.
    const auto hit = [](const char* id, const char* role, std::optional<QString> modelId,
                        std::optional<QDateTime> at) {
        SearchHit made;
        made.id = QString::fromLatin1(id);
        made.role = QString::fromLatin1(role);
        made.modelId = std::move(modelId);
        made.createdAt = std::move(at);
        return made;
    };
    // Each hit is there to be dropped for its own reason: a title, a matching message, one of
    // another model two days later, and one with neither model nor date.
    const QList<SearchHit> hits = {hit("title:c", "title", std::nullopt, noon),
                                   hit("a", "assistant", "o3", noon),
                                   hit("b", "assistant", "gpt-4.1", noon.addDays(2)),
                                   hit("undated", "user", std::nullopt, std::nullopt)};
    struct Case {
        const char* name;
        SearchFilters filters;
        QStringList kept;
    };
    SearchFilters byModel;
    byModel.modelId = QStringLiteral("o3");
    // Runs from 11:59 on 5 March to noon on 6 March. Hit "a" at noon on the 5th is inside and "b"
    // on the 7th is past the end. The title hit has the same time as "a" and still goes, because
    // titles are dropped under an active filter.
    SearchFilters window;
    window.from = noon.addSecs(-60);
    window.to = noon.addDays(1);
    SearchFilters semanticOnly;
    semanticOnly.semantic = false;
    const Case cases[] = {
        {"semantic is no filter", semanticOnly, {"title:c", "a", "b", "undated"}},
        {"model", byModel, {"a"}},
        {"dates, an undated hit cannot keep to them", window, {"a"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Compared unsorted, so the function must also keep the hits in the order it was given.
        EXPECT_EQ(ids(SearchModel::cacheHitsWithin(hits, row.filters)), row.kept);
    }
}

} // namespace
