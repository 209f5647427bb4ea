// Research records: the stored run and its lenient fields, plans, sources and their links, the
// status labels and the depths.
#include "RecordTestSupport.h"
#include "models/ResearchDepth.h"
#include "models/ResearchRun.h"
#include "models/ResearchStatus.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::parsed;

namespace {

// The second argument is the live id given beside the run. A refused run is reported and replaced
// by a default one, so the checks that follow fail normally instead of reading an empty optional.
ResearchRun run(const char* json, const std::optional<QString>& live = std::nullopt) {
    const std::optional<ResearchRun> read = ResearchRun::parse(parsed(json), live);
    EXPECT_TRUE(read.has_value()) << json;
    return read.value_or(ResearchRun{});
}

// Returns the optional itself, because some callers expect the source to be refused.
std::optional<ResearchSource> source(const char* json) {
    return ResearchSource::parse(parsed(json));
}

} // namespace

TEST(ResearchRun, AnIdAloneIsARunWithDefaults) {
    // Missing texts do not all end up alike: question and modelId become empty, status becomes
    // "?", and the report stays absent. A caller can therefore tell a run without a report from
    // one whose report is empty.
    const ResearchRun bare = run(R"({"id":"rs_1"})");
    EXPECT_EQ(bare.id, u"rs_1");
    EXPECT_EQ(bare.question, u"");
    EXPECT_EQ(bare.modelId, u"");
    EXPECT_EQ(bare.status, u"?");
    EXPECT_EQ(bare.depth, std::nullopt);
    EXPECT_EQ(bare.createdAt, std::nullopt);
    EXPECT_EQ(bare.completedAt, std::nullopt);
    EXPECT_EQ(bare.plan, std::nullopt);
    EXPECT_TRUE(bare.steps.isEmpty());
    EXPECT_TRUE(bare.sources.isEmpty());
    EXPECT_EQ(bare.report, std::nullopt);
    EXPECT_EQ(bare.live, std::nullopt);

    // Only an object with a text id is a run; the number 7 is not converted.
    for (const char* rejected : {R"({"id":7})", R"({"question":"q"})", R"("rs_1")", "null", "[]"}) {
        EXPECT_FALSE(ResearchRun::parse(parsed(rejected)).has_value()) << rejected;
    }
}

TEST(ResearchRun, FieldsAreReadLeniently) {
    // One run mixes good and bad values to show that each field is judged alone. The cost and the
    // source count arrive as text and become 0.42 and 7, while the unreadable completion date
    // affects no other field.
    const ResearchRun full = run(R"({"id":"rs_2","conversation_id":"conv_9","question":"Pourquoi ?",
        "model_id":"gpt-4.1","status":"complete","depth":"abyssal","cost_usd":"0.42","error":"non",
        "created_at":"2026-03-01T10:00:00Z","completed_at":"demain","source_count":"7","report_md":"# R"})");
    EXPECT_EQ(full.conversationId, u"conv_9");
    EXPECT_EQ(full.modelId, u"gpt-4.1");
    EXPECT_EQ(full.status, u"complete");
    EXPECT_EQ(full.depth, u"abyssal"); // kept raw, not read as a depth
    EXPECT_EQ(full.costUsd, 0.42);
    EXPECT_EQ(full.error, u"non");
    EXPECT_EQ(full.createdAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(full.completedAt, std::nullopt); // unreadable: absent, the run stays
    EXPECT_EQ(full.sourceCount, 7);
    EXPECT_EQ(full.report, u"# R");

    struct Case {
        const char* json;
        std::optional<double> cost;
        std::optional<qint64> sources;
    };
    // Text that is not a number gives no value rather than zero, and true is not counted as 1.
    // "inf" is a valid numeric text, but a cost must be finite, so it is dropped too.
    const Case cases[] = {
        {R"({"id":"a","cost_usd":0.42,"source_count":3})", 0.42, 3},
        {R"({"id":"a","cost_usd":"cher","source_count":"beaucoup"})", std::nullopt, std::nullopt},
        {R"({"id":"a","cost_usd":null,"source_count":true})", std::nullopt, std::nullopt},
        {R"({"id":"a","cost_usd":"inf"})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ResearchRun read = run(c.json);
        EXPECT_EQ(read.costUsd, c.cost) << c.json;
        EXPECT_EQ(read.sourceCount, c.sources) << c.json;
    }
    // Texts of another kind fall back to their defaults.
    const ResearchRun odd = run(R"({"id":"a","question":3,"status":false,"model_id":{},"report_md":1})");
    EXPECT_EQ(odd.question, u"");
    EXPECT_EQ(odd.status, u"?");
    EXPECT_EQ(odd.modelId, u"");
    EXPECT_EQ(odd.report, std::nullopt);
}

TEST(ResearchRun, StepsKeepTheTextsOfObjects) {
    // Of five entries two remain. The number, the bare "discovery" text and the null are skipped,
    // and the extra "at" key does no harm. The order of the array is kept.
    const ResearchRun read = run(
        R"({"id":"a","steps":[{"step":"plan"},{"step":4},"discovery",{"step":"discovery","at":"x"},null]})");
    EXPECT_EQ(read.steps, (QStringList{"plan", "discovery"}));
    // A single object in place of the array is not treated as a list of one.
    EXPECT_TRUE(run(R"({"id":"a","steps":{"step":"plan"}})").steps.isEmpty());
}

TEST(ResearchRun, SourcesAreSortedAndUnreadableOnesDropped) {
    // Of seven entries three remain, sorted from 3, 1, "2" to 1, 2, 3. A text n is accepted when
    // it reads as a number, so "2" stays and "deux" goes. The others lack a url or an n, or are
    // not objects. A bad entry costs only itself, not the list.
    const ResearchRun read = run(R"({"id":"a","sources":[
        {"n":3,"url":"https://c.fr"},{"n":1,"url":"https://a.fr"},{"n":"2","url":"https://b.fr"},
        {"n":4},{"url":"https://x.fr"},{"n":"deux","url":"https://y.fr"},"https://z.fr"]})");
    // The size is checked fatally because the subscripts below need three entries.
    ASSERT_EQ(read.sources.size(), 3);
    EXPECT_EQ(read.sources[0].url, u"https://a.fr");
    EXPECT_EQ(read.sources[1].n, 2);
    EXPECT_EQ(read.sources[2].url, u"https://c.fr");
    EXPECT_TRUE(run(R"({"id":"a","sources":"aucune"})").sources.isEmpty());
}

TEST(ResearchRun, TheLiveIdGivenBesideTheRunWins) {
    // The run's own "live" is used only when no id is passed in, and one that is not a text counts
    // as absent.
    EXPECT_EQ(run(R"({"id":"a","live":"run_own"})", QStringLiteral("run_answer")).live, u"run_answer");
    EXPECT_EQ(run(R"({"id":"a","live":"run_own"})").live, u"run_own");
    EXPECT_EQ(run(R"({"id":"a","live":5})").live, std::nullopt);
    EXPECT_EQ(run(R"({"id":"a"})", QStringLiteral("run_answer")).live, u"run_answer");
}

TEST(ResearchPlan, ListsKeepTheirTextsAndAllEmptyIsNoPlan) {
    // Each list drops the items that are not texts, so ["a",1,"b"] gives a and b. A lone text such
    // as "q" is not an array and gives an empty list, not a list of one.
    const std::optional<ResearchPlan> plan =
        ResearchPlan::parse(parsed(R"({"subquestions":["a",1,"b"],"queries":"q","evidence_needed":["e"]})"));
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->subquestions, (QStringList{"a", "b"}));
    EXPECT_TRUE(plan->queries.isEmpty());
    EXPECT_EQ(plan->evidenceNeeded, QStringList{"e"});

    // Emptiness is judged after the filtering: [1,null] and [{}] have items but no texts, so they
    // make no plan either. A plan that is present therefore has at least one text in one of its
    // lists.
    for (const char* none : {R"({"subquestions":[],"queries":[],"evidence_needed":[]})",
                             R"({"subquestions":[1,null],"queries":[{}]})", R"("un plan")", "{}"}) {
        EXPECT_FALSE(ResearchPlan::parse(parsed(none)).has_value()) << none;
    }
    EXPECT_EQ(run(R"({"id":"a","plan":"un plan"})").plan, std::nullopt);
    // One filled list is enough for a plan, and the missing ones are simply empty.
    EXPECT_EQ(run(R"({"id":"a","plan":{"queries":["q"]}})").plan->queries, QStringList{"q"});
}

TEST(ResearchSource, RequiredFieldsEvidenceAndFailure) {
    struct Case {
        const char* json;
        std::optional<qint64> evidence;
        bool failed;
    };
    // An array counts its items whatever their kind, so [1,"x",null] gives 3, while "4" is read as
    // the count itself. Only a boolean true marks the source as failed; an error message given as
    // text does not.
    const Case cases[] = {
        {R"({"n":1,"url":"u","evidence":[1,"x",null]})", 3, false},
        {R"({"n":1,"url":"u","evidence":"4"})", 4, false},
        {R"({"n":1,"url":"u","evidence":"quatre"})", std::nullopt, false},
        {R"({"n":1,"url":"u"})", std::nullopt, false},
        {R"({"n":1,"url":"u","error":true})", std::nullopt, true},
        {R"({"n":1,"url":"u","error":"délai dépassé"})", std::nullopt, false},
        {R"({"n":1,"url":"u","error":false})", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<ResearchSource> read = source(c.json);
        ASSERT_TRUE(read.has_value()) << c.json;
        EXPECT_EQ(read->evidenceCount, c.evidence) << c.json;
        EXPECT_EQ(read->failed, c.failed) << c.json;
    }
    const std::optional<ResearchSource> full =
        source(R"({"n":"5","url":"https://a.fr","title":"Titre","fetched":true})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->n, 5);
    EXPECT_EQ(full->title, u"Titre");
    EXPECT_TRUE(full->fetched);
    EXPECT_EQ(source(R"({"n":1,"url":"u","title":2,"fetched":"oui"})")->title, u"");
    // Both n and url are required. Without a readable n, a source could be neither ordered nor
    // matched with later events.
    for (const char* rejected :
         {R"({"url":"u"})", R"({"n":1})", R"({"n":1,"url":3})", R"({"n":"x","url":"u"})", "[1]"}) {
        EXPECT_FALSE(source(rejected).has_value()) << rejected;
    }
}

TEST(ResearchSource, OnlyWebLinksWithAHostOpen) {
    struct Case {
        const char* url;
        const char* link; // nullptr: none
    };
    const Case cases[] = {
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://Example.com/", "http://example.com/"},
        {"  https://example.com  ", "https://example.com"},
        {"mailto:someone@example.com", nullptr},
        {"ftp://example.com/file", nullptr},
        {"javascript:alert(1)", nullptr},
        {"example.com/page", nullptr},
        {"https:///chemin", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The fields are filled by position, so adding or moving a member of ResearchSource before
        // the url would shift these values.
        const std::optional<QUrl> link =
            ResearchSource{1, QString::fromUtf8(c.url), {}, false, {}, false}.link();
        if (c.link == nullptr) {
            EXPECT_FALSE(link.has_value()) << c.url;
        } else {
            // The check is fatal because the next line reads through the optional.
            ASSERT_TRUE(link.has_value()) << c.url;
            EXPECT_EQ(link->toString(), QString::fromUtf8(c.link)) << c.url;
        }
    }
}

TEST(ResearchStatus, LabelsAreExactAndUnknownStatusesShowAsTheyAre) {
    // The match is exact, case included: "Complete" is not "complete" and comes back untouched.
    // The same path lets a status this client does not know, such as "queued", and the "?" of a
    // run without a status still show something.
    const std::pair<const char*, const char*> cases[] = {
        {"planning", "planification"},
        {"searching", "recherche"},
        {"reading", "lecture"},
        {"synthesizing", "synthèse"},
        {"complete", "terminé"},
        {"error", "erreur"},
        {"cancelled", "annulé"},
        {"interrupted", "interrompu"},
        {"Complete", "Complete"},
        {"queued", "queued"},
        {"?", "?"},
    };
    for (const auto& [status, label] : cases) {
        EXPECT_EQ(researchStatusLabel(QString::fromUtf8(status)), QString::fromUtf8(label)) << status;
    }
}

TEST(ResearchDepth, RawValuesInOrder) {
    // Comparing whole lists fixes the order as well as the content.
    ASSERT_EQ(allResearchDepths(),
              (QList<ResearchDepth>{ResearchDepth::quick, ResearchDepth::standard, ResearchDepth::deep}));
    for (ResearchDepth depth : allResearchDepths()) {
        // The loop goes over the list itself, so a depth added there is also checked for a raw
        // value that reads back to the same depth.
        EXPECT_EQ(researchDepthFromRawValue(rawValue(depth)), depth);
    }
    EXPECT_EQ(rawValue(ResearchDepth::standard), u"standard");
    // The match is case-sensitive, and an unknown text gives no depth rather than a default one.
    // That is why a run keeps its depth as the raw text: "abyssal" would be lost otherwise.
    EXPECT_EQ(researchDepthFromRawValue(u"Deep"), std::nullopt);
    EXPECT_EQ(researchDepthFromRawValue(u""), std::nullopt);
}
