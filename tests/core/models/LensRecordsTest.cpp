// Lens records: kinds, sources and their host, stored lenses with their snake_case keys, the list.
#include "models/LensList.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Malformed text is handed to decode as a null value. The failure is recorded with EXPECT_TRUE
// because the fatal ASSERT form cannot be used in a function that returns a value; the default
// lens lets the caller carry on.
StoredLens lens(const char* json) {
    const Result<StoredLens> decoded = StoredLens::decode(JSONValue::parse(json).value_or(JSONValue()));
    EXPECT_TRUE(decoded.ok()) << json;
    return decoded.ok() ? decoded.value() : StoredLens{};
}

} // namespace

TEST(StoredLens, SnakeCaseKeysWinThenCamelCase) {
    EXPECT_EQ(lens(R"({"model_id":"a","model":"b"})").modelId, u"a");
    EXPECT_EQ(lens(R"({"model_id":null,"model":"b"})").modelId, u"b");
    // A first key with the wrong type is passed over just like a null one, so the second key still
    // supplies the value.
    EXPECT_EQ(lens(R"({"model_id":3,"model":"b"})").modelId, u"b");
    // The alternative spelling is "model", so "modelId" is not read at all.
    EXPECT_FALSE(lens(R"({"modelId":"c"})").modelId.has_value());
    EXPECT_EQ(lens(R"({"cost_usd":"0.25"})").costUsd, 0.25);
    // Unreadable text under the first key also falls through: "cher" is no number, so 0.5 is taken
    // from the second.
    EXPECT_EQ(lens(R"({"cost_usd":"cher","costUsd":0.5})").costUsd, 0.5);
    EXPECT_EQ(lens(R"({"latency_ms":"x","latencyMs":"120"})").latencyMs, 120);
    EXPECT_EQ(lens(R"({"created_at":"hier","createdAt":"2025-03-07"})").createdAt,
              QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(StoredLens::decode(JSONValue("x")).ok());
}

TEST(StoredLens, SourcesWithoutAddressAreRemoved) {
    // Of the four entries, one lacks an address, one has an empty address and one is not an
    // object; only the third survives.
    const StoredLens decoded = lens(R"({"sources":[{"title":"t"},{"url":""},{"url":"https://a.fr"},3]})");
    ASSERT_EQ(decoded.sources.size(), 1);
    EXPECT_EQ(decoded.sources[0], (LensSource{"https://a.fr", std::nullopt, std::nullopt}));
}

TEST(StoredLens, EmptinessAndExactCost) {
    EXPECT_TRUE(lens(R"({"content":"  \n "})").isEmpty());
    // Blank content alone makes a lens empty, but one usable source is enough to make it count.
    EXPECT_FALSE(lens(R"({"content":"  \n ","sources":[{"url":"https://a.fr"}]})").isEmpty());
    // An explicit flag decides first, even against a cost inside usage. Without the flag, the cost
    // is exact only when usage carries one, so an empty usage object is not enough.
    EXPECT_FALSE(lens(R"({"exactCost":false,"usage":{"costUsd":0.1}})").isCostExact());
    EXPECT_TRUE(lens(R"({"usage":{"costUsd":0.1}})").isCostExact());
    EXPECT_FALSE(lens(R"({"usage":{}})").isCostExact());
    EXPECT_FALSE(lens(R"({})").isCostExact());
}

TEST(LensSource, HostAsWritten) {
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        {"https://www.example.com/page", "example.com"},
        {"https://WWW.Example.com/page", "WWW.Example.com"},
        {"https://user@Docs.example.org:8443/x?y#z", "Docs.example.org"},
        {"example.com/page", "example.com/page"},
        {"pas une adresse", "pas une adresse"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((LensSource{QString::fromUtf8(c.url), {}, {}}).host(), QString::fromUtf8(c.host)) << c.url;
    }
    // The sources differ only in their second field, which therefore plays no part in the
    // identity.
    EXPECT_EQ((LensSource{"u", QStringLiteral("a"), QStringLiteral("c")}).identity(),
              (LensSource{"u", QStringLiteral("b"), QStringLiteral("c")}).identity());
}

TEST(LensList, DropsKindsAndLensesWithoutIds) {
    const Result<LensList> list = LensList::decode(*JSONValue::parse(
        R"({"kinds":[{"id":"verify","usesWeb":true},{"label":"x"}],"lenses":[{"content":"c"},{"id":"l1"}]})"));
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->kinds.size(), 1);
    // A kind without a label shows its id instead.
    EXPECT_EQ(list->kinds[0].label, u"verify");
    EXPECT_TRUE(list->kinds[0].usesWeb);
    ASSERT_EQ(list->lenses.size(), 1);
    EXPECT_EQ(list->lenses[0].id, u"l1");
    EXPECT_EQ(list->kindLabel("verify"), u"verify");
    // An unknown kind gives back the id that was asked for, so a label is still available.
    EXPECT_EQ(list->kindLabel("other"), u"other");
    EXPECT_FALSE(LensList::decode(JSONValue(JSONValue::Array{})).ok());
}
