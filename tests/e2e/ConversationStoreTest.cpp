// The conversation list store against the devserver's conversations: the cache first and then the
// server, stale answers dropped (newest request wins), the cache written without evicting what a
// full page left out, the network fallback, single upserts in list order, and optimistic changes
// whose refusal takes back only the conversation they touched.
#include "ChatFixture.h"

#include "JsonRead.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

class ConversationStoreTest : public ChatFixture {
protected:
    // The devserver's list of `filter` as the store asks for it.
    QStringList serverIds(const std::string& filter = "all") {
        devserver::DevConversations::ListQuery query;
        query.filter = filter;
        query.limit = ConversationStore::serverLimit;
        const std::optional<JSONValue> json = JSONValue::parse(QByteArray::fromStdString(serverList(filter)));
        const JSONValue::Array list =
            json->find(QStringLiteral("conversations"))->arrayValue().value_or(JSONValue::Array());
        QStringList ids;
        for (const JSONValue& each : list) {
            ids.append(each.find(QStringLiteral("id"))->stringValue().value_or(QString()));
        }
        return ids;
    }
    std::string serverList(const std::string& filter = "all") {
        devserver::DevConversations::ListQuery query;
        query.filter = filter;
        query.limit = ConversationStore::serverLimit;
        return server.state().conversations().listJson(query);
    }
    // Waits for the outcome of a call that the test started itself.
    template <typename T> void waitFor(const std::optional<T>& outcome) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(20'000)));
    }
    // Waits until every list request the client made has been answered and handled, and the cache
    // has written what the answers gave it.
    void waitListsAnswered() {
        ASSERT_TRUE(recording.waitOver("/api/conversations"));
        drainCache();
    }
    void waitForRequests(const std::string& path, size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo(path).size() >= count; },
                                    patience(10'000)));
    }
    void patchOnServer(const std::string& id, const std::string& body) {
        ASSERT_TRUE(server.state().conversations().patch(id, *devserver::readJson(body)).has_value());
    }
    // A network failure of the next list request: a redirect to another origin is refused locally.
    void cutNextList() {
        server.state().script("/api/conversations", Fault::redirect("http://127.0.0.1:9/x"));
    }
    static bool allPinned(const QList<Conversation>& list) {
        return std::all_of(list.cbegin(), list.cend(), [](const Conversation& each) { return each.pinned; });
    }
};

} // namespace

TEST_F(ConversationStoreTest, ShowsTheCachedListFirstThenTheServersList) {
    cacheConversation(conversation(QStringLiteral("conv_cached1"), 5));
    cacheConversation(conversation(QStringLiteral("conv_cached2"), 10));
    struct Seen {
        QStringList ids;
        bool loading;
    };
    QList<Seen> seen;
    QObject::connect(conversations.get(), &ConversationStore::itemsChanged, &context, [&] {
        seen.append({idsOf(conversations->items()), conversations->isLoading()});
    });
    refresh();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].ids, QStringList({QStringLiteral("conv_cached1"), QStringLiteral("conv_cached2")}));
    EXPECT_FALSE(seen[0].loading); // shown before the server is asked
    EXPECT_EQ(seen[1].ids, serverIds());
    EXPECT_EQ(seen[1].ids.size(), ConversationStore::serverLimit);
    EXPECT_FALSE(conversations->isLoading());
    EXPECT_FALSE(conversations->isStale());

    // A list that is neither empty nor stale is not read from the cache again.
    seen.clear();
    refresh();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(server.state().requestsTo("/api/conversations").size(), 2u);
}

// Only an answer that holds the whole of its kind may replace the cached list; a full page of 300
// leaves out conversations that are still on the server, and evicting them would lose their details.
TEST_F(ConversationStoreTest, WritesTheCacheWithoutEvictingWhatAFullPageLeftOut) {
    struct Case {
        const char* name;
        ConversationFilter filter;
        bool localSurvives;
    };
    const Case cases[] = {
        {"all: a full page is only upserted", ConversationFilter::all, true},
        {"favourites: upserted one by one", ConversationFilter::favorites, true},
        {"archived: the whole kind replaces", ConversationFilter::archived, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        conversations->reset();
        cacheRead<bool>([&](auto done) { cache->wipe(&context, [done](CacheStatus) { done(true); }); });
        // A conversation of the filter's kind that the server does not list.
        Conversation local = conversation(QStringLiteral("conv_local"), 60);
        local.favorite = true;
        if (row.filter == ConversationFilter::archived) {
            local.archivedAt = QDateTime::currentDateTimeUtc();
        }
        ConversationDetail detail;
        detail.conversation = local;
        cacheDetail(detail);
        preferences->setListFilter(row.filter);
        conversations = std::make_unique<ConversationStore>(*client, cache.get(), *preferences);
        refresh();
        const std::string wire = row.filter == ConversationFilter::archived    ? "archived"
                                 : row.filter == ConversationFilter::favorites ? "favorite"
                                                                               : "all";
        ASSERT_EQ(idsOf(conversations->items()), serverIds(wire));
        const QStringList cached = idsOf(cachedList(row.filter));
        for (const QString& id : serverIds(wire)) {
            EXPECT_TRUE(cached.contains(id)) << id.toStdString();
        }
        EXPECT_EQ(cached.contains(QStringLiteral("conv_local")), row.localSurvives);
        EXPECT_EQ(cachedDetail(QStringLiteral("conv_local")).has_value(), row.localSurvives);
    }
}

TEST_F(ConversationStoreTest, AnOlderAnswerNeverReplacesANewerOne) {
    // A filter change while the first load waits: its late answer (every conversation) is dropped.
    server.state().script("/api/conversations", Fault::delay(600));
    conversations->refresh();
    waitForRequests("/api/conversations", 1);
    conversations->setFilter(ConversationFilter::pinned);
    // The newest load ends the loading flag while the older one is still out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !conversations->items().isEmpty() && !conversations->isLoading(); }, patience(10'000)));
    EXPECT_EQ(server.state().requestsTo("/api/conversations").size(), 2u);
    waitListsAnswered(); // the older answer too, dropped or set aside
    EXPECT_EQ(server.state().requestsTo("/api/conversations").size(), 2u);
    EXPECT_EQ(idsOf(conversations->items()), serverIds("pinned"));
    EXPECT_TRUE(allPinned(conversations->items()));
    EXPECT_FALSE(conversations->isLoading());

    // Two quiet reloads: the first one's answer, from before a rename, arrives last and is dropped.
    server.state().script("/api/conversations", Fault::json(serverList("pinned")).after(500));
    conversations->refreshQuietly();
    waitForRequests("/api/conversations", 3);
    patchOnServer("conv_alpha", R"({"title":"Québec en hiver"})");
    refreshQuietly();
    ASSERT_EQ(conversations->findConversation(QStringLiteral("conv_alpha"))->title,
              QStringLiteral("Québec en hiver"));
    waitListsAnswered();
    EXPECT_EQ(conversations->findConversation(QStringLiteral("conv_alpha"))->title,
              QStringLiteral("Québec en hiver"));
}

TEST_F(ConversationStoreTest, AResetDropsTheLoadInFlightAndEndsItsLoadingFlag) {
    refresh();
    server.state().script("/api/conversations", Fault::delay(400));
    const quint64 before = conversations->generation();
    conversations->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversations->isLoading(); }, patience(5'000)));
    conversations->reset();
    EXPECT_TRUE(conversations->items().isEmpty());
    EXPECT_FALSE(conversations->isLoading());
    EXPECT_EQ(conversations->generation(), before + 2);
    waitListsAnswered();
    EXPECT_TRUE(conversations->items().isEmpty());
    EXPECT_FALSE(conversations->isLoading());
}

TEST_F(ConversationStoreTest, LoadFailuresFallBackOrKeepTheList) {
    struct Case {
        const char* name;
        std::function<void()> script;
        bool cached;    // the cache holds a list of the filter
        bool listShown; // a server list was shown before
        QStringList items;
        bool stale;
    };
    const QStringList cachedIds = {QStringLiteral("conv_cached1")};
    const Case cases[] = {
        {"network, cache", [this] { cutNextList(); }, true, true, cachedIds, true},
        {"network, empty cache", [this] { cutNextList(); }, false, true, {}, true},
        {"server error",
         [this] { server.state().script("/api/conversations", Fault::serverError(503, "r")); }, true, true,
         serverIds(), false},
        {"locked", [this] { server.state().script("/api/conversations", Fault::locked()); }, true, true,
         serverIds(), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        signIn();
        conversations->reset();
        cacheRead<bool>([&](auto done) { cache->wipe(&context, [done](CacheStatus) { done(true); }); });
        refresh(); // the server's list, written to the cache
        ASSERT_EQ(idsOf(conversations->items()), serverIds());
        cacheRead<bool>([&](auto done) { cache->wipe(&context, [done](CacheStatus) { done(true); }); });
        if (row.cached) {
            cacheConversation(conversation(QStringLiteral("conv_cached1"), 5));
        }
        row.script();
        refresh();
        EXPECT_EQ(idsOf(conversations->items()), row.items);
        EXPECT_EQ(conversations->isStale(), row.stale);
        EXPECT_FALSE(conversations->isLoading());
    }
}

// The cache read of the network fallback returns after the failure; a reset (or any newer load) in
// between must not let the old list back in.
TEST_F(ConversationStoreTest, TheNetworkFallbackChecksItsTicketWhenTheCacheAnswers) {
    cacheConversation(conversation(QStringLiteral("conv_cached1"), 5));
    refresh();
    QObject::connect(conversations.get(), &ConversationStore::isStaleChanged, &context, [&] {
        if (conversations->isStale()) {
            conversations->reset(); // signed out the moment the failure arrived
        }
    });
    cutNextList();
    refresh();
    drainCache(); // the fallback's read has answered
    EXPECT_TRUE(conversations->items().isEmpty());
    EXPECT_FALSE(conversations->isStale());
}

TEST_F(ConversationStoreTest, UpsertKeepsOneCopyInListOrder) {
    // A list as the server gives it, with a conversation twice and two equal activity dates.
    Conversation twice = conversation(QStringLiteral("conv_twice"), 30);
    Conversation tieA = conversation(QStringLiteral("conv_tiea"), 50);
    Conversation tieB = tieA;
    tieB.id = QStringLiteral("conv_tieb");
    Conversation noMessage = conversation(QStringLiteral("conv_new"), 0);
    noMessage.lastMessageAt.reset();
    noMessage.createdAt = QDateTime::currentDateTimeUtc().addSecs(-20 * 60); // sorts by its creation
    const auto encoded = [](const QList<Conversation>& list) {
        JSONValue::Array elements;
        for (const Conversation& each : list) {
            elements.append(each.encode());
        }
        return JSONValue(JSONValue::Object{{QStringLiteral("conversations"), elements}})
            .encodedData()
            ->toStdString();
    };
    server.state().script("/api/conversations", Fault::json(encoded({tieA, twice, tieB, twice})));
    refresh();
    ASSERT_EQ(conversations->items().size(), 4);

    Conversation pinned = conversation(QStringLiteral("conv_pinned"), 5000, true);
    conversations->upsert(pinned);
    conversations->upsert(noMessage);
    twice.title = QStringLiteral("Renommée");
    conversations->upsert(twice);
    EXPECT_EQ(
        idsOf(conversations->items()),
        QStringList({QStringLiteral("conv_pinned"), QStringLiteral("conv_new"), QStringLiteral("conv_twice"),
                     QStringLiteral("conv_tiea"), QStringLiteral("conv_tieb")}));
    EXPECT_EQ(conversations->findConversation(QStringLiteral("conv_twice"))->title,
              QStringLiteral("Renommée"));

    // An equal upsert changes nothing; an archived one leaves the list but reaches the cache.
    QSignalSpy changed(conversations.get(), &ConversationStore::itemsChanged);
    conversations->upsert(twice);
    EXPECT_EQ(changed.count(), 0);
    Conversation archived = tieA;
    archived.archivedAt = QDateTime::currentDateTimeUtc();
    conversations->upsert(archived);
    EXPECT_FALSE(conversations->findConversation(QStringLiteral("conv_tiea")).has_value());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return idsOf(cachedList(ConversationFilter::archived)).contains(QStringLiteral("conv_tiea")); },
        patience(5'000)));
}

TEST_F(ConversationStoreTest, UpdatesSendTheirPatchAndShowItAtOnce) {
    refresh();
    const QString alpha = QStringLiteral("conv_alpha");
    ConversationPatch leave;
    leave.projectId = Nullable<QString>::null();
    ConversationPatch rename;
    rename.title = QStringLiteral("Québec, trois jours");
    patchOnServer("conv_alpha", R"({"projectId":"proj_cuisine"})");
    refresh();
    ASSERT_EQ(conversations->findConversation(alpha)->projectId, QStringLiteral("proj_cuisine"));

    server.state().clearRequests();
    std::optional<Result<void, APIError>> left;
    conversations->update(alpha, leave, &context, [&](auto result) { left = std::move(result); });
    EXPECT_FALSE(conversations->findConversation(alpha)->projectId.has_value()); // shown at once
    waitFor(left);
    ASSERT_TRUE(left->ok());
    ASSERT_TRUE(update(alpha, rename).ok());
    const auto patches = server.state().requestsTo("/api/conversations/conv_alpha");
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_EQ(patches[0].body, R"({"projectId":null})");
    EXPECT_EQ(patches[1].body, R"({"title":"Québec, trois jours"})"); // no projectId when not asked
    const Conversation shown = *conversations->findConversation(alpha);
    EXPECT_EQ(shown.title, QStringLiteral("Québec, trois jours"));
    EXPECT_FALSE(shown.projectId.has_value());
    EXPECT_FALSE(shown.projectName.has_value()); // the server's answer

    // A conversation the list does not hold: the patch still goes, and the answer is listed.
    ConversationPatch unarchive;
    unarchive.archived = false;
    ASSERT_FALSE(conversations->findConversation(QStringLiteral("conv_archived")).has_value());
    ASSERT_TRUE(update(QStringLiteral("conv_archived"), unarchive).ok());
    EXPECT_TRUE(conversations->findConversation(QStringLiteral("conv_archived")).has_value());
}

TEST_F(ConversationStoreTest, ARefusalTakesBackOnlyItsOwnChange) {
    refresh();
    const QList<Conversation> before = conversations->items();
    const QString alpha = QStringLiteral("conv_alpha");
    const QString other = QStringLiteral("conv_s5");
    ConversationPatch archive;
    archive.archived = true;
    ConversationPatch pin;
    pin.pinned = true;

    // Archiving under "all" removes it at once; the refusal arrives after another change was confirmed.
    server.state().script("/api/conversations/conv_alpha", Fault::serverError(500, "r1").after(400));
    std::optional<Result<void, APIError>> refused;
    conversations->update(alpha, archive, &context, [&](auto result) { refused = std::move(result); });
    EXPECT_FALSE(conversations->findConversation(alpha).has_value());
    ASSERT_TRUE(update(other, pin).ok());
    ASSERT_TRUE(conversations->findConversation(other)->pinned);
    waitFor(refused);
    ASSERT_FALSE(refused->ok());
    EXPECT_EQ(refused->error().httpStatus, 500);
    const auto alphaBefore = std::find_if(before.cbegin(), before.cend(),
                                          [&](const Conversation& each) { return each.id == alpha; });
    ASSERT_NE(alphaBefore, before.cend());
    EXPECT_EQ(conversations->findConversation(alpha), *alphaBefore);
    EXPECT_EQ(conversations->items().first().id, alpha);         // in its place
    EXPECT_TRUE(conversations->findConversation(other)->pinned); // kept: confirmed meanwhile

    // A refused change of a conversation already changed again stays as the newer change shows it.
    ConversationPatch favourite;
    favourite.favorite = true;
    server.state().script("/api/conversations/conv_s5", Fault::serverError(500, "r2").after(400));
    std::optional<Result<void, APIError>> late;
    ConversationPatch unpin;
    unpin.pinned = false;
    server.state().clearRequests();
    conversations->update(other, unpin, &context, [&](auto result) { late = std::move(result); });
    waitForRequests("/api/conversations/conv_s5", 1); // the refused one is the first to arrive
    ASSERT_TRUE(update(other, favourite).ok());
    waitFor(late);
    ASSERT_FALSE(late->ok());
    const Conversation shown = *conversations->findConversation(other);
    EXPECT_TRUE(shown.favorite);
    EXPECT_TRUE(shown.pinned); // what the server holds: the unpinning was refused
}

TEST_F(ConversationStoreTest, DeletesAtOnceAndComesBackInPlaceWhenRefused) {
    refresh();
    const QList<Conversation> before = conversations->items();
    const QString id = before[3].id;
    server.state().script("/api/conversations/" + id.toStdString(), Fault::serverError(500, "r"));
    std::optional<Result<void, APIError>> outcome;
    conversations->deleteConversation(id, &context, [&](auto result) { outcome = std::move(result); });
    EXPECT_FALSE(conversations->findConversation(id).has_value());
    waitFor(outcome);
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(conversations->items(), before);

    ConversationDetail detail;
    detail.conversation = before[3];
    cacheDetail(detail);
    ASSERT_TRUE(remove(id).ok());
    EXPECT_FALSE(conversations->findConversation(id).has_value());
    EXPECT_FALSE(cachedDetail(id).has_value());
    EXPECT_FALSE(server.state().conversations().contains(id.toStdString()));
}

TEST_F(ConversationStoreTest, AFilterChangeIsStoredAndLoads) {
    refresh();
    server.state().clearRequests();
    recording.clear();
    QSignalSpy filterChanged(conversations.get(), &ConversationStore::filterChanged);
    conversations->setFilter(ConversationFilter::all); // the current one: nothing, not even later
    EXPECT_EQ(filterChanged.count(), 0);
    EXPECT_TRUE(recording.exchanges().empty());

    conversations->setFilter(ConversationFilter::favorites);
    EXPECT_EQ(preferences->listFilter(), ConversationFilter::favorites);
    EXPECT_EQ(filterChanged.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idsOf(conversations->items()) == serverIds("favorite"); },
                                patience(10'000)));
    EXPECT_EQ(server.state().requests().back().query, "favorite=1&limit=300");
}
