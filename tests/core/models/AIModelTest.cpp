// AIModel: lenient decoding with derived maker fields, the price and capability rules, the short
// name, and the round trip the offline cache relies on.
#include "models/AIModel.h"

#include "RecordTestSupport.h"
#include "models/ServerDate.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsed;

// For JSON that should decode. A failure is recorded with its source text and an empty model is
// returned, so the calling test runs on and may report further mismatches that follow from the
// first.
AIModel decodedModel(const char* json) {
    Result<AIModel> model = AIModel::decode(parsed(json));
    EXPECT_TRUE(model.ok()) << json;
    return model.ok() ? *model : AIModel();
}

// decode → encode → bytes → parse → decode, as the cache stores and restores a model.
AIModel roundTripped(const AIModel& model) {
    const Result<QByteArray> bytes = model.encode().encodedData();
    EXPECT_TRUE(bytes.ok());
    // Each step falls back to an empty value when the one before it failed, so nothing reads a
    // missing result and the first failure reported names the step that broke.
    const std::optional<JSONValue> reparsed = JSONValue::parse(bytes.ok() ? *bytes : QByteArray());
    EXPECT_TRUE(reparsed.has_value());
    Result<AIModel> again = AIModel::decode(reparsed.value_or(JSONValue()));
    EXPECT_TRUE(again.ok());
    return again.ok() ? *again : AIModel();
}

} // namespace

TEST(AIModel, IdAloneGivesEveryDefault) {
    const AIModel model = decodedModel(R"({"id":"gpt-5"})");
    EXPECT_EQ(model.provider, "unknown");
    // The id stands in for a missing display name.
    EXPECT_EQ(model.displayName, "gpt-5");
    EXPECT_EQ(model.kind, "chat");
    EXPECT_EQ(model.status, "untested");
    EXPECT_FALSE(model.available || model.tested || model.hidden || model.favorite);
    // The kind defaults to chat, but a model that is not available is not usable.
    EXPECT_FALSE(model.isChatUsable());
    EXPECT_EQ(model.route, "direct");
    // The maker comes from the id here, since the provider is unknown.
    EXPECT_EQ(model.creator, "openai");
    EXPECT_EQ(model.creatorName, "OpenAI");
    EXPECT_TRUE(model.capabilities.isEmpty());
    EXPECT_TRUE(model.categories.isEmpty());
    // These are tests for presence, not for value: a context window of 0 would fail here too.
    EXPECT_FALSE(model.unavailableReason || model.contextWindow || model.maxOutputTokens || model.pricing ||
                 model.benchmark || model.lastVerifiedAt || model.logo || model.description ||
                 model.catalog || model.lastUsedAt);
}

TEST(AIModel, OnlyAMissingOrNonTextIdFails) {
    // The id is not converted from a number, and a list holding a valid model or a bare string is
    // not accepted in place of an object.
    for (const char* json : {R"({})", R"({"id":null})", R"({"id":5})", R"([{"id":"a"}])", R"("gpt")"}) {
        EXPECT_FALSE(AIModel::decode(parsed(json)).ok()) << json;
    }
    // Every other key of the wrong type is treated as missing.
    const AIModel model = decodedModel(R"({"id":"m","provider":3,"displayName":[],"kind":null,"status":{},
        "available":"true","tested":1,"capabilities":[1],"contextWindow":"lots","pricing":"cheap",
        "benchmark":[],"lastVerifiedAt":"yesterday","lastUsedAt":17,"route":false,"categories":["free",2],
        "catalog":"x","logo":1,"description":true})");
    // make() derives the route and maker fields for the expected model as well, so only the id and
    // the display name have to be given.
    EXPECT_EQ(model, AIModel::make(AIModel{.id = "m", .displayName = "m"}));
    // The 2 beside "free" makes the whole categories list count as missing, so the model is not
    // taken as free. Effort levels behave differently: there only the odd element is dropped.
    EXPECT_FALSE(model.isFree());
}

TEST(AIModel, SentMakerFieldsWinEvenWhenEmpty) {
    const AIModel sent = decodedModel(R"({"id":"or:~MoonshotAI/kimi","route":"","creator":"acme"})");
    // Being sent is what counts, not being filled: an empty route stays empty, while the same id
    // without the key gives "openrouter".
    EXPECT_EQ(sent.route, "");
    EXPECT_EQ(sent.creator, "acme");
    EXPECT_EQ(sent.creatorName, "Acme"); // derived from the creator as sent
    const AIModel derived = decodedModel(R"({"id":"or:~MoonshotAI/kimi"})");
    EXPECT_EQ(derived.route, "openrouter");
    // The maker is the part between "or:" and the slash, reduced to a known key: "~MoonshotAI"
    // becomes "moonshot".
    EXPECT_EQ(derived.creator, "moonshot");
    EXPECT_EQ(derived.creatorName, "Moonshot");
    const AIModel emptyProvider = decodedModel(R"({"id":"claude-sonnet","provider":""})");
    EXPECT_EQ(emptyProvider.route, "direct");
    // A provider sent as empty text is not the same as a missing one. The creator comes out empty
    // instead of being read from the id, and its name follows it.
    EXPECT_EQ(emptyProvider.creator, "");
    EXPECT_EQ(emptyProvider.creatorName, "");
}

TEST(AIModel, MakeDerivesOnlyWhatIsNotGiven) {
    // The second argument holds the maker fields that are already known. Only the name is given,
    // so the route and the creator are still derived, and the name derived from "local" is not
    // used.
    const AIModel model = AIModel::make(AIModel{.id = "local:qwen", .provider = "local"},
                                        {.creatorName = QStringLiteral("Chez moi")});
    EXPECT_EQ(model.route, "local");
    EXPECT_EQ(model.creator, "local");
    EXPECT_EQ(model.creatorName, "Chez moi");
}

// The kind is compared exactly, so "Chat" is refused. A missing kind counts as "chat", which is
// why the first case is usable.
TEST(AIModel, ChatUsable) {
    struct Case {
        const char* json;
        bool usable;
    };
    const Case cases[] = {
        {R"({"id":"a","available":true})", true},
        {R"({"id":"a","available":true,"kind":"chat-pro"})", true},
        {R"({"id":"a","available":true,"kind":"search"})", true},
        {R"({"id":"a","available":true,"kind":"image"})", false},
        {R"({"id":"a","available":true,"kind":"Chat"})", false},
        {R"({"id":"a","available":false})", false},
        {R"({"id":"a","available":true,"hidden":true})", true}, // hiding is the store's filter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedModel(c.json).isChatUsable(), c.usable) << c.json;
    }
}

TEST(AIModel, Prices) {
    struct Case {
        const char* pricing;
        // The combined price is input plus output and needs both: 0 + 1.5 gives 1.5, while "-1"
        // and 2 give none. A negative input or output is not returned as a price but sets the
        // negative flag. The cached price follows other rules: -0.5 is returned as it is, sets no
        // flag and is not part of the sum.
        std::optional<double> input, output, cached, combined;
        bool negative;
    };
    const Case cases[] = {
        {R"({"input":"-1","output":2})", {}, 2.0, {}, {}, true},
        {R"({"input":"n/a","output":2})", {}, 2.0, {}, {}, false},
        {R"({"input":0,"output":"1.5","cachedInput":-0.5})", 0.0, 1.5, -0.5, 1.5, false},
        {R"({"input":3,"output":-2})", 3.0, {}, {}, {}, true},
        {R"({"input":true,"output":[1]})", {}, {}, {}, {}, false},
        // Non-finite texts are no price at all: not shown, not summed.
        {R"({"input":"nan","output":"inf","cachedInput":"-inf"})", {}, {}, {}, {}, false},
        {R"({"input":"-inf"})", {}, {}, {}, {}, true},
        {R"(null)", {}, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        // The pricing text is inserted as raw JSON, so the last case sends a real null and not the
        // word in quotes.
        const QByteArray json = QByteArray(R"({"id":"m","pricing":)") + c.pricing + "}";
        const AIModel model = decodedModel(json.constData());
        EXPECT_EQ(model.inputPrice(), c.input) << c.pricing;
        EXPECT_EQ(model.outputPrice(), c.output) << c.pricing;
        EXPECT_EQ(model.cachedInputPrice(), c.cached) << c.pricing;
        EXPECT_EQ(model.combinedPrice(), c.combined) << c.pricing;
        EXPECT_EQ(model.hasNegativePrice(), c.negative) << c.pricing;
    }
    EXPECT_EQ(decodedModel(R"({"id":"m","pricing":{"notes":"selon l'usage"}})").pricingNotes(),
              "selon l'usage");
    // Notes that are not text are absent; the number is not turned into "4".
    EXPECT_FALSE(decodedModel(R"({"id":"m","pricing":{"notes":4}})").pricingNotes().has_value());
}

TEST(AIModel, CapabilitiesAndEffortLevels) {
    const AIModel model = decodedModel(R"({"id":"m","capabilities":{"vision":true,"tools":"true","audio":1,
        "web":false,"effortLevels":["low",3,"high"]}})");
    EXPECT_TRUE(model.supports(QStringLiteral("vision")));
    // Only the JSON value true switches a capability on; the text "true" and the number 1 do not.
    for (const char* key : {"tools", "audio", "web", "missing"}) {
        EXPECT_FALSE(model.supports(QString::fromUtf8(key))) << key;
    }
    // Elements that are not text are skipped and the others keep their order.
    EXPECT_EQ(model.effortLevels(), QStringList({"low", "high"}));
    // An empty list is present but empty, while a value that is no list gives no levels at all.
    // Callers can tell the two apart.
    EXPECT_EQ(decodedModel(R"({"id":"m","capabilities":{"effortLevels":[]}})").effortLevels(), QStringList());
    EXPECT_FALSE(
        decodedModel(R"({"id":"m","capabilities":{"effortLevels":"low"}})").effortLevels().has_value());
}

TEST(AIModel, Benchmark) {
    const AIModel model = decodedModel(R"({"id":"m","benchmark":{"tests":"12","perTest":{"a":"pass","b":3},
        "qualityScore":"nan","p50LatencyMs":"812.5","totalCostUsd":0.02}})");
    ASSERT_TRUE(model.benchmark.has_value());
    // Numbers may arrive as text, so "12" is read as 12. A missing count becomes 0, whereas a
    // missing or non-finite measure stays absent.
    EXPECT_EQ(model.benchmark->tests, 12);
    EXPECT_EQ(model.benchmark->passed, 0);
    // One value that is not text empties the whole map, including the valid "a".
    EXPECT_TRUE(model.benchmark->perTest.isEmpty());
    EXPECT_FALSE(model.benchmark->qualityScore.has_value());
    EXPECT_EQ(model.benchmark->p50LatencyMs, 812.5);
    EXPECT_EQ(model.benchmark->totalCostUsd, 0.02);
    const AIModel full =
        decodedModel(R"({"id":"m","benchmark":{"tests":2,"passed":1,"perTest":{"a":"pass","b":"fail"}}})");
    EXPECT_EQ(full.benchmark->perTest, (QMap<QString, QString>{{"a", "pass"}, {"b", "fail"}}));
}

// Two parts are cut: a leading "Claude" with exactly one space, and a closing date in brackets
// with the space before it. "Claude Sonnet 4 (2025-05-14)" loses both and leaves "Sonnet 4". The
// prefix is case-sensitive, a second space after it survives, and the date needs a two-digit month
// and must end the name. "Claude" alone has no space after it and stays whole.
TEST(AIModel, ShortName) {
    struct Case {
        const char* displayName;
        const char* shortName;
    };
    const Case cases[] = {
        {"Claude Sonnet 4 (2025-05-14)", "Sonnet 4"},
        {"claude Sonnet 4", "claude Sonnet 4"},
        {"Claude  Opus", " Opus"},
        {"GPT-5 (2025-8-07)", "GPT-5 (2025-8-07)"},
        {"GPT-5 (2025-08-07) beta", "GPT-5 (2025-08-07) beta"},
        {"Gemini (2025-06-17)", "Gemini"},
        {"Claude", "Claude"},
    };
    for (const Case& c : cases) {
        // Only the display name is set, since the short name is worked out from it alone.
        AIModel model;
        model.displayName = QString::fromUtf8(c.displayName);
        EXPECT_EQ(model.shortName(), QString::fromUtf8(c.shortName)) << c.displayName;
    }
}

// The creation time is in seconds and the date is built from milliseconds, so a value can fit as
// sent and still overflow when multiplied by 1000. Such values give no date rather than a wrong
// one. Zero is a real date, not a missing one.
TEST(AIModel, PublishedAtStaysInRange) {
    struct Case {
        const char* created;
        const char* date; // nullptr: absent
    };
    const Case cases[] = {
        {"1700000000", "2023-11-14T22:13:20.000Z"},
        {"0", "1970-01-01T00:00:00.000Z"},
        {"9.2e18", nullptr}, // fits a 64-bit count of seconds but not of milliseconds
        {"-9.2e18", nullptr},
        {"1e300", nullptr},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"id":"m","catalog":{"created":)") + c.created + "}}";
        const std::optional<QDateTime> date = decodedModel(json.constData()).publishedAt();
        if (c.date == nullptr) {
            EXPECT_FALSE(date.has_value()) << c.created;
        } else {
            // Fatal because the next line reads the date.
            ASSERT_TRUE(date.has_value()) << c.created;
            EXPECT_EQ(ServerDate::format(*date), QString::fromUtf8(c.date));
        }
    }
    EXPECT_FALSE(decodedModel(R"({"id":"m","catalog":{}})").publishedAt().has_value());
}

TEST(AIModel, RoundTrip) {
    const AIModel full = decodedModel(R"({"id":"or:anthropic/claude-opus","provider":"openrouter",
        "displayName":"Claude Opus","kind":"chat-pro","status":"verified","available":true,"tested":true,
        "unavailableReason":"quota","capabilities":{"vision":true,"effortLevels":["low"],"n":null},
        "contextWindow":"200000","maxOutputTokens":32000.7,"pricing":{"input":"15","output":75,"notes":"x"},
        "benchmark":{"tests":5,"passed":4,"qualityScore":0.1,"perTest":{"a":"pass"}},"hidden":true,
        "favorite":true,"lastVerifiedAt":"2025-03-07T14:05:09.123456Z","route":"openrouter",
        "logo":"claude","description":"Un modèle","categories":["open-weight"],
        "catalog":{"source":"openrouter","slug":"anthropic/claude-opus","prices":{"prompt":"0.000015"},
        "reasoning":{"mandatory":false,"efforts":["high"]},"created":1700000000,"benchmarks":{"available":[]}},
        "lastUsedAt":"2025-03-08"})");
    EXPECT_EQ(full.contextWindow, 200000);
    // The fraction is cut off, not rounded: 32000.7 would otherwise give 32001.
    EXPECT_EQ(full.maxOutputTokens, 32000);
    // The comparison starts from the decoded model, so conversions such as "200000" to a number
    // have already happened. What must hold is that encoding and decoding again changes nothing
    // more.
    EXPECT_EQ(roundTripped(full), full);
    const AIModel bare = decodedModel(R"({"id":"x"})");
    EXPECT_EQ(roundTripped(bare), bare);
    const JSONValue::Object encoded = *bare.encode().objectRef();
    EXPECT_FALSE(encoded.contains(QStringLiteral("pricing")));
    // Capabilities and categories are written even when empty, unlike the optional fields, which
    // are left out when absent.
    EXPECT_TRUE(encoded.contains(QStringLiteral("capabilities")));
    EXPECT_TRUE(encoded.contains(QStringLiteral("categories")));
    // A new field that is written for a bare model changes this number, so the count has to be
    // updated with it.
    EXPECT_EQ(encoded.size(), 14); // the 24 keys less the 10 absent optionals, none written as null
}
