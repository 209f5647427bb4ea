// CatalogInfo: lenient facts, strict reasoning options, numeric prices and the benchmark names.
#include "models/CatalogInfo.h"
#include "RecordTestSupport.h"
#include "models/NumericDictionary.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsed;

// Returns a default record after a failed decode, so the checks that follow still run. Since most
// wrong fields do not fail the decode, a failure here usually means the outer JSON is not an
// object.
CatalogInfo decodedInfo(const char* json) {
    Result<CatalogInfo> info = CatalogInfo::decode(parsed(json));
    EXPECT_TRUE(info.ok()) << json;
    return info.ok() ? *info : CatalogInfo();
}

} // namespace

TEST(CatalogInfo, LenientFields) {
    EXPECT_FALSE(CatalogInfo::decode(parsed("[]")).ok());
    const CatalogInfo empty = decodedInfo("{}");
    EXPECT_EQ(empty, CatalogInfo());
    EXPECT_EQ(empty.slug, "");
    // Each wrong field falls back separately, and tokenizer is still read after them. A list is
    // all or nothing: the 2 empties inputModalities instead of leaving "text". The created text is
    // numeric and loses its fraction, giving 1700000000.
    const CatalogInfo wrong =
        decodedInfo(R"({"slug":4,"source":1,"inputModalities":["text",2],"moderated":"yes",
        "created":"1700000000.9","rankedIn":"top","benchmarks":null,"tokenizer":"GPT"})");
    EXPECT_EQ(wrong.slug, "");
    EXPECT_FALSE(wrong.source || wrong.moderated || wrong.benchmarks);
    EXPECT_TRUE(wrong.inputModalities.isEmpty());
    EXPECT_TRUE(wrong.rankedIn.isEmpty());
    EXPECT_EQ(wrong.created, 1700000000);
    EXPECT_EQ(wrong.tokenizer, "GPT");
}

TEST(CatalogInfo, ReasoningIsStrictButCostsOnlyItself) {
    struct Case {
        const char* reasoning;
        bool decodes;
    };
    // Missing and null keys are accepted, so an empty object is still a present reasoning block.
    // One value of the wrong type, even a single number inside efforts, drops the whole block.
    const Case cases[] = {
        {R"({"mandatory":true,"efforts":["low","high"],"defaultEffort":"low"})", true},
        {R"({})", true},
        {R"({"mandatory":null,"efforts":null})", true},
        {R"({"mandatory":"true"})", false},
        {R"({"efforts":["low",1]})", false},
        {R"({"efforts":"low"})", false},
        {R"({"defaultEffort":2})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"slug":"s","reasoning":)") + c.reasoning + "}";
        const CatalogInfo info = decodedInfo(json.constData());
        EXPECT_EQ(info.reasoning.has_value(), c.decodes) << c.reasoning;
        // The slug sits beside the reasoning to show that a refused block leaves the rest of the
        // record intact.
        EXPECT_EQ(info.slug, "s") << c.reasoning;
    }
}

TEST(CatalogInfo, PricesKeepOnlyFiniteNumbers) {
    struct Case {
        const char* prices;
        std::optional<QMap<QString, double>> expected;
    };
    // Prices are filtered one by one: numeric text is converted, so "1e3" gives 1000, and negative
    // or zero prices stay. An object with no usable price gives an empty map, whereas a value that
    // is not an object gives nullopt.
    const Case cases[] = {
        {R"({"a":"0.5","b":"gratuit","c":-1,"d":0})", QMap<QString, double>{{"a", 0.5}, {"c", -1}, {"d", 0}}},
        {R"({"a":true,"b":null})", QMap<QString, double>{}}, // present, though empty
        // Non-finite texts would make the cached catalogue unwritable: they are dropped.
        {R"({"a":"nan","b":"inf","c":"-Infinity","d":"1e3"})", QMap<QString, double>{{"d", 1000}}},
        {R"([1,2])", std::nullopt},
        {R"("1")", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"prices":)") + c.prices + "}";
        EXPECT_EQ(decodedInfo(json.constData()).prices, c.expected) << c.prices;
    }
}

TEST(CatalogInfo, AvailableBenchmarks) {
    struct Case {
        const char* benchmarks;
        QStringList names;
    };
    // An "available" array takes over completely: its texts are returned in their own order, the 3
    // is skipped and lmarena is ignored. An empty array therefore means no names. Without such an
    // array the object's keys are returned sorted, capitals first, so "Alpha" comes before
    // "aleph"; an "available" holding text is then just another key.
    const Case cases[] = {
        {R"({"available":["mmlu",3,"gpqa"],"lmarena":{}})", {"mmlu", "gpqa"}},
        {R"({"available":[]})", {}},
        {R"({"zeta":{},"Alpha":{},"aleph":{}})", {"Alpha", "aleph", "zeta"}},
        {R"({"available":"mmlu","lmarena":{}})", {"available", "lmarena"}},
        {R"("mmlu")", {}},
        {R"([{"a":1}])", {}},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"benchmarks":)") + c.benchmarks + "}";
        EXPECT_EQ(decodedInfo(json.constData()).availableBenchmarks(), c.names) << c.benchmarks;
    }
    // A record that never had benchmarks answers with an empty list as well.
    EXPECT_TRUE(CatalogInfo().availableBenchmarks().isEmpty());
}

TEST(CatalogInfo, RoundTrip) {
    // Includes values that are easily mistaken for missing ones: moderated false, an empty efforts
    // list and a price of 0. All of them must come back as present.
    const CatalogInfo info =
        decodedInfo(R"({"source":"openrouter","slug":"a/b","inputModalities":["text","image"],
        "outputModalities":["text"],"supportedParameters":["tools"],"tokenizer":"o200k","huggingFaceId":"a/b",
        "moderated":false,"expirationDate":"2026-01-01","aliasOf":"a/c","created":1700000000,
        "reasoning":{"efforts":[]},"prices":{"prompt":"0.1","image":0},"benchmarks":{"x":{"score":0.5}},
        "rankedIn":["programming"],"quantization":"fp8","license":"mit","revision":"r1","servedBy":"acme"})");
    // Goes through actual bytes and a second parse, not just the value tree, so values that cannot
    // be written as JSON would show up here.
    const Result<QByteArray> bytes = info.encode().encodedData();
    ASSERT_TRUE(bytes.ok());
    const Result<CatalogInfo> again = CatalogInfo::decode(parsed(bytes->constData()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, info);
    // Checked separately because the equality above would also hold if the first decode had
    // dropped the zero price.
    EXPECT_EQ(info.prices, (QMap<QString, double>{{"prompt", 0.1}, {"image", 0}}));
}
