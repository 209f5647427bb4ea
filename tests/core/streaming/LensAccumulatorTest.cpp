// The lens run's stream: decoding each event kind and folding steps, sources, text and the end.
#include "streaming/LensAccumulator.h"

#include <gtest/gtest.h>

namespace parlane {
namespace {

using LE = LensEvent;
using State = LensAccumulator::Step::State;

// Goes through the real decoder, so tests that feed an accumulator with this helper cover decoding
// and folding together.
LensEvent event(const char* name, const char* data) {
    return LE::decode(SSEEvent{QString::fromUtf8(name), QString::fromUtf8(data), std::nullopt});
}

// Leaves the title unset. Tests that need a title build the LensSource directly.
LensSource source(const char* url, std::optional<QString> claim = std::nullopt) {
    return LensSource{QString::fromUtf8(url), std::nullopt, std::move(claim)};
}

TEST(LensEventTest, DecodesEveryKind) {
    struct Row {
        const char* name;
        const char* event;
        const char* data;
        LensEvent expected;
    };
    // A step's id and label stand in for each other: step 3 alone gives "3" for both, label L
    // alone gives L for both, and 2.7 is cut to "2". With 1e300 or nothing, both stay empty.
    // Sources come from a member or a bare array, and entries that are no object or lack a
    // non-empty url are dropped, leaving one of five. A done that is not an object turns into
    // Unknown, so it cannot pass for a result. An error takes its text from message, then from
    // error, then the default "Erreur".
    const Row rows[] = {
        {"run", "run", R"({"runId":"r"})", LE::Run{QStringLiteral("r")}},
        {"start", "start", R"({"lens":"verify","model":3})", LE::Start{QStringLiteral("verify"), {}, {}}},
        {"step number", "step", R"({"step":3})", LE::Step{QStringLiteral("3"), QStringLiteral("3")}},
        {"step fraction", "step", R"({"step":2.7,"label":"B"})",
         LE::Step{QStringLiteral("2"), QStringLiteral("B")}},
        {"step label only", "step", R"({"label":"L"})", LE::Step{QStringLiteral("L"), QStringLiteral("L")}},
        {"step huge number", "step", R"({"step":1e300})", LE::Step{}},
        {"step nothing", "step", "{}", LE::Step{}},
        {"sources member", "sources", R"({"sources":[{"url":"https://a"},null,3,{"title":"t"},{"url":""}]})",
         LE::Sources{{source("https://a")}}},
        {"sources bare array", "sources", R"([{"url":"https://a","claim":"c"}])",
         LE::Sources{{source("https://a", QStringLiteral("c"))}}},
        {"sources neither", "sources", R"({"sources":3})", LE::Sources{}},
        {"text", "text", R"({"delta":"x"})", LE::Text{QStringLiteral("x")}},
        {"text not JSON", "text", "x", LE::Text{}},
        {"done invalid", "done", "nope", LE::Unknown{QStringLiteral("done")}},
        {"done array", "done", "[]", LE::Unknown{QStringLiteral("done")}},
        {"error message", "error", R"({"message":"m","code":"c"})",
         LE::Error{QStringLiteral("m"), QStringLiteral("c")}},
        {"error fallback", "error", R"({"error":"e"})", LE::Error{QStringLiteral("e"), {}}},
        {"error default", "error", "{}", LE::Error{QStringLiteral("Erreur"), {}}},
        {"end", "end", "", LE::End{}},
        {"unknown", "Step", "{}", LE::Unknown{QStringLiteral("Step")}},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(event(row.event, row.data) == row.expected) << row.name;
    }
}

TEST(LensAccumulatorTest, StepsMoveOnAndAnEndWithoutResultFails) {
    LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
    EXPECT_TRUE(lens.apply(event("step", R"({"step":"a","label":"A"})")));
    // A repeated id relabels the step in place instead of adding one, and returns true because the
    // label changed.
    EXPECT_TRUE(lens.apply(event("step", R"({"step":"a","label":"A2"})")));
    // A new id closes the running step as Done and becomes the running one itself.
    EXPECT_TRUE(lens.apply(event("step", R"({"step":"b","label":"B"})")));
    EXPECT_FALSE(lens.apply(event("step", "{}"))); // no label: ignored
    // Text that is not JSON decodes to an empty delta, which adds nothing, so apply() reports no
    // change.
    EXPECT_FALSE(lens.apply(event("text", "garbage")));
    EXPECT_EQ(lens.steps,
              (QList<LensAccumulator::Step>{{QStringLiteral("a"), QStringLiteral("A2"), State::Done},
                                            {QStringLiteral("b"), QStringLiteral("B"), State::Running}}));
    // No done came before this end, so the run finishes with an error of its own.
    EXPECT_TRUE(lens.apply(LE::End{}));
    EXPECT_EQ(lens.error, u"Le flux s'est terminé sans résultat.");
    EXPECT_FALSE(lens.isRunning());
    // The run is already finished, so a second end changes nothing.
    EXPECT_FALSE(lens.apply(LE::End{}));
    for (const auto& step : lens.steps) {
        EXPECT_NE(step.state, State::Running);
    }
}

TEST(LensAccumulatorTest, SourcesAreKeptOncePerAddressAndClaim) {
    LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
    // Two equal sources in one event: the first is added, which makes the result true, and the
    // second is dropped.
    EXPECT_TRUE(
        lens.apply(LE::Sources{{source("u", QStringLiteral("c")), source("u", QStringLiteral("c"))}}));
    // The title is not part of the key, so another title for the same address and claim is a
    // duplicate.
    EXPECT_FALSE(lens.apply(
        LE::Sources{{LensSource{QStringLiteral("u"), QStringLiteral("other title"), QStringLiteral("c")}}}));
    EXPECT_TRUE(lens.apply(LE::Sources{{source("u", QStringLiteral("d"))}}));
    EXPECT_TRUE(lens.apply(LE::Sources{{source("u")}}));
    // The address u is kept with claim c, with claim d and with no claim, since a missing claim is
    // a key of its own.
    EXPECT_EQ(lens.sources().size(), 3);
}

// The sources are indexed beside the list; a list set from outside (a restored panel) replaces the
// index with it, whatever its size: a list of the same size as the one it replaces (which a check of
// sizes alone would take for the old one) deduplicates against the new sources, not the old.
TEST(LensAccumulatorTest, SourcesSetFromOutsideStillDeduplicate) {
    struct Case {
        const char* name;
        QList<LensSource> set;
    };
    const Case cases[] = {
        {"longer", {source("x", QStringLiteral("c")), source("y")}},
        {"same size", {source("y")}},
        {"empty", {}},
    };
    for (const Case& row : cases) {
        LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
        // Puts "a" in the index before the list is replaced. If setSources() left that entry
        // behind, the later apply of "a" would wrongly return false.
        EXPECT_TRUE(lens.apply(LE::Sources{{source("a")}})) << row.name;
        lens.setSources(row.set);
        if (!row.set.isEmpty()) {
            // Each of these sources is in the list just set, so nothing is added. The empty case
            // is skipped because it has nothing to repeat.
            EXPECT_FALSE(lens.apply(LE::Sources{row.set})) << row.name;
        }
        EXPECT_TRUE(lens.apply(LE::Sources{{source("a")}})) << row.name;
        // The new source goes after those set from outside, whose order is kept.
        QList<LensSource> expected = row.set;
        expected.append(source("a"));
        EXPECT_EQ(lens.sources(), expected) << row.name;
    }
}

TEST(LensAccumulatorTest, DoneErrorAndInterrupt) {
    LensAccumulator lens(QStringLiteral("verify"), QStringLiteral("m0"));
    // The two empty values are treated differently: an empty lens keeps the name given at
    // construction, while an empty model replaces m0.
    lens.apply(event("start", R"({"lens":"","model":""})"));
    EXPECT_TRUE(lens.started);
    EXPECT_EQ(lens.lens, u"verify");
    EXPECT_EQ(lens.modelId, u"");
    lens.apply(event("step", R"({"step":1,"label":"Lecture"})"));
    lens.apply(event("text", R"({"delta":"streamed"})"));
    StoredLens failed;
    failed.content = QString();
    failed.error = QStringLiteral("quota");
    failed.modelId = QStringLiteral("m1");
    EXPECT_TRUE(lens.apply(LE::Done{failed}));
    // A done that carries an error fails the running step; without one, as in the second run
    // below, the step ends as Done.
    EXPECT_EQ(lens.steps[0].state, State::Failed);
    EXPECT_EQ(lens.error, u"quota");
    EXPECT_EQ(lens.modelId, u"m1");
    EXPECT_EQ(lens.displayText(), u"streamed"); // an empty result leaves the streamed text shown
    EXPECT_FALSE(lens.apply(LE::End{}));
    lens.interrupt(QStringLiteral("coupé"));
    // The run had already ended with its own error, so a later interruption does not overwrite it.
    EXPECT_EQ(lens.error, u"quota");

    LensAccumulator ok(QStringLiteral("summary"), std::nullopt);
    ok.apply(event("step", R"({"step":1,"label":"Lecture"})"));
    StoredLens result;
    result.content = QStringLiteral("final");
    result.sources = {source("https://a")};
    ok.apply(LE::Done{result});
    EXPECT_EQ(ok.steps[0].state, State::Done);
    EXPECT_FALSE(ok.failed());
    // This result has content, so it is shown, and its sources are the ones displayed.
    EXPECT_EQ(ok.displayText(), u"final");
    EXPECT_EQ(ok.displaySources(), result.sources);

    LensAccumulator cut(QStringLiteral("summary"), std::nullopt);
    cut.apply(event("step", R"({"step":1,"label":"Lecture"})"));
    // With no result yet, the interruption supplies the error, fails the running step and finishes
    // the run.
    cut.interrupt(QStringLiteral("Connexion perdue."));
    EXPECT_EQ(cut.error, u"Connexion perdue.");
    EXPECT_EQ(cut.steps[0].state, State::Failed);
    EXPECT_TRUE(cut.isFinished);
    // A late event still applies; a late error replaces the error.
    EXPECT_TRUE(cut.apply(LE::Error{QStringLiteral("Erreur"), QStringLiteral("x")}));
    EXPECT_EQ(cut.errorCode, u"x");
}

TEST(LensAccumulatorTest, InvalidDoneThenEndEndsWithoutResult) {
    LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
    // The broken done arrives as Unknown and leaves the run open, so the end that follows is still
    // the first to finish it and reports the missing result.
    EXPECT_FALSE(lens.apply(event("done", "not json")));
    EXPECT_TRUE(lens.apply(event("end", "")));
    EXPECT_EQ(lens.error, u"Le flux s'est terminé sans résultat.");
}

} // namespace
} // namespace parlane
