// The model detail call against the devserver, with the figures the detail page derives from it.
#include "EndpointFixture.h"

#include "api/CatalogEndpoints.h"
#include "models/BenchmarkLabels.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Fetches model details and checks how the decoder treats good, text-typed and malformed values,
// then the benchmark figures derived from them. Numbers sent as text are read, while a value of
// the wrong kind leaves its own field empty and the call still succeeds. A model that does not
// decode fails the whole answer. The second test replaces the server's answer with a fixture
// through answerNextWith(), which lasts for one request.
class ModelDetailTest : public EndpointFixture {};

} // namespace

TEST_F(ModelDetailTest, AsksByQueryAndDecodesEverySection) {
    const auto detail = run<ModelDetail>(CatalogEndpoints::modelDetail, u"or:anthropic/claude-sonnet-4"_s);
    ASSERT_TRUE(detail.ok()) << detail.error().message.toStdString();
    // The id travels as one query value, so its colon and slash are escaped: "or:anthropic/"
    // arrives as "or%3Aanthropic%2F".
    EXPECT_EQ(lastRequest(),
              (WireRequest{"GET", "/api/models/detail", "id=or%3Aanthropic%2Fclaude-sonnet-4", ""}));

    EXPECT_EQ(detail->model.route, u"openrouter"_s);
    ASSERT_TRUE(detail->params);
    EXPECT_EQ(detail->params->effort, (QStringList{u"low"_s, u"medium"_s, u"high"_s}));
    EXPECT_EQ(detail->params->reasoningSummary, false);

    ASSERT_TRUE(detail->measured);
    const ModelDetail::Measured& measured = *detail->measured;
    EXPECT_EQ(measured.requests, 12);              // the text "12"
    EXPECT_EQ(measured.costUsd, 0.5);              // the text "0.5"
    EXPECT_EQ(measured.p50TtftMs, 640);            // the text "640"
    EXPECT_EQ(measured.inputTokens, std::nullopt); // "beaucoup"
    // The comparison goes down to the millisecond, 120 here, and is made in UTC so that the
    // machine's time zone plays no part.
    EXPECT_EQ(measured.lastUsed, QDateTime(QDate(2026, 12, 15), QTime(5, 12, 44, 120), Qt::UTC));

    ASSERT_TRUE(detail->endpoints);
    const QList<ModelDetail::Endpoint>& endpoints = detail->endpoints->list;
    ASSERT_EQ(endpoints.size(), 3); // the element that is not an object is dropped
    EXPECT_EQ(endpoints[1].contextLength, 200000);
    EXPECT_EQ(endpoints[1].supportsTools, std::nullopt); // "yes"
    EXPECT_EQ(endpoints[2].identity(), u"?"_s);

    QStringList twins;
    // Id, route and display name are joined into one string, so a single comparison checks all
    // three fields and the order of the twins.
    for (const ModelDetail::Twin& twin : detail->twins) {
        twins.append(twin.id + u' ' + twin.route + u' ' + twin.displayName);
    }
    EXPECT_EQ(twins, (QStringList{u"claude-sonnet-4 direct Claude Sonnet 4"_s,
                                  u"local:claude-like direct local:claude-like"_s,
                                  u"OR:anthropic/claude-sonnet-4 direct OR:anthropic/claude-sonnet-4"_s}));
    EXPECT_EQ(detail->twins[0].outputPrice(), 15.0);         // the text "15"
    EXPECT_EQ(detail->twins[1].inputPrice(), std::nullopt);  // "1.25 " with a trailing blank
    // A boolean is not converted to the number 1; the price stays empty.
    EXPECT_EQ(detail->twins[1].outputPrice(), std::nullopt); // true
    // A negative price is passed on as received, neither clamped to zero nor dropped.
    EXPECT_EQ(detail->twins[2].inputPrice(), -1.0);

    // Upper-case sources before lower-case ones; sources without figures and non-objects skipped.
    const QList<ModelDetail::BenchmarkSource> sources = benchmarkSources(detail->model);
    // The names compare by character code: "L" is 76 and lower-case letters start at 97, which
    // puts LMArena first.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].source, u"LMArena"_s);
    EXPECT_EQ(sources[1].sortedValues(), (QList<std::pair<QString, double>>{
                                             {u"coding_index"_s, 53.1}, {u"intelligence_index"_s, 61.2}}));
}

TEST_F(ModelDetailTest, FailsWhenTheModelItselfDoesNotDecode) {
    answerNextWith("/api/models/detail", "variants/detail-minimal.json");
    const auto minimal = run<ModelDetail>(CatalogEndpoints::modelDetail, u"claude-sonnet-4"_s);
    ASSERT_TRUE(minimal.ok());
    // Absent sections read as nullopt and absent twins as an empty list, so callers can tell them
    // from sections with content.
    EXPECT_EQ(minimal->params, std::nullopt);
    EXPECT_EQ(minimal->measured, std::nullopt);
    EXPECT_EQ(minimal->endpoints, std::nullopt);
    EXPECT_TRUE(minimal->twins.isEmpty());

    answerNextWith("/api/models/detail", "variants/detail-bad-model.json");
    // The answer is scripted, so the id asked for does not matter; the expected error names the
    // path.
    EXPECT_EQ(failure(run<ModelDetail>(CatalogEndpoints::modelDetail, u"x"_s)),
              unexpected(u"/api/models/detail"_s));
    // Both scripted answers are used up, so the devserver looks this id up itself and answers 404.
    const auto unknown = run<ModelDetail>(CatalogEndpoints::modelDetail, u"a/b c"_s);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().httpStatus, 404);
}
