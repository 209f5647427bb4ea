// The catalogue store's synchronous side: what apply() derives, the lookups, the model a chat starts
// with, the server's switches and the quick lists. Nothing here reaches the server: the client points
// at an address that is never called.
#include "CatalogTestModels.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "cache/CacheStore.h"
#include "catalog/CatalogStore.h"
#include "catalog/RecentModels.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Applies a small hand-made catalogue to a store and reads back the lists, lookups and choices the
// store derives from it. GoogleTest builds a new fixture for each test, so no test sees the
// catalogue of another. Most tests call apply() and then query at once, without an event loop. The
// server settings take a different path: they are written to a cache, and a separate store loads
// them asynchronously, so that test has to wait before it reads.
class CatalogStoreQueriesTest : public ::testing::Test {
protected:
    // The null pointer gives this store no cache. The address is dereferenced without a check, so
    // the literal has to be one that fromText() accepts.
    CatalogStoreQueriesTest()
        : client(*ServerConfiguration::fromText(u"http://127.0.0.1:9"_s), transport, secrets,
                 APIClient::defaultUserAgent())
        , store(client, nullptr) {}

    // A catalogue with a default model, a hidden favourite, an unavailable model, a non-chat model,
    // a duplicated id and models on each route.
    static ModelCatalog catalogue() {
        ModelCatalog catalog;
        // Nine entries, of which six are selectable: o3 is hidden, grok-3 is unavailable and
        // whisper-1 isn't a chat model. The counts in the tests rest on this, so an added model
        // changes them.
        catalog.models = {
            chatModel(u"claude-sonnet-4"_s, u"Claude Sonnet 4"_s),
            chatModel(u"gpt-4.1"_s, u"GPT-4.1"_s, [](AIModel& m) { m.favorite = true; }),
            chatModel(u"o3"_s, u"o3"_s,
                      [](AIModel& m) {
                          // Both flags are set on purpose, to show that hidden outweighs favourite
                          // in the lists and when a chat picks its model.
                          m.favorite = true;
                          m.hidden = true;
                      }),
            chatModel(u"grok-3"_s, u"Grok 3"_s, [](AIModel& m) { m.available = false; }),
            chatModel(u"whisper-1"_s, u"Whisper"_s, [](AIModel& m) { m.kind = u"transcription"_s; }),
            chatModel(u"local:phi4"_s, u"Phi 4"_s),
            chatModel(u"or:acme/one"_s, u"Acme One"_s),
            chatModel(u"or:acme/two"_s, u"Acme Two"_s,
                      [](AIModel& m) { m.lastUsedAt = utcSeconds(1'700'000'000); }),
            chatModel(u"gpt-4.1"_s, u"Second copy"_s),
        };
        catalog.defaultModel = u"claude-sonnet-4"_s;
        return catalog;
    }

    // The order of these members matters: C++ builds them from top to bottom and destroys them in
    // reverse. The client takes the transport and the secrets, and the store takes the client, so
    // each must be declared after what it uses.
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client;
    CatalogStore store;
};

} // namespace

TEST_F(CatalogStoreQueriesTest, ApplyDerivesLookupsListsAndIndexesOnce) {
    // Attached before apply(), because a spy records only signals sent after it is created.
    QSignalSpy changes(&store, &CatalogStore::catalogChanged);
    store.apply(catalogue());
    EXPECT_EQ(changes.count(), 1);

    // The first model of a repeated id answers; both copies stay in the full index.
    EXPECT_EQ(store.model(u"gpt-4.1"_s)->displayName, u"GPT-4.1"_s);
    EXPECT_EQ(store.fullIndex().count(), 9);
    // Hidden, unavailable and non-chat models are found by id but are not selectable.
    for (const QString& id : {u"o3"_s, u"grok-3"_s, u"whisper-1"_s}) {
        EXPECT_TRUE(store.model(id).has_value()) << id.toStdString();
        EXPECT_FALSE(idsOf(store.selectableModels()).contains(id)) << id.toStdString();
    }
    EXPECT_EQ(store.index().count(), store.selectableModels().size());
    // Six is nine minus the three excluded models; the second copy of gpt-4.1 still counts, since
    // removing repeats isn't done here.
    EXPECT_EQ(store.selectableModels().size(), 6);
}

TEST_F(CatalogStoreQueriesTest, LookupsByIdAndNames) {
    store.apply(catalogue());
    // With no id at all the name is a dash, so a caller has something to display.
    EXPECT_EQ(store.displayName(std::nullopt), u"\u2014"_s);
    // A known model loses its maker's prefix: "Claude Sonnet 4" becomes "Sonnet 4". The two
    // unknown ids below fall back on the id itself without its route, so "or:vendor/gone" becomes
    // "vendor/gone".
    EXPECT_EQ(store.displayName(u"claude-sonnet-4"_s), u"Sonnet 4"_s);
    EXPECT_EQ(store.displayName(u"or:vendor/gone"_s), u"vendor/gone"_s);
    EXPECT_EQ(store.displayName(u"local:gone"_s), u"gone"_s);
    EXPECT_FALSE(store.model(std::nullopt).has_value());
    EXPECT_FALSE(store.model(u"gone"_s).has_value());
    EXPECT_FALSE(store.preset(std::nullopt).has_value());
    EXPECT_FALSE(store.project(std::nullopt).has_value());
    EXPECT_FALSE(store.tool(u"web_search"_s).has_value());
}

TEST_F(CatalogStoreQueriesTest, ResolvesTheModelAChatStartsWith) {
    struct Case {
        const char* name;
        std::optional<QString> requested;
        std::optional<QString> defaultModel;
        // Empty means the first selectable model, which the loop looks up once the catalogue is
        // applied.
        std::optional<QString> expected;
    };
    // The choice goes from the request to the default to the first selectable model, and a
    // candidate must be selectable to be taken. With o3 as both request and default, both are
    // refused for being hidden and the third step decides.
    const Case cases[] = {
        {"usable request", u"gpt-4.1"_s, u"claude-sonnet-4"_s, u"gpt-4.1"_s},
        {"no request", std::nullopt, u"claude-sonnet-4"_s, u"claude-sonnet-4"_s},
        {"hidden favourite requested", u"o3"_s, u"claude-sonnet-4"_s, u"claude-sonnet-4"_s},
        {"unavailable requested", u"grok-3"_s, u"claude-sonnet-4"_s, u"claude-sonnet-4"_s},
        {"non-chat requested", u"whisper-1"_s, u"claude-sonnet-4"_s, u"claude-sonnet-4"_s},
        {"default hidden too", u"o3"_s, u"o3"_s, std::nullopt /* first selectable */},
        {"default unknown", std::nullopt, u"gone"_s, std::nullopt /* first selectable */},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ModelCatalog catalog = catalogue();
        catalog.defaultModel = row.defaultModel;
        // The same store is used for all rows, so each apply() must fully replace the default
        // model of the row before.
        store.apply(catalog);
        // Must be worked out after apply(); first() also needs a list that isn't empty, which the
        // six selectable models guarantee.
        const std::optional<QString> expected =
            row.expected ? row.expected : store.selectableModels().first().id;
        EXPECT_EQ(store.resolvedModelId(row.requested), expected);
    }
    // With an empty catalogue there is nothing to fall back on, and gpt-4.1, usable a moment ago,
    // must be forgotten too.
    store.apply(ModelCatalog());
    EXPECT_EQ(store.resolvedModelId(u"gpt-4.1"_s), std::nullopt);
}

TEST_F(CatalogStoreQueriesTest, WebSearchAndFollowUpsReadTheServerSettings) {
    const auto settingsWith = [](std::optional<bool> tavily, bool webTool,
                                 std::optional<JSONValue> assistant) {
        ServerSettings settings;
        // An absent entry and an entry set to false are different cases: without a value the key
        // isn't written at all.
        if (tavily) {
            settings.integrations.insert(u"tavily"_s, *tavily);
        }
        // Set to false in each row, two of which still expect web search, so this entry being off
        // must not disable it.
        settings.integrations.insert(u"brave"_s, false);
        if (webTool) {
            settings.tools.append(ToolInfo{u"web_search"_s, {}, {}, {}});
        }
        if (assistant) {
            settings.settings.insert(u"assistant"_s, *assistant);
        }
        return JSONValue(settings.encode());
    };
    const JSONValue followUpsFalse(JSONValue::Object{{u"followUps"_s, false}});
    struct Case {
        const char* name;
        JSONValue settings;
        bool webSearch;
        bool followUps;
    };
    // Web search needs the tool and no "tavily" entry set to false; a missing entry doesn't block
    // it. Follow-ups stay on unless the setting is the boolean false: the string "false", a plain
    // text in place of the object, or no setting at all leave them on.
    const Case cases[] = {
        {"no tavily entry, tool", settingsWith(std::nullopt, true, std::nullopt), true, true},
        {"tavily off, tool", settingsWith(false, true, followUpsFalse), false, false},
        {"tavily on, no tool", settingsWith(true, false, JSONValue(u"text"_s)), false, true},
        {"follow-ups as a string",
         settingsWith(true, true, JSONValue(JSONValue::Object{{u"followUps"_s, u"false"_s}})), true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Settings reach the store from the cache or the server: here from the cache, the server
        // being out of reach.
        auto cache = std::move(CacheStore::open(std::nullopt)).value();
        // Has to be written before load(), which is what reads it.
        cache->set(CatalogStore::settingsKey, row.settings);
        // A new store for each row, so settings loaded earlier can't answer for this one. It is
        // declared after the cache it points to and is therefore destroyed first.
        CatalogStore fresh(client, cache.get());
        fresh.load();
        // load() returns before the settings are in, so the event loop has to run until the store
        // reports it is loaded. Asserting stops a timed-out row from going on to compare defaults.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.loaded(); }, patience(20'000)));
        EXPECT_EQ(fresh.webSearchAvailable(), row.webSearch);
        EXPECT_EQ(fresh.followUpsEnabled(), row.followUps);
    }
}

TEST_F(CatalogStoreQueriesTest, QuickListsKeepEachModelOnceAtItsFirstPlace) {
    ModelCatalog catalog = catalogue();
    // A favourite also docked, a hidden model docked, an id the catalogue lost, a repeat.
    catalog.dock = {u"or:acme/one"_s, u"gpt-4.1"_s, u"o3"_s, u"gone"_s, u"or:acme/one"_s};
    store.apply(catalog);

    // Only gpt-4.1 remains: o3 is a favourite too, but hidden.
    EXPECT_EQ(idsOf(store.favoriteModels()), QStringList{u"gpt-4.1"_s});
    // The dock drops the hidden o3 and the unknown id but keeps the order and the repeat of
    // or:acme/one; removing repeats is left to the quick list.
    EXPECT_EQ(idsOf(store.dockModels()), (QStringList{u"or:acme/one"_s, u"gpt-4.1"_s, u"or:acme/one"_s}));
    EXPECT_EQ(idsOf(store.localModels()), QStringList{u"local:phi4"_s});
    EXPECT_EQ(idsOf(store.openRouterModels()).size(), 2);
    const QStringList quick = idsOf(store.quickModels());
    // Favourites, then the dock, then the recent OpenRouter model, then direct and local ones.
    EXPECT_EQ(quick.mid(0, 3), (QStringList{u"gpt-4.1"_s, u"or:acme/one"_s, u"or:acme/two"_s}));
    EXPECT_EQ(quick.count(u"gpt-4.1"_s), 1);
    EXPECT_FALSE(quick.contains(u"o3"_s));
    // Six selectable entries hold five distinct ids, as gpt-4.1 is there twice. The last two
    // places go to claude-sonnet-4 and local:phi4.
    EXPECT_EQ(quick.size(), 5);
}

TEST_F(CatalogStoreQueriesTest, NoteModelUsedMovesAModelToTheHeadOfTheRecentOnes) {
    store.apply(catalogue());
    // Created after apply(), so the signal sent by that call isn't counted.
    QSignalSpy changes(&store, &CatalogStore::catalogChanged);
    store.noteModelUsed(std::nullopt);
    store.noteModelUsed(u"gone"_s);
    // Neither a missing id nor an unknown one may announce a change, since nothing in the
    // catalogue moved.
    EXPECT_EQ(changes.count(), 0);

    store.noteModelUsed(u"local:phi4"_s);
    EXPECT_EQ(changes.count(), 1);
    // local:phi4 had no last use before; it now gets one later than the fixed date of or:acme/two
    // and goes ahead of it. No other model has a last use, so the list holds two entries although
    // 6 is passed.
    EXPECT_EQ(idsOf(recentModels(6, store.selectableModels())),
              (QStringList{u"local:phi4"_s, u"or:acme/two"_s}));
}
