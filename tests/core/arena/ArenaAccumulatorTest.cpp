// A comparison stream's frames decoded into events and folded into one column per model.
#include "ArenaTestSupport.h"

#include "arena/ArenaAccumulator.h"

namespace parlane::test {
namespace {

using E = ArenaEvent;

// Builds an event the way the stream delivers it. Both parts are read as UTF-8, so accented text
// such as "Refusé" in the literals survives, and the third member of SSEEvent stays absent.
ArenaEvent frame(const char* name, const char* data) {
    return E::parse(SSEEvent{QString::fromUtf8(name), QString::fromUtf8(data), std::nullopt});
}

// The lookup knows a provider for "a" alone and returns nothing for other ids, so a test can check
// a column with a provider next to one without.
ArenaAccumulator requested(const QStringList& ids) {
    return ArenaAccumulator(ids, [](const QString& id) -> std::optional<QString> {
        return id == u"a" ? std::optional<QString>(QStringLiteral("anthropic")) : std::nullopt;
    });
}

// How a bad payload is treated depends on the event. Start and done still count when their data is
// unreadable, because they mark the bounds of a run; text, reasoning, model_error and model_done
// become Unknown, carrying the frame's name, when a member they need is missing or not text.
TEST(ArenaEventTest, DecodesEachFrameOrNamesItUnknown) {
    struct Row {
        const char* name;
        const char* data;
        ArenaEvent expected;
    };
    // In the first row the entry with an empty id and the bare 3 are dropped, leaving one model.
    // An empty delta is still a Text event, while a missing one is not. For error, "message" wins
    // over "error", and "Erreur" stands in when both are missing. Names are case-sensitive: "Text"
    // is unknown.
    const Row rows[] = {
        {"start", R"({"id":"","models":[{"id":"a"},{"id":""},3]})",
         E::Start{QString(), {ArenaModelInfo{QStringLiteral("a"), {}, {}, {}, {}, {}, {}}}}},
        {"start", "oops", E::Start{}},
        {"text", R"({"model":"a","delta":""})", E::Text{QStringLiteral("a"), QString()}},
        {"text", R"({"model":"a"})", E::Unknown{QStringLiteral("text")}},
        {"text", "{pas du json", E::Unknown{QStringLiteral("text")}},
        {"reasoning", R"({"model":"a","delta":"R"})", E::Reasoning{QStringLiteral("a"), QStringLiteral("R")}},
        {"reasoning", R"({"model":3,"delta":"R"})", E::Unknown{QStringLiteral("reasoning")}},
        {"model_error", R"({"model":"b"})", E::ModelError{QStringLiteral("b"), QStringLiteral("Erreur")}},
        {"model_error", R"({"message":"x"})", E::Unknown{QStringLiteral("model_error")}},
        {"model_done", R"({"text":"t"})", E::Unknown{QStringLiteral("model_done")}},
        {"done", "oops", E::Done{}},
        {"done", R"({"id":"c"})", E::Done{QStringLiteral("c")}},
        {"error", R"({"error":"Panne"})", E::Failure{QStringLiteral("Panne")}},
        {"error", R"({"message":"M","error":"Panne"})", E::Failure{QStringLiteral("M")}},
        {"error", "{}", E::Failure{QStringLiteral("Erreur")}},
        {"message", R"({"model":"a","delta":"x"})", E::Unknown{QStringLiteral("message")}},
        {"Text", R"({"model":"a","delta":"x"})", E::Unknown{QStringLiteral("Text")}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(frame(row.name, row.data), row.expected) << row.name << ' ' << row.data;
    }
}

// The run of two models a and b, frame by frame, as the view model folds it.
TEST(ArenaAccumulatorTest, FoldsAWholeRun) {
    // "a" is requested twice but gets one column, so three ids give two columns in the order of
    // first request.
    ArenaAccumulator run = requested({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    ASSERT_EQ(run.columns.size(), 2);
    EXPECT_EQ(run.columns[0].provider, QStringLiteral("anthropic"));
    EXPECT_EQ(run.columns[1].provider, std::nullopt);

    // The literal runs over two lines; the line break falls between two array elements, where JSON
    // allows white space.
    EXPECT_TRUE(run.apply(frame("start", R"({"id":"cmp_1","models":[{"id":"a","displayName":"A"},
        {"id":"b","estimate":{"inputTokens":12,"inputCostUsd":0.0001}}]})")));
    EXPECT_EQ(run.comparisonId, QStringLiteral("cmp_1"));
    EXPECT_EQ(run.columns[0].displayName, QStringLiteral("A"));
    EXPECT_EQ(run.columns[1].estimate->inputTokens, 12);

    // Deltas are appended in order of arrival: "Bon" then "jour" gives "Bonjour".
    EXPECT_TRUE(run.apply(frame("text", R"({"model":"a","delta":"Bon"})")));
    EXPECT_TRUE(run.apply(frame("text", R"({"model":"a","delta":"jour"})")));
    // The result names its model with "modelId", where the deltas use "model". Its empty text must
    // not erase what was streamed.
    EXPECT_TRUE(
        run.apply(frame("model_done", R"({"modelId":"a","text":"","usage":{"input":3,"output":2}})")));
    EXPECT_EQ(run.columns[0].text, QStringLiteral("Bonjour"));
    EXPECT_EQ(run.columns[0].outputTokens, 2);
    EXPECT_TRUE(run.columns[0].done);
    EXPECT_FALSE(run.apply(frame("text", R"({"model":"a","delta":" tard"})"))); // after its result
    EXPECT_EQ(run.columns[0].text, QStringLiteral("Bonjour"));

    EXPECT_TRUE(run.apply(frame("model_error", R"({"model":"b","message":"Refusé"})")));
    EXPECT_EQ(run.columns[1].error, QStringLiteral("Refusé"));
    EXPECT_FALSE(run.columns[1].done); // open until its result or the end of the run
    EXPECT_TRUE(run.apply(frame("done", R"({"id":"cmp_1"})")));
    EXPECT_TRUE(run.finished);
    // Model b has an error but never received a model_done; this call closes the columns still
    // open.
    run.finishAll();
    EXPECT_TRUE(run.columns[1].done);
    // Only a counts: b is done by now, but it carries an error and has no text.
    EXPECT_EQ(run.answeredCount(), 1);
}

TEST(ArenaAccumulatorTest, StrayFramesOpenColumnsOnlyWhenTheyCarrySomething) {
    ArenaAccumulator run = requested({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_FALSE(run.apply(frame("message", "{}")));
    EXPECT_FALSE(run.apply(frame("text", R"({"model":"z","delta":""})")));
    EXPECT_EQ(run.columns.size(), 2);
    // The same unknown model z was ignored with an empty delta; the first delta with content opens
    // a third column, after the requested ones.
    EXPECT_TRUE(run.apply(frame("text", R"({"model":"z","delta":"intrus"})")));
    ASSERT_EQ(run.columns.size(), 3);
    EXPECT_EQ(run.columns[2].modelId, QStringLiteral("z"));
    EXPECT_EQ(run.columns[2].provider, std::nullopt);
    EXPECT_EQ(run.columns[2].text, QStringLiteral("intrus"));

    // This start arrives after text and lists b twice. Both entries land in the one existing
    // column, and the second, which has no route, leaves "x" in place. Column z stays although the
    // list omits it.
    EXPECT_TRUE(
        run.apply(frame("start", R"({"id":"c","models":[{"id":"b","route":"x"},{"id":"b","logo":"y"}]})")));
    EXPECT_EQ(run.columns.size(), 3);
    EXPECT_EQ(run.columns[1].route, QStringLiteral("x"));
    EXPECT_EQ(run.columns[1].logo, QStringLiteral("y"));
    // A start without an id is accepted but keeps the id already known.
    EXPECT_TRUE(run.apply(frame("start", R"({"models":[]})")));
    EXPECT_EQ(run.comparisonId, QStringLiteral("c"));

    // A later error replaces the earlier message, and neither ends the run: finished stays false
    // until the done frame.
    EXPECT_TRUE(run.apply(frame("error", R"({"message":"Un"})")));
    EXPECT_TRUE(run.apply(frame("error", R"({"message":"Deux"})")));
    EXPECT_EQ(run.failure, QStringLiteral("Deux"));
    EXPECT_FALSE(run.finished);
    // An unreadable done frame still finishes the run, and its missing id does not clear "c".
    EXPECT_TRUE(run.apply(frame("done", "oops")));
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.comparisonId, QStringLiteral("c"));

    // With no columns there is nothing to close, so the accumulator must stay equal to a new one.
    ArenaAccumulator idle;
    idle.finishAll();
    EXPECT_EQ(idle, ArenaAccumulator());
}

// Each of b, c and d breaks one condition: b has no text, c has an error, d has no result yet.
// Only a meets all three, hence a count of 1.
TEST(ArenaAccumulatorTest, AnsweredMeansDoneWithTextAndNoError) {
    ArenaAccumulator run =
        requested({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    run.apply(frame("text", R"({"model":"a","delta":"A"})"));
    run.apply(frame("model_done", R"({"modelId":"a"})"));
    run.apply(frame("model_done", R"({"modelId":"b"})"));                        // done, no text
    run.apply(frame("model_done", R"({"modelId":"c","text":"C","error":"E"})")); // done, failed
    run.apply(frame("text", R"({"model":"d","delta":"D"})"));                    // still streaming
    EXPECT_EQ(run.answeredCount(), 1);
}

} // namespace
} // namespace parlane::test
