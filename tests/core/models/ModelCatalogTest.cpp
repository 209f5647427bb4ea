// ModelCatalog: one bad model costs only itself, the lenient catalogue fields, the lookups, and the
// round trip through the offline cache's bytes.
#include "models/ModelCatalog.h"

#include "RecordTestSupport.h"
#include "models/ServerDate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsed;

// Bytes are taken instead of a C string so that tests can pass fixtures and JSON pieced together
// from fragments.
ModelCatalog decodedCatalog(const QByteArray& json) {
    Result<ModelCatalog> catalog = ModelCatalog::decode(parsed(json));
    EXPECT_TRUE(catalog.ok()) << json.constData();
    return catalog.ok() ? *catalog : ModelCatalog();
}

// Order and duplicates are kept, so comparing the result also checks both.
QStringList ids(const QList<AIModel>& models) {
    QStringList result;
    for (const AIModel& model : models) {
        result.append(model.id);
    }
    return result;
}

// What the cache does: encode to bytes, then read the bytes back.
Result<ModelCatalog> throughCache(const ModelCatalog& catalog) {
    const Result<QByteArray> bytes = catalog.encode().encodedData();
    // Encoding can fail by itself, and its error is passed on so that the test can print why the
    // write was refused.
    if (!bytes) {
        return bytes.error();
    }
    return ModelCatalog::decode(parsed(*bytes));
}

} // namespace

TEST(ModelCatalog, OneBadModelIsDroppedAndTheOthersKeepTheirOrder) {
    const QByteArray fixture = test::readFixture(QStringLiteral("catalog/one-bad-model.json"));
    ASSERT_FALSE(fixture.isEmpty());
    const ModelCatalog catalog = decodedCatalog(fixture);
    // The model between or around these two is gone, and neither the default nor the dock is
    // affected.
    EXPECT_EQ(ids(catalog.models), QStringList({"gpt-5", "or:mistralai/mistral-large"}));
    EXPECT_EQ(catalog.defaultModel, "gpt-5");
    EXPECT_EQ(catalog.dock, QStringList({"gpt-5"}));
}

TEST(ModelCatalog, LenientFields) {
    struct Case {
        const char* json;
        QStringList models;
        std::optional<QString> defaultModel;
        QStringList dock;
    };
    // Entries that aren't objects with an id are dropped one by one, and two models with the same
    // id both stay. The dock is stricter: ["a",2] gives an empty dock, not ["a"]. A default of 4
    // reads as absent, while the default "a" in the last row is kept although no model has that
    // id.
    const Case cases[] = {
        {R"({"models":[{"provider":"x"},null,7]})", {}, {}, {}},
        {R"({"models":{"id":"a"}})", {}, {}, {}},
        {R"({})", {}, {}, {}},
        {R"({"models":[{"id":"a"},{"id":"a"}],"defaultModel":4,"dock":["a",2]})", {"a", "a"}, {}, {}},
        {R"({"models":null,"defaultModel":"a","dock":["b","a"]})", {}, "a", {"b", "a"}},
    };
    for (const Case& c : cases) {
        const ModelCatalog catalog = decodedCatalog(c.json);
        EXPECT_EQ(ids(catalog.models), c.models) << c.json;
        EXPECT_EQ(catalog.defaultModel, c.defaultModel) << c.json;
        EXPECT_EQ(catalog.dock, c.dock) << c.json;
    }
    // Only the outer value is strict: a list, a null or a text is no catalogue at all.
    for (const char* json : {R"([{"id":"a"}])", "null", R"("models")"}) {
        EXPECT_FALSE(ModelCatalog::decode(parsed(json)).ok()) << json;
    }
}

TEST(ModelCatalog, OpenRouterState) {
    using Sync = ModelCatalog::OpenRouterState::Sync;
    struct Case {
        const char* openrouter;
        std::optional<ModelCatalog::OpenRouterState> expected;
    };
    // The text "true" doesn't count as configured, but the total "12" is read as 12. A catalog
    // that isn't an object is left absent without losing the configured flag beside it. Within the
    // sync record each bad field goes alone: "hier" and "inf" are dropped, 3.9 becomes 3 and -2 is
    // kept as it is. Only an openrouter value that isn't an object leaves the whole state absent.
    const Case cases[] = {
        {R"({})", ModelCatalog::OpenRouterState{}},
        {R"({"configured":"true","catalog":{"total":"12"}})",
         ModelCatalog::OpenRouterState{false, Sync{.total = 12}}},
        {R"({"configured":true,"catalog":[]})", ModelCatalog::OpenRouterState{true, {}}},
        {R"({"catalog":{"syncedAt":"hier","chat":3.9,"added":"inf","removed":-2}})",
         ModelCatalog::OpenRouterState{false, Sync{.chat = 3, .removed = -2}}},
        {R"(true)", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"openrouter":)") + c.openrouter + "}";
        EXPECT_EQ(decodedCatalog(json).openrouter, c.expected) << c.openrouter;
    }
    const ModelCatalog dated =
        decodedCatalog(R"({"openrouter":{"catalog":{"syncedAt":"2025-03-07T14:05:09Z"}}})");
    EXPECT_EQ(dated.openrouter->catalog->syncedAt, ServerDate::parse(u"2025-03-07T14:05:09Z"));
}

TEST(ModelCatalog, ChatModelsAndLookup) {
    // Each model tests one condition: "b" is out for its image kind and "c" because it isn't
    // marked available. "d" stays, since neither hidden nor the search kind excludes it. The
    // second "a" has no available flag, so "a" is listed once.
    const ModelCatalog catalog = decodedCatalog(R"({"models":[
        {"id":"a","available":true},{"id":"b","available":true,"kind":"image"},{"id":"c"},
        {"id":"d","available":true,"hidden":true,"kind":"search"},{"id":"a","displayName":"second a"}]})");
    EXPECT_EQ(ids(catalog.chatModels()), QStringList({"a", "d"}));
    ASSERT_TRUE(catalog.model(QStringLiteral("a")).has_value());
    // The first "a" has no displayName and shows its id; picking the other one would give "second
    // a".
    EXPECT_EQ(catalog.model(QStringLiteral("a"))->displayName, "a"); // the first with the id
    EXPECT_FALSE(catalog.model(QStringLiteral("z")).has_value());
    // An absent id finds nothing, so an optional defaultModel can be passed straight in.
    EXPECT_FALSE(catalog.model(std::nullopt).has_value());
}

TEST(ModelCatalog, RegistryRefreshedAt) {
    struct Case {
        const char* registry;
        const char* date; // nullptr: absent
    };
    // A date without a time reads as midnight UTC, and the fraction .5 is written back as .500. A
    // number is not taken for a date, and a registry in the form of a list has no date to look up.
    const Case cases[] = {
        {R"({"refreshedAt":"2025-03-07T14:05:09.5Z"})", "2025-03-07T14:05:09.500Z"},
        {R"({"refreshedAt":"2025-03-07"})", "2025-03-07T00:00:00.000Z"},
        {R"({"refreshedAt":1741356309})", nullptr},
        {R"({"refreshedAt":"hier"})", nullptr},
        {R"([{"refreshedAt":"2025-03-07"}])", nullptr},
        {R"({})", nullptr},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"registry":)") + c.registry + "}";
        const std::optional<QDateTime> date = decodedCatalog(json).registryRefreshedAt();
        if (c.date == nullptr) {
            EXPECT_FALSE(date.has_value()) << c.registry;
        } else {
            // The date is dereferenced next, so an absent one has to stop the test here.
            ASSERT_TRUE(date.has_value()) << c.registry;
            EXPECT_EQ(ServerDate::format(*date), QString::fromUtf8(c.date));
        }
    }
    EXPECT_FALSE(ModelCatalog().registryRefreshedAt().has_value());
}

TEST(ModelCatalog, RoundTripThroughTheCache) {
    // The input mixes prices as texts and as numbers, a date with microseconds, and a second model
    // with few fields, so that both filled and absent values go through the bytes.
    const ModelCatalog catalog = decodedCatalog(R"({"models":[
        {"id":"or:anthropic/claude-opus","provider":"openrouter","available":true,"pricing":{"input":"15"},
         "lastVerifiedAt":"2025-03-07T14:05:09.123456Z","capabilities":{"vision":true},
         "benchmark":{"tests":2,"passed":2,"p50TtftMs":412.25,"perTest":{"t":"pass"}},
         "catalog":{"slug":"anthropic/claude-opus","prices":{"prompt":"0.000015","completion":7.5e-5},
                    "reasoning":{"mandatory":true,"efforts":["low","high"],"defaultEffort":"high"}}},
        {"id":"local:qwen","categories":["free","open-weight"],"contextWindow":32768}],
        "defaultModel":"local:qwen","registry":{"refreshedAt":"2025-03-07","count":2},"dock":["local:qwen"],
        "openrouter":{"configured":true,"catalog":{"syncedAt":"2025-03-07T14:05:09Z","total":300,"chat":250}}})");
    // Two empty catalogues would also compare equal, so the count shows first that there is
    // something to compare.
    ASSERT_EQ(catalog.models.size(), 2);
    const Result<ModelCatalog> again = throughCache(catalog);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_EQ(*again, catalog);
    EXPECT_EQ(*throughCache(ModelCatalog()), ModelCatalog());
}

// JSON has no number for infinity or NaN. Had a price such as "inf" been kept as a double, one
// model could stop the whole catalogue from being written, so these texts must be dropped on
// reading.
TEST(ModelCatalog, NonFiniteNumberTextsDoNotBlockTheCacheWrite) {
    const QByteArray fixture = test::readFixture(QStringLiteral("catalog/non-finite-prices.json"));
    ASSERT_FALSE(fixture.isEmpty());
    const ModelCatalog catalog = decodedCatalog(fixture);
    ASSERT_EQ(catalog.models.size(), 1);
    const AIModel& model = catalog.models.first();
    EXPECT_FALSE(model.inputPrice().has_value());
    EXPECT_EQ(model.outputPrice(), 0.6);
    EXPECT_FALSE(model.benchmark->qualityScore.has_value());
    EXPECT_FALSE(model.benchmark->p50LatencyMs.has_value());
    // Zero is a finite price and stays, while the entries that aren't finite leave the map without
    // a trace.
    EXPECT_EQ(model.catalog->prices, (QMap<QString, double>{{"request", 0}}));
    const Result<ModelCatalog> again = throughCache(catalog);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_EQ(*again, catalog);
}
