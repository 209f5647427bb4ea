// The Arena's records read from the server's JSON: lenient members (texts, integers, money), the
// estimate, a model's result, the judge's verdict, history rows, stored comparisons, the columns'
// merge of a result and the export formats.
#include "ArenaTestSupport.h"

#include "arena/ArenaColumn.h"
#include "arena/ArenaComparison.h"
#include "arena/ArenaExportFormat.h"
#include "arena/ArenaHistoryItem.h"
#include "arena/ArenaJudge.h"
#include "arena/ArenaModelInfo.h"
#include "arena/ArenaRead.h"
#include "arena/ArenaResult.h"
#include "models/ServerDate.h"

namespace parlane::test {
namespace {

// Every integer and money member goes through the same two views.
TEST(ArenaReadTest, NumbersReadAsTheyStandOrNotAtAll) {
    // The member is raw JSON, so a row that means a text brings its own escaped quotes. An absent
    // optional means the value must be refused, which is not the same as zero.
    struct Row {
        const char* member;
        std::optional<qint64> integer;
        std::optional<double> money;
    };
    // Integers drop the fraction toward zero, so 45.9 gives 45, -45.9 gives -45 and "0.0042" gives
    // 0, while money keeps it. A text is read only when the whole of it is a number; booleans,
    // null and arrays give nothing in either view.
    const Row rows[] = {
        {"45.9", 45, 45.9},
        {"-45.9", -45, -45.9},
        {"\"120\"", 120, 120},
        {"\"0.0042\"", 0, 0.0042},
        {"1e300", std::nullopt, 1e300}, // beyond 64 bits: no integer, still an amount
        {"9223372036854775807", std::nullopt, 9223372036854775807.0}, // 2^63 once a double
        {"\"NaN\"", std::nullopt, std::nullopt},                      // never a non-finite amount
        {"\"inf\"", std::nullopt, std::nullopt},
        {"\"+5\"", 5, 5},
        {"\"0x10\"", 16, 16}, // the C library's number forms
        {"\"1e3\"", 1000, 1000},
        {"\".5\"", 0, 0.5},
        {"\"\"", std::nullopt, std::nullopt},
        {"\" 5\"", std::nullopt, std::nullopt}, // no blank around the number
        {"\"5 \"", std::nullopt, std::nullopt},
        {"\"5 $\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // Splices the member in unchanged: the row "\"120\"" becomes {"n":"120"}, a text, while
        // true becomes {"n":true}, a boolean.
        const JSONValue object = json((std::string(R"({"n":)") + row.member + "}").c_str());
        EXPECT_EQ(ArenaRead::integer(object, QStringLiteral("n")), row.integer);
        EXPECT_EQ(ArenaRead::money(object, QStringLiteral("n")), row.money);
    }
    // An array has no named members, so the lookup yields nothing instead of failing.
    EXPECT_EQ(ArenaRead::integer(json("[]"), QStringLiteral("n")), std::nullopt);
}

// An empty object still counts as an estimate, one with no values in it. A text, an array or a
// missing member means no estimate, and the model itself is read all the same.
TEST(ArenaRecordsTest, EstimateOnlyFromAnObject) {
    const JSONValue info = json(R"({"id":"m","estimate":{}})");
    EXPECT_EQ(ArenaModelInfo::parse(info)->estimate, ArenaEstimate{});
    for (const char* other :
         {R"({"id":"m","estimate":"x"})", R"({"id":"m","estimate":[1]})", R"({"id":"m"})"}) {
        EXPECT_EQ(ArenaModelInfo::parse(json(other))->estimate, std::nullopt) << other;
    }
    // The parser takes a pointer, and null gives no estimate.
    EXPECT_EQ(ArenaEstimate::parse(nullptr), std::nullopt);
    // The token count is sent as text and still reads as the integer 1234.
    const JSONValue full = json(R"({"inputTokens":"1234","inputCostUsd":0.0042,"basis":"prix catalogue"})");
    EXPECT_EQ(ArenaEstimate::parse(&full), (ArenaEstimate{1234, 0.0042, QStringLiteral("prix catalogue")}));
}

TEST(ArenaRecordsTest, RecordsNeedANonEmptyTextId) {
    for (const char* id : {"", "3", "null"}) {
        // The empty case needs its quotes added, since {"id":} would not be JSON. The other two go
        // in bare, as a number and as null, to show that an id must be a text and not merely be
        // present.
        const std::string member = std::string(id).empty() ? "\"\"" : id;
        SCOPED_TRACE(member);
        EXPECT_FALSE(ArenaModelInfo::parse(json(("{\"id\":" + member + "}").c_str())));
        // A result is identified by "modelId", where the other three records use "id".
        EXPECT_FALSE(ArenaResult::parse(json(("{\"modelId\":" + member + "}").c_str())));
        EXPECT_FALSE(ArenaHistoryItem::parse(json(("{\"id\":" + member + "}").c_str())));
        const JSONValue comparison = json(("{\"id\":" + member + "}").c_str());
        EXPECT_FALSE(ArenaComparison::parse(&comparison));
    }
    EXPECT_FALSE(ArenaResult::parse(json(R"("m")")));
    EXPECT_FALSE(ArenaComparison::parse(nullptr));
}

TEST(ArenaRecordsTest, ResultReadsEachMemberLeniently) {
    // One result mixes readable and unreadable members. Reasoning 7 is not a text, cached is null,
    // the cost has a leading blank, "true" is a text and not a boolean, and the error is empty:
    // each reads as absent without spoiling the rest.
    const std::optional<ArenaResult> result = ArenaResult::parse(json(R"({
        "modelId":"m","provider":"p","route":"direct","creator":"c","logo":"l","displayName":"M",
        "servedBy":"s","text":"Bonjour","reasoning":7,
        "usage":{"input":"120","output":45.9,"cached":null},
        "costUsd":" 0.01","exactCost":"true","latencyMs":1200,"ttftMs":"300","error":""})"));
    ASSERT_TRUE(result);
    // Members left unset here matter as much as those set, because the whole records are compared:
    // a cost or an exactCost read by mistake would fail the test.
    ArenaResult expected;
    expected.modelId = QStringLiteral("m");
    expected.provider = QStringLiteral("p");
    expected.route = QStringLiteral("direct");
    expected.creator = QStringLiteral("c");
    expected.logo = QStringLiteral("l");
    expected.displayName = QStringLiteral("M");
    expected.servedBy = QStringLiteral("s");
    expected.text = QStringLiteral("Bonjour");
    expected.inputTokens = 120;
    expected.outputTokens = 45;
    expected.latencyMs = 1200;
    expected.ttftMs = 300;
    EXPECT_EQ(*result, expected);

    // A usage that is not an object only loses the counts. The exactCost of false must stay false,
    // distinct from absent, and the cost "0.5" has no blank, so it is read.
    const std::optional<ArenaResult> other = ArenaResult::parse(
        json(R"({"modelId":"m","usage":3,"exactCost":false,"error":"Refusé","costUsd":"0.5"})"));
    EXPECT_EQ(other->inputTokens, std::nullopt);
    EXPECT_EQ(other->exactCost, false);
    EXPECT_EQ(other->error, QStringLiteral("Refusé"));
    EXPECT_EQ(other->costUsd, 0.5);
}

TEST(ArenaRecordsTest, JudgeKeepsTextLabelsSortedAndTheDefaultDisclaimer) {
    // The empty text is enough for a verdict because it is a text. Label C is dropped since its
    // model is a number, and B and A come back sorted by label.
    const JSONValue verdict = json(R"({"text":"","mapping":{"B":"m1","A":"m2","C":3},"costUsd":"0.002"})");
    const std::optional<ArenaJudge> judge = ArenaJudge::parse(&verdict);
    ASSERT_TRUE(judge);
    EXPECT_EQ(judge->judgeModel, QStringLiteral("?"));
    EXPECT_EQ(judge->text, QString());
    EXPECT_EQ(judge->mapping, (QList<ArenaJudge::Label>{{QStringLiteral("A"), QStringLiteral("m2")},
                                                        {QStringLiteral("B"), QStringLiteral("m1")}}));
    EXPECT_EQ(judge->costUsd, 0.002);
    EXPECT_EQ(judge->disclaimer, ArenaJudge::defaultDisclaimer());
    // Looks up in the reverse direction, from a model's id to its label; an id outside the mapping
    // gives nothing.
    EXPECT_EQ(judge->label(QStringLiteral("m1")), QStringLiteral("B"));
    EXPECT_EQ(judge->label(QStringLiteral("m3")), std::nullopt);

    struct Row {
        const char* json;
        std::optional<QString> judgeModel; // absent: no judge at all
    };
    // The judge's name comes from judgeModel when that is a text, otherwise from modelId: with
    // judgeModel 4 the row yields "x". Without a readable text there is no verdict, even when the
    // judge is named.
    const Row rows[] = {
        {R"({"text":"t","modelId":"x"})", QStringLiteral("x")},
        {R"({"text":"t","judgeModel":"j","modelId":"x"})", QStringLiteral("j")},
        {R"({"text":"t","judgeModel":4,"modelId":"x"})", QStringLiteral("x")},
        {R"({"judgeModel":"j"})", std::nullopt},
        {R"({"text":3})", std::nullopt},
        {R"("t")", std::nullopt},
    };
    for (const Row& row : rows) {
        const JSONValue value = json(row.json);
        const std::optional<ArenaJudge> parsed = ArenaJudge::parse(&value);
        // Wrapping the name in an optional lets a missing judge be compared like the other rows,
        // without reading from an empty result.
        EXPECT_EQ(parsed ? std::optional<QString>(parsed->judgeModel) : std::nullopt, row.judgeModel)
            << row.json;
    }
    // A disclaimer sent by the server replaces the default one, and a mapping that is not an
    // object reads as empty.
    const JSONValue withDisclaimer = json(R"({"text":"t","disclaimer":"Avis.","mapping":[]})");
    EXPECT_EQ(ArenaJudge::parse(&withDisclaimer)->disclaimer, QStringLiteral("Avis."));
    EXPECT_TRUE(ArenaJudge::parse(&withDisclaimer)->mapping.isEmpty());
}

TEST(ArenaRecordsTest, HistoryRowsKeepTextIdsAndReadableDates) {
    const std::optional<ArenaHistoryItem> row = ArenaHistoryItem::parse(json(R"({
        "id":"c1","prompt":"Bonjour","model_ids":["a",3,null,"b"],"preferred_model":"b",
        "created_at":"2026-03-04","cost":"0.25"})"));
    ASSERT_TRUE(row);
    // Entries that are not texts are skipped, and the remaining ids keep their order.
    EXPECT_EQ(row->modelIds, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A date without a time reads as midnight UTC.
    EXPECT_EQ(row->createdAt, ServerDate::parse(u"2026-03-04T00:00:00Z"));
    EXPECT_EQ(row->cost, 0.25);
    // Only the id is required: a text in place of the id list gives an empty list, an unreadable
    // date is left out, and the row is kept.
    const std::optional<ArenaHistoryItem> loose =
        ArenaHistoryItem::parse(json(R"({"id":"c2","model_ids":"a","created_at":"hier"})"));
    EXPECT_EQ(*loose, (ArenaHistoryItem{QStringLiteral("c2"), {}, {}, {}, {}, {}}));
}

TEST(ArenaRecordsTest, StoredComparisonHasOneFinishedColumnPerReadableResult) {
    // Columns come from the results alone. The first result has no modelId and is skipped, and b,
    // listed in model_ids but without a result, gets no column, so one remains.
    const JSONValue value = json(R"({"id":"c","prompt":"P","model_ids":["a","b"],
        "results":[{"text":"sans modèle"},{"modelId":"a","text":"A","usage":{"input":3}}],
        "judge":{"text":"V","judgeModel":"j"},"preferred_model":"a","conversation_id":"conv_1",
        "created_at":"2026-03-04T10:00:00Z"})");
    const std::optional<ArenaComparison> comparison = ArenaComparison::parse(&value);
    ASSERT_TRUE(comparison);
    ASSERT_EQ(comparison->columns.size(), 1);
    EXPECT_EQ(comparison->columns[0].modelId, QStringLiteral("a"));
    // A stored result is final, so its column starts out done without a stream having closed it.
    EXPECT_TRUE(comparison->columns[0].done);
    EXPECT_EQ(comparison->columns[0].inputTokens, 3);
    EXPECT_EQ(comparison->judge->judgeModel, QStringLiteral("j"));
    EXPECT_EQ(comparison->conversationId, QStringLiteral("conv_1"));
    // Results sent as an object instead of an array give no columns, and the comparison is still
    // read.
    const JSONValue bare = json(R"({"id":"c","results":{}})");
    EXPECT_TRUE(ArenaComparison::parse(&bare)->columns.isEmpty());
}

TEST(ArenaRecordsTest, ResultKeepsStreamedTextAndReplacesMeasures) {
    ArenaColumn column(QStringLiteral("m"), QStringLiteral("p"));
    column.text = QStringLiteral("Bonjour");
    column.inputTokens = 5;
    column.error = QStringLiteral("Lent");
    // The info has no provider and no logo. Applying it fills the display name and the estimate
    // but must not clear the provider the column was built with.
    ArenaModelInfo info{QStringLiteral("m"), std::nullopt, QStringLiteral("direct"),
                        QStringLiteral("c"), std::nullopt, QStringLiteral("M"),
                        ArenaEstimate{}};
    column.applyInfo(info);
    EXPECT_EQ(column.provider, QStringLiteral("p"));
    EXPECT_EQ(column.displayName, QStringLiteral("M"));
    EXPECT_EQ(column.estimate, ArenaEstimate{});

    // Texts and measures merge by opposite rules. An empty text leaves the streamed one and a
    // missing error leaves the earlier one, but the token counts are taken from the result as they
    // are, even when absent.
    column.applyResult(
        *ArenaResult::parse(json(R"({"modelId":"m","text":"","reasoning":"R","latencyMs":9})")));
    EXPECT_EQ(column.text, QStringLiteral("Bonjour"));
    EXPECT_EQ(column.reasoning, QStringLiteral("R"));
    EXPECT_EQ(column.inputTokens, std::nullopt); // an absent count clears the streamed one
    EXPECT_EQ(column.latencyMs, 9);
    EXPECT_EQ(column.error, QStringLiteral("Lent")); // kept: the result has none
    EXPECT_TRUE(column.done);
    // The column is done and has text, but the error "Lent" it kept rules it out as an answer.
    EXPECT_FALSE(column.isAnswered());
}

TEST(ArenaRecordsTest, ExportFormatsTravelAsTheirRawValues) {
    // The order is part of the check: Markdown comes before JSON.
    EXPECT_EQ(allArenaExportFormats(),
              (QList<ArenaExportFormat>{ArenaExportFormat::markdown, ArenaExportFormat::json}));
    EXPECT_EQ(arenaExportFormatFromRawValue(u"md"), ArenaExportFormat::markdown);
    EXPECT_EQ(arenaExportFormatFromRawValue(u"json"), ArenaExportFormat::json);
    // Matching is exact: neither another case, nor the enumerator's name "markdown" in place of
    // "md", nor an empty text is accepted.
    for (const char16_t* other : {u"MD", u"markdown", u""}) {
        EXPECT_EQ(arenaExportFormatFromRawValue(other), std::nullopt);
    }
    EXPECT_EQ(rawValue(ArenaExportFormat::json), QStringLiteral("json"));
}

} // namespace
} // namespace parlane::test
