// The live research state: each event's effect, as a table of short event sequences.
#include "models/ResearchLive.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace parlane;
using parlane::test::parsed;

namespace {

using Events = std::vector<std::pair<const char*, const char*>>;

// Applies the events in order to its own copy of the state and returns the result. The run starts
// as a new one unless the caller passes another. The effects returned by apply are dropped here;
// the tests about effects call apply themselves.
ResearchLive folded(const Events& events,
                    ResearchLive live = ResearchLive::forNewRun("Question ?", "gpt-4.1")) {
    for (const auto& [name, data] : events) {
        // Data that does not parse reaches apply as a null value, so an event with broken data is
        // still applied by its name.
        live.apply(QString::fromUtf8(name), JSONValue::parse(data).value_or(JSONValue()));
    }
    return live;
}

// An empty result can mean a source without a count, so a missing source also records a failure to
// keep the two apart.
std::optional<qint64> evidenceOf(const ResearchLive& live, qint64 n) {
    for (const ResearchSource& source : live.sources) {
        if (source.n == n) {
            return source.evidenceCount;
        }
    }
    ADD_FAILURE() << "no source " << n;
    return std::nullopt;
}

} // namespace

TEST(ResearchLive, PhasesAreNeverLowered) {
    struct Case {
        const char* name;
        Events events;
        int phases;
    };
    // The plan step gives 1, discovery 2, extraction and synthesis 3, and "done" 4. The count only
    // moves up: discovery after extraction stays at 3. A text delta lifts it to 3 at least, so
    // plan followed by text gives 3, but a delta that is not a text moves nothing and leaves 1.
    const Case cases[] = {
        {"plan", {{"step", R"({"step":"plan"})"}}, 1},
        {"extraction after plan", {{"step", R"({"step":"plan"})"}, {"step", R"({"step":"extraction"})"}}, 3},
        {"discovery after extraction",
         {{"step", R"({"step":"extraction"})"}, {"step", R"({"step":"discovery"})"}},
         3},
        {"plan after synthesis", {{"step", R"({"step":"synthesis"})"}, {"step", R"({"step":"plan"})"}}, 3},
        {"unknown or missing step",
         {{"step", R"({"step":"rêverie"})"}, {"step", R"({"step":2})"}, {"step", "{}"}},
         0},
        {"first text at 1", {{"step", R"({"step":"plan"})"}, {"text", R"({"delta":"a"})"}}, 3},
        {"text without a delta", {{"step", R"({"step":"plan"})"}, {"text", R"({"delta":5})"}}, 1},
        {"text after done", {{"done", "{}"}, {"text", R"({"delta":"a"})"}}, 4},
        {"error keeps phases", {{"step", R"({"step":"discovery"})"}, {"error", "{}"}}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folded(c.events).completedPhases, c.phases) << c.name;
    }
}

TEST(ResearchLive, StartFillsWhatItGivesAndClearsAnEnd) {
    // The error comes first so that the start has an ended state to clear: both the message and
    // the final status must go, or a resumed run would still look finished.
    const ResearchLive live = folded({
        {"error", R"({"message":"Panne","status":"interrupted"})"},
        {"start", R"({"id":"rs_1","conversationId":"conv_1","model":"claude","resumed":true,"question":7})"},
    });
    EXPECT_EQ(live.id, u"rs_1");
    EXPECT_EQ(live.conversationId, u"conv_1");
    EXPECT_EQ(live.modelId, u"claude");
    EXPECT_EQ(live.question, u"Question ?"); // a non-text question keeps the one asked
    EXPECT_TRUE(live.resumed);
    EXPECT_EQ(live.error, std::nullopt);
    EXPECT_EQ(live.finalStatus, std::nullopt);

    // A start without an id leaves the stored run's id in place, and resumed is still true after a
    // value that is not a boolean.
    const ResearchLive kept =
        folded({{"start", R"({"resumed":"oui"})"}},
               ResearchLive::forStoredRun(ResearchRun{.id = "rs_2", .question = "Q"}, true));
    EXPECT_EQ(kept.id, u"rs_2");
    EXPECT_TRUE(kept.resumed);
}

TEST(ResearchLive, PlanComesWithItsStepAndIsKeptOtherwise) {
    // Only the first event carries a usable plan. The second has nothing but an empty list and the
    // third a text for its detail; neither may erase what is already there.
    const ResearchLive planned = folded({
        {"step", R"({"step":"plan","detail":{"plan":{"subquestions":["a"],"queries":["q"]}}})"},
        {"step", R"({"step":"plan","detail":{"plan":{"subquestions":[]}}})"},
        {"step", R"({"step":"plan","detail":"rien"})"},
    });
    ASSERT_TRUE(planned.plan.has_value());
    EXPECT_EQ(planned.plan->subquestions, QStringList{"a"});
    EXPECT_EQ(planned.plan->queries, QStringList{"q"});
}

TEST(ResearchLive, SourcesAreReplacedInPlaceKeepingTheirEvidence) {
    // Six events leave three sources: two of them replace an entry with the same n, and one has no
    // n. They arrive as 3, 1, 2 and end up ordered by n, which the subscripts below rely on. An
    // evidence array counts its items, so [1,2] is 2 until the later event sets 7.
    const ResearchLive live = folded({
        {"source", R"({"n":3,"url":"https://c.fr"})"},
        {"source", R"({"n":1,"url":"https://a.fr","evidence":5})"},
        {"source", R"({"n":2,"url":"https://b.fr","evidence":[1,2]})"},
        {"source", R"({"n":1,"url":"https://a.fr","title":"A","fetched":true})"}, // keeps 5
        {"source", R"({"n":2,"url":"https://b.fr","evidence":7})"},               // becomes 7
        {"source", R"({"url":"https://sans-numero.fr"})"},                        // ignored
    });
    // A wrong size must stop the test here, since the subscripts below would read past the end of
    // the list.
    ASSERT_EQ(live.sources.size(), 3);
    EXPECT_EQ(live.sources[0].title, u"A");
    EXPECT_TRUE(live.sources[0].fetched);
    EXPECT_EQ(live.sources[0].evidenceCount, 5);
    EXPECT_EQ(live.sources[1].evidenceCount, 7);
    EXPECT_EQ(live.sources[2].n, 3);
}

TEST(ResearchLive, EvidenceCountsOnlyKnownSources) {
    const Events base = {{"source", R"({"n":1,"url":"u","evidence":5})"}};
    struct Case {
        const char* name;
        const char* data;
        std::optional<qint64> count;
        bool announce;
    };
    // Both n and count may be numeric text. A known source with no count loses its 5, unlike a
    // repeated "source" event without evidence, which keeps it. When no source matches, nothing
    // changes and nothing is announced.
    const Case cases[] = {
        {"a count", R"({"n":1,"count":"8"})", 8, true},
        {"no count clears it", R"({"n":"1"})", std::nullopt, true},
        {"an unknown source", R"({"n":9,"count":2})", 5, false},
        {"no number", R"({"count":2})", 5, false},
        {"not JSON", nullptr, 5, false},
    };
    for (const Case& c : cases) {
        ResearchLive live = folded(base);
        // The null value is built directly because parsed() would record a failure for a text that
        // is not JSON.
        const ResearchLive::Effect effect = live.apply("evidence", c.data ? parsed(c.data) : JSONValue());
        EXPECT_EQ(evidenceOf(live, 1), c.count) << c.name;
        EXPECT_EQ(effect.announce, c.announce) << c.name;
    }
}

TEST(ResearchLive, DoneAndErrorDefaults) {
    // A cost sent as text is read as a number, and a "done" without a status counts as complete.
    // It sets four phases even when no step came before it.
    const ResearchLive done = folded({{"done", R"({"costUsd":"0.31","conversationId":"conv_7"})"}});
    EXPECT_EQ(done.completedPhases, 4);
    EXPECT_EQ(done.costUsd, 0.31);
    EXPECT_EQ(done.finalStatus, u"complete");
    EXPECT_EQ(done.conversationId, u"conv_7");

    // The second "done" carries no status, so its default replaces "cancelled" rather than keeping
    // it.
    const ResearchLive later = folded({{"done", R"({"costUsd":0.5,"status":"cancelled"})"}, {"done", "{}"}});
    EXPECT_EQ(later.costUsd, std::nullopt); // the last "done" replaces the cost
    EXPECT_EQ(later.finalStatus, u"complete");

    // An error with no usable data still has to end the run, so both the message and the status
    // have defaults.
    const ResearchLive failed = folded({{"error", "null"}});
    EXPECT_EQ(failed.error, u"Erreur");
    EXPECT_EQ(failed.finalStatus, u"error");
    const ResearchLive stopped = folded({{"error", R"({"message":"Arrêtée","status":"cancelled"})"}});
    EXPECT_EQ(stopped.error, u"Arrêtée");
    EXPECT_EQ(stopped.finalStatus, u"cancelled");
}

TEST(ResearchLive, EffectsSayWhatToAnnounce) {
    struct Case {
        const char* name;
        const char* event;
        const char* data;
        ResearchLive::Effect effect;
    };
    using E = ResearchLive::Effect;
    // In these cases the second flag is set only by a text delta, and the first by the other
    // research events that are accepted. A step is announced even with no known value, but a
    // source without a url is not, since it adds nothing.
    const Case cases[] = {
        {"start", "start", "{}", E{true, false}},
        {"step without a known value", "step", "{}", E{true, false}},
        {"done", "done", "{}", E{true, false}},
        {"error", "error", "{}", E{true, false}},
        {"readable source", "source", R"({"n":1,"url":"u"})", E{true, false}},
        {"unreadable source", "source", R"({"n":1})", E{false, false}},
        {"text moving the phases", "text", R"({"delta":"a"})", E{true, true}},
        {"unknown name", "heartbeat", "{}", E{false, false}},
        {"run is not a research event", "run", R"({"runId":"x"})", E{false, false}},
    };
    for (const Case& c : cases) {
        ResearchLive live = ResearchLive::forNewRun("Q", "m");
        EXPECT_EQ(live.apply(c.event, parsed(c.data)), c.effect) << c.name;
    }
    // The first delta has already lifted the phases to 3, so the second only adds text and the
    // first flag stays false. This keeps a long report from causing an announcement for each
    // fragment.
    ResearchLive writing = folded({{"text", R"({"delta":"Un "})"}});
    EXPECT_EQ(writing.apply("text", parsed(R"({"delta":"rapport"})")), (E{false, true}));
    EXPECT_EQ(writing.report, u"Un rapport");

    ResearchLive untouched = folded({{"step", R"({"step":"plan"})"}});
    const ResearchLive before = untouched;
    // The data holds keys that known events use, so this also shows that the event's name decides
    // what is applied, not the shape of its data.
    untouched.apply("mystère", parsed(R"({"delta":"x","n":1})"));
    EXPECT_EQ(untouched, before);
}

TEST(ResearchLive, DeltasCanBeKeptAside) {
    ResearchLive live = ResearchLive::forNewRun("Q", "m");
    QString pending;
    // With a string passed in, the delta goes there and not into the report, yet the phases still
    // move to 3. The effect is the same as without it, so the caller must hold on to the text
    // itself.
    EXPECT_EQ(live.apply("text", parsed(R"({"delta":"abc"})"), &pending), (ResearchLive::Effect{true, true}));
    // An event other than text leaves the string as it was, and the late plan step does not bring
    // the phases back to 1.
    live.apply("step", parsed(R"({"step":"plan"})"), &pending);
    EXPECT_EQ(pending, u"abc");
    EXPECT_EQ(live.report, u"");
    EXPECT_EQ(live.completedPhases, 3);
}
