// The usage report: its five strict parts, four lossy lists, field defaults, row identities and
// the cached form, mostly over recorded bodies in tests/data/usage.
#include "models/UsageReport.h"

#include "RecordTestSupport.h"
#include "models/ServerDate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

using namespace parlane;

namespace {

using parlane::test::utc;

using parlane::test::parsed;

// Loads recorded usage bodies, decodes them into UsageReport and checks which damage fails the
// report and which only empties a part. The tests then go down to the rows: their defaults, the
// identity texts and the keys that tell them apart. The encoded form is decoded again to show that
// a stored report comes back equal, except when it holds amounts that JSON cannot carry.
Result<UsageReport> decodeFixture(const char* name) {
    const QByteArray bytes = test::readFixture(u"usage/"_qs + QString::fromUtf8(name));
    // Without this check, a missing fixture could pass for the refusal that
    // StrictPartsFailTheReport expects. Text that does not parse becomes a default JSONValue on
    // the next line, so it ends as a decoding result and not a crash.
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return UsageReport::decode(JSONValue::parse(bytes).value_or(JSONValue()));
}

} // namespace

TEST(UsageReport, StrictPartsFailTheReport) {
    // These bodies are expected to fail as a whole. Compare DamagedTolerantPartsDegrade, where the
    // report survives with its damaged parts empty.
    const char* failing[] = {
        "report-without-spending.json",  "report-limit-as-text.json", "report-daily-row-not-object.json",
        "report-by-kind-not-array.json", "report-today-is-null.json", "report-totals-not-object.json",
    };
    for (const char* name : failing) {
        EXPECT_FALSE(decodeFixture(name).ok()) << name;
    }
    EXPECT_FALSE(UsageReport::decode(parsed("[]")).ok());
}

TEST(UsageReport, MinimalBodyDecodes) {
    const Result<UsageReport> report = decodeFixture("report-minimal.json");
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    EXPECT_EQ(report->totals, UsageReport::Totals());
    // An absent average stays absent instead of reading as 0, which would look like a measured
    // latency.
    EXPECT_FALSE(report->totals.avgLatency.has_value());
    EXPECT_TRUE(report->byRoute.isEmpty() && report->byConversation.isEmpty());
    EXPECT_TRUE(report->byProject.isEmpty() && report->monthly.isEmpty());
    EXPECT_FALSE(report->costBasis.has_value());
    EXPECT_FALSE(report->range.has_value());
    EXPECT_EQ(report->spending.limits, (UsageReport::Spending::Limits{5, 50, 80}));
}

TEST(UsageReport, DamagedTolerantPartsDegrade) {
    const Result<UsageReport> report = decodeFixture("report-tolerant-parts-damaged.json");
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    EXPECT_TRUE(report->byRoute.isEmpty());
    EXPECT_TRUE(report->byConversation.isEmpty());
    EXPECT_TRUE(report->byProject.isEmpty());
    EXPECT_TRUE(report->monthly.isEmpty());
    EXPECT_FALSE(report->costBasis.has_value());
    // "from" is present but unreadable: the whole range goes, not just the one date.
    EXPECT_FALSE(report->range.has_value());
}

TEST(UsageReport, FullBodyFieldsAndDefaults) {
    const Result<UsageReport> decoded = decodeFixture("report-full.json");
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    const UsageReport& report = *decoded;

    // The expected values here and below are set by position, so adding or moving a field in one
    // of these structs shifts the numbers without naming the field at fault.
    EXPECT_EQ(report.totals, (UsageReport::Totals{12, 1.5, 3400, 900, 100, 50, std::nullopt, 420, 1}));

    // The size is asserted before indexing because reading past the end of a QList is undefined.
    ASSERT_EQ(report.daily.size(), 3);
    EXPECT_EQ(report.daily[0], (UsageReport::Daily{utc("2025-03-07"), "openai", 0.25, 3}));
    EXPECT_EQ(report.daily[1].requests, 0);
    // A row without a day keeps no date rather than being dated at the moment of decoding.
    EXPECT_EQ(report.daily[2], (UsageReport::Daily{std::nullopt, "openai", 0.1, 1}));

    ASSERT_EQ(report.byModel.size(), 2);
    // A row without usable names is kept under "?" with zero amounts, so it still counts as a row.
    EXPECT_EQ(report.byModel[1], (UsageReport::ByModel{"?", "?", 0, 0, 0, 0, std::nullopt, 0}));
    EXPECT_EQ(report.byKind[1].cost, 0.1);

    const QList<UsageReport::ByRoute> routes{
        {"direct", "openai", 3, 0.25, 0.25}, {"openrouter", "openrouter", 2, 0.5, 0.4},
        {"direct", "mistral", 0, 0.1, 0},    {"direct", "?", 1, 0, 0},
        {"local", "openrouter", 0, 0, 0},
    };
    // Comparing whole lists checks the number of rows and their order as well as their fields.
    EXPECT_EQ(report.byRoute, routes);

    ASSERT_EQ(report.byConversation.size(), 2);
    EXPECT_EQ(report.byConversation[0].conversationId, u"conv_a");
    EXPECT_EQ(report.byConversation[1], (UsageReport::ByConversation{"conv_c", "", 0, 0, std::nullopt}));

    ASSERT_EQ(report.byProject.size(), 3);
    EXPECT_EQ(report.byProject[1], (UsageReport::ByProject{"—", std::nullopt, 8, 0.9}));
    // Both rows have an empty identity. Row 1 has no project id, and identity gives an empty text
    // in that case, so it cannot tell two such rows apart.
    EXPECT_EQ(report.byProject[1].identity(), report.byProject[2].identity());
    EXPECT_EQ(report.byProject[1].identity(), QString());

    const QList<UsageReport::Monthly> months{{utc("2025-01-01"), 10}, {utc("2025-02-01"), 12.5}};
    EXPECT_EQ(report.monthly, months);
    EXPECT_EQ(report.costBasis, (UsageReport::CostBasis{1.2, 0.3, "Estimation OpenRouter"}));
    EXPECT_EQ(report.range, (UsageReport::Range{utc("2025-03-01"), utc("2025-03-07T23:59:59.999Z")}));
}

TEST(UsageReport, CachedFormDecodesToAnEqualReport) {
    // The damaged report is included because its emptied parts must stay empty after a round trip
    // and not turn into a failure.
    for (const char* name :
         {"report-full.json", "report-minimal.json", "report-tolerant-parts-damaged.json"}) {
        const Result<UsageReport> report = decodeFixture(name);
        ASSERT_TRUE(report.ok()) << name;
        EXPECT_EQ(UsageReport::decode(report->encode()).toOptional(), *report) << name;
    }
    const JSONValue minimal = decodeFixture("report-minimal.json")->encode();
    // Absent optional parts are left out of the object, while empty lists are written as empty
    // arrays.
    EXPECT_FALSE(minimal[u"costBasis"_qs].has_value());
    EXPECT_FALSE(minimal[u"range"_qs].has_value());
    EXPECT_EQ(minimal[u"byRoute"_qs], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(minimal[u"monthly"_qs], JSONValue(JSONValue::Array{}));
}

TEST(UsageReport, NonFiniteAmountsAreNeverWritten) {
    UsageReport report = *decodeFixture("report-minimal.json");
    // JSON has no spelling for infinity or NaN. The two values sit in strict parts of the report,
    // spending and totals.
    report.spending.limits.dailyLimitUsd = std::numeric_limits<double>::infinity();
    report.totals.cost = std::numeric_limits<double>::quiet_NaN();
    const JSONValue encoded = report.encode();
    // Encoding still succeeds, so the bad amounts do not stop the report from being written; they
    // show up only when it is read back.
    ASSERT_TRUE(encoded.encodedData().ok());
    // A stored copy with an amount that cannot be written is refused on reading, never given a
    // made-up limit.
    EXPECT_FALSE(UsageReport::decode(encoded).ok());
}

TEST(UsageReport, DailyIdentityIsShortestSecondsWithAFraction) {
    struct Case {
        std::optional<QDateTime> day;
        const char* identity;
    };
    // The identity is the day in seconds since 1970, a dash and the provider. One day after the
    // epoch is 86400, written 86400.0, and 250 ms more gives 86400.25. A day before 1970 is
    // negative, and a row without a day uses "?" in place of the seconds.
    const Case cases[] = {
        {utc("1970-01-02T00:00:00Z"), "86400.0-openai"},
        {utc("1970-01-02T00:00:00.250Z"), "86400.25-openai"},
        {utc("1969-12-31T00:00:00Z"), "-86400.0-openai"},
        {utc("1970-01-01T00:00:00.100Z"), "0.1-openai"},
        {utc("1970-01-01T00:00:00Z"), "0.0-openai"},
        // Large round values stay in fixed notation, never "1.728e+09".
        {utc("2024-10-04T00:00:00Z"), "1728000000.0-openai"},
        {std::nullopt, "?-openai"},
    };
    for (const Case& c : cases) {
        UsageReport::Daily row;
        row.day = c.day;
        row.provider = "openai";
        EXPECT_EQ(row.identity(), QString::fromUtf8(c.identity)) << c.identity;
    }
}

TEST(UsageReport, RowIdentitiesAndKeys) {
    UsageReport::ByModel model;
    model.modelId = "gpt-4o";
    model.provider = "openai";
    EXPECT_EQ(model.identity(), u"gpt-4oopenai");

    // The identity texts collide; the keys do not.
    UsageReport::ByModel left = model, right = model;
    left.modelId = "a";
    left.provider = "bc";
    right.modelId = "ab";
    right.provider = "c";
    // Identity joins the two names with nothing between them, so "a" with "bc" and "ab" with "c"
    // both give "abc". The key keeps them as a pair.
    EXPECT_EQ(left.identity(), right.identity());
    EXPECT_NE(left.key(), right.key());
    using Key = std::pair<QString, QString>;
    // Both keys must remain in the set: code that looks rows up by key needs them distinct,
    // whatever their identity texts say.
    const QSet<Key> keys{left.key(), right.key()};
    EXPECT_EQ(keys.size(), 2);

    const UsageReport::ByRoute route{"direct", "openai", 0, 0, 0};
    EXPECT_EQ(route.identity(), u"direct/openai");
    const UsageReport::ByRoute slashed{"a/b", "c", 0, 0, 0}, other{"a", "b/c", 0, 0, 0};
    // A separator does not prevent this either: "a/b" with "c" and "a" with "b/c" both read
    // "a/b/c".
    EXPECT_EQ(slashed.identity(), other.identity());
    EXPECT_NE(slashed.key(), other.key());

    EXPECT_EQ((UsageReport::ByKind{"chat", 0, 0}).identity(), u"chat");
    EXPECT_EQ((UsageReport::ByConversation{"conv_a", "", 0, 0, {}}).identity(), u"conv_a");
    // A month is identified by its date itself and not by a text made from it.
    EXPECT_EQ((UsageReport::Monthly{utc("2025-01-01"), 0}).identity(), utc("2025-01-01"));
}

TEST(UsageReport, RowDecodingFailures) {
    EXPECT_FALSE(UsageReport::Totals::decode(parsed("3")).ok());
    EXPECT_FALSE(UsageReport::Daily::decode(parsed("null")).ok());
    EXPECT_FALSE(UsageReport::ByConversation::decode(parsed(R"({"conversation_id":5})")).ok());
    EXPECT_FALSE(UsageReport::Monthly::decode(parsed(R"({"month":"2025-01"})")).ok());
    EXPECT_FALSE(
        UsageReport::Spending::Limits::decode(parsed(R"({"dailyLimitUsd":5,"monthlyLimitUsd":50})")).ok());
    // A range with neither end is valid, but an end that is present and unreadable fails it. This
    // is why one bad date removes the whole range from a report.
    EXPECT_TRUE(UsageReport::Range::decode(parsed("{}")).ok());
    EXPECT_FALSE(UsageReport::Range::decode(parsed(R"({"to":4})")).ok());
}
