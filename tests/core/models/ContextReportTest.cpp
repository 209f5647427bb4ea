// ContextReport: defaults, alternative keys and lossy lists of the context tab's report.
#include "models/ContextReport.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Text that fails to parse is replaced by a default JSONValue, so decode() still runs on
// something. EXPECT_TRUE doesn't stop the test, which is why a refused report is swapped for a
// default one instead of calling value() on a failed result.
ContextReport decodedReport(const char* json) {
    const Result<ContextReport> report = ContextReport::decode(JSONValue::parse(json).value_or(JSONValue()));
    EXPECT_TRUE(report.ok()) << json;
    return report.ok() ? report.value() : ContextReport{};
}

} // namespace

TEST(ContextReport, EmptyObjectGivesEveryDefault) {
    // Whole-record equality compares the decoded object with a default-built report; the lines
    // below then pin the defaults themselves, which equality alone would not show.
    EXPECT_EQ(decodedReport("{}"), ContextReport{});
    const ContextReport report = decodedReport("{}");
    EXPECT_FALSE(report.model.has_value());
    EXPECT_EQ(report.messages.count, 0);
    EXPECT_FALSE(report.tools.enabled);
    EXPECT_FALSE(report.streaming);
}

TEST(ContextReport, OnlyAnObjectDecodes) {
    for (const char* json : {"[]", "\"x\"", "null", "3"}) {
        // The literals must be valid JSON because the parse result is dereferenced unchecked; the
        // refusal tested is therefore decode()'s, not the parser's.
        EXPECT_FALSE(ContextReport::decode(*JSONValue::parse(json)).ok()) << json;
    }
}

TEST(ContextReport, ModelDefaults) {
    // An empty object still counts as a model, with an empty id, whereas the bare text "m1" below
    // leaves the model unset without failing the report.
    EXPECT_EQ(decodedReport(R"({"model":{}})").model,
              ContextReport::Model::make(QString(), std::nullopt, {}, {}));
    // With no display name given, the id stands in for it.
    EXPECT_EQ(decodedReport(R"({"model":{"id":"m1"}})").model->displayName, u"m1");
    EXPECT_FALSE(decodedReport(R"({"model":"m1"})").model.has_value());
    EXPECT_EQ(decodedReport(R"({"model":{"id":"m","contextWindow":"128000"}})").model->contextWindow, 128000);
}

TEST(ContextReport, FilesTakeTheirAlternativeKeysInOrder) {
    const ContextReport report = decodedReport(R"({"files":[
        "text", 3,
        {"name":"a.pdf"},
        {},
        {"id":"f1","sizeBytes":"big","size_bytes":10,"size":20,"estimatedTokens":"300","page_count":4,"index_status":"ready"},
        {"sizeBytes":5,"size_bytes":10,"filename":"b","name":"c"}
    ]})");
    // Six elements give four files: the text and the number are dropped, but the empty object
    // stays.
    ASSERT_EQ(report.files.size(), 4);
    // A lone name fills both the id and the filename; with neither present, as in the next file,
    // both become "Fichier".
    EXPECT_EQ(report.files[0].id, u"a.pdf");
    EXPECT_EQ(report.files[0].filename, u"a.pdf");
    EXPECT_EQ(report.files[1].id, u"Fichier");
    EXPECT_EQ(report.files[1].filename, u"Fichier");
    // An unreadable value passes the turn to the next key: "big" is no number, so size_bytes gives
    // 10 before size is considered. In the last file sizeBytes is readable and its 5 wins.
    EXPECT_EQ(report.files[2].sizeBytes, 10);
    EXPECT_EQ(report.files[2].tokens, 300);
    EXPECT_EQ(report.files[2].pageCount, 4);
    EXPECT_EQ(report.files[2].indexStatus, u"ready");
    EXPECT_EQ(report.files[3].sizeBytes, 5);
    EXPECT_EQ(report.files[3].filename, u"b");
}

TEST(ContextReport, ToolsAcceptBareNamesAndDropOtherElements) {
    const ContextReport report =
        decodedReport(R"({"tools":{"enabled":true,"list":["web",{"category":"x"},7,null]}})");
    EXPECT_TRUE(report.tools.enabled);
    // Of the four elements, 7 and null are dropped. A bare text becomes a tool without a category,
    // and an object without a name is kept under "?".
    ASSERT_EQ(report.tools.list.size(), 2);
    EXPECT_EQ(report.tools.list[0], (ContextReport::Tools::Tool{"web", std::nullopt}));
    EXPECT_EQ(report.tools.list[1], (ContextReport::Tools::Tool{"?", QStringLiteral("x")}));
    // Flags take only a JSON boolean; the text "true" counts as false, unlike numbers, which may
    // arrive as text.
    EXPECT_FALSE(decodedReport(R"({"tools":{"enabled":"true"},"streaming":"true"})").tools.enabled);
    EXPECT_FALSE(decodedReport(R"({"streaming":"true"})").streaming);
    EXPECT_TRUE(decodedReport(R"({"streaming":true})").streaming);
}

TEST(ContextReport, UnreadableMeasurementDateLeavesTheRestIntact) {
    // One date has the wrong JSON type and the other is unreadable text; both must leave only the
    // date unset.
    for (const char* json :
         {R"({"measured":{"at":12,"inputTokens":5}})", R"({"measured":{"at":"hier","inputTokens":5}})"}) {
        const ContextReport report = decodedReport(json);
        ASSERT_TRUE(report.measured.has_value()) << json;
        EXPECT_FALSE(report.measured->at.has_value()) << json;
        EXPECT_EQ(report.measured->inputTokens, 5) << json;
    }
    // A date without a time is read as midnight UTC, not local midnight.
    EXPECT_EQ(decodedReport(R"({"measured":{"at":"2025-03-07"}})").measured->at,
              QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::UTC));
}

TEST(ContextReport, EstimateFractionIsClamped) {
    struct Case {
        std::optional<double> percent;
        std::optional<double> fraction;
    };
    // The percentage is divided by 100 and held within 0 and 1: 150 would give 1.5 and becomes
    // 1.0, and -3 becomes 0.0. An unset percentage stays unset, which keeps it distinct from a
    // real 0.
    const Case cases[] = {{42, 0.42}, {150, 1.0}, {-3, 0.0}, {{}, {}}, {0, 0.0}};
    for (const Case& c : cases) {
        ContextReport::Estimate estimate;
        estimate.percentOfContext = c.percent;
        EXPECT_EQ(estimate.fraction(), c.fraction);
    }
}
