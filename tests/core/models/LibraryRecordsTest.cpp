// Prompts, projects, memories and search hits: defaults, lenient fields, round trips through the
// cached form, and the snippet runs.
#include "RecordTestSupport.h"
#include "models/Memory.h"
#include "models/Project.h"
#include "models/Prompt.h"
#include "models/SearchHit.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsedOrNull;

// A failed decode is recorded and a default record returned, so T must be default-constructible
// and the checks that follow still run.
template <typename T> T decoded(const char* json) {
    Result<T> record = T::decode(parsedOrNull(json));
    EXPECT_TRUE(record.ok()) << json;
    return record.ok() ? *record : T{};
}

// The second decode is compared with the first record, not with the source text, so defaults
// filled in and dates rewritten on the way do not matter. If the encoded form cannot be decoded,
// toOptional() gives an absent value, which never equals the record.
template <typename T> void expectRoundTrip(const char* json) {
    const T record = decoded<T>(json);
    EXPECT_EQ(T::decode(record.encode()).toOptional(), record) << json;
}

QDateTime utc(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

} // namespace

TEST(LibraryRecords, IdIsTheOnlyRequiredKey) {
    // The id is missing, a number, or null; then the value is an array that merely contains the
    // text "id", and finally null itself. None may yield a record of the four types.
    const char* failing[] = {R"({})", R"({"id":3})", R"({"id":null})", R"(["id"])", R"(null)"};
    for (const char* json : failing) {
        EXPECT_FALSE(Prompt::decode(parsedOrNull(json)).ok()) << json;
        EXPECT_FALSE(Project::decode(parsedOrNull(json)).ok()) << json;
        EXPECT_FALSE(Memory::decode(parsedOrNull(json)).ok()) << json;
        EXPECT_FALSE(SearchHit::decode(parsedOrNull(json)).ok()) << json;
    }
    // The expected records are filled by position and pin the defaults: a project is named
    // "Projet", a memory is an active manual "context", and a search hit has the role "assistant".
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p"})"), (Prompt{"p", "", "", {}, false, 0, {}, {}}));
    EXPECT_EQ(decoded<Project>(R"({"id":"p"})"),
              (Project{"p", "Projet", {}, {}, {}, {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(decoded<Memory>(R"({"id":"m"})"),
              (Memory{"m", "context", "", "manual", "active", {}, {}, 0, {}}));
    EXPECT_EQ(decoded<SearchHit>(R"({"id":"h"})"), (SearchHit{"h", "", "assistant", {}, {}, "", ""}));
}

TEST(LibraryRecords, LenientFields) {
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p","use_count":"12"})").useCount, 12);
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p","use_count":"douze"})").useCount, 0);
    // Tags are all or nothing: the number 1 empties the list instead of leaving "a" and "b".
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p","tags":["a",1,"b"]})").tags, QStringList());
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p","tags":["a","b"]})").tags, QStringList({"a", "b"}));
    // Only a JSON true marks a favorite; neither the number 1 nor the text "true" is converted.
    EXPECT_FALSE(decoded<Prompt>(R"({"id":"p","favorite":1})").favorite);
    EXPECT_FALSE(decoded<Prompt>(R"({"id":"p","favorite":"true"})").favorite);
    EXPECT_EQ(decoded<Prompt>(R"({"id":"p","updated_at":"2025-03-07"})").updatedAt, utc(2025, 3, 7));

    // A missing conversation count stays absent, unlike a use count, which falls back to 0. This
    // keeps "unknown" apart from "none".
    EXPECT_FALSE(decoded<Project>(R"({"id":"p"})").conversationCount.has_value());
    EXPECT_EQ(decoded<Project>(R"({"id":"p","file_count":"3"})").fileCount, 3);
    // A null name takes the default, and a color of the wrong type does not fail the record.
    EXPECT_EQ(decoded<Project>(R"({"id":"p","name":null,"color":7})").name, u"Projet");

    EXPECT_EQ(decoded<Memory>(R"({"id":"m","status":"pending","use_count":2.9})").useCount, 2);
    EXPECT_EQ(decoded<Memory>(R"({"id":"m","status":"pending"})").status, u"pending");

    // An unreadable date is dropped and a null role takes the default, as if both keys were
    // missing.
    const SearchHit hit = decoded<SearchHit>(R"({"id":"h","created_at":"hier","role":null})");
    EXPECT_FALSE(hit.createdAt.has_value());
    EXPECT_EQ(hit.role, u"assistant");
}

TEST(LibraryRecords, CachedFormDecodesToAnEqualRecord) {
    // Each type is tried with its fields filled, and prompts and projects also with the id alone,
    // where a default written out or an optional left out must read back the same. The
    // milliseconds in last_used_at must survive the trip too.
    expectRoundTrip<Prompt>(
        R"({"id":"p","title":"T","body":"{{x}}","tags":["a"],"favorite":true,)"
        R"("use_count":4,"last_used_at":"2025-03-07T14:05:09.250Z","updated_at":"2025-01-01"})");
    expectRoundTrip<Prompt>(R"({"id":"p"})");
    expectRoundTrip<Project>(
        R"({"id":"p","name":"N","description":"d","instructions":"i","default_model":"m",)"
        R"("color":"#fff","icon":"star","notes":"n","conversation_count":2,"file_count":0,)"
        R"("created_at":"2025-03-07T14:05:09Z"})");
    expectRoundTrip<Project>(R"({"id":"p"})");
    expectRoundTrip<Memory>(
        R"({"id":"m","category":"c","content":"x","source":"chat","status":"s",)"
        R"("project_id":"p","source_title":"t","use_count":1,"updated_at":"2025-03-07"})");
    expectRoundTrip<SearchHit>(R"({"id":"h","conversation_id":"c","role":"user","model_id":"m",)"
                               R"("created_at":"2025-03-07","title":"t","snippet":"a<b>b</b>"})");
    // An absent optional writes no key at all, not null.
    EXPECT_FALSE(decoded<Project>(R"({"id":"p"})").encode()[u"description"_qs].has_value());
}

// Text up to an opening marker is a plain run, and text from there to the next closing marker is a
// highlighted one. Thus "a<b>b</b>c" gives a plain "a", a highlighted "b" and a plain "c". Empty
// runs are left out, so a lone "<b>" gives none, and neighbouring runs of the same sort are not
// merged.
TEST(SearchHit, HighlightedSnippetRuns) {
    using Runs = QList<SearchHit::Run>;
    struct Case {
        const char* snippet;
        // The boolean of a run is true for highlighted text. An opening marker left unclosed
        // highlights the rest, while a closing marker with no opening one stays in the text.
        // Markers match in lower case only, and other tags and entities are left as written.
        Runs runs;
    };
    const Case cases[] = {
        {"a<b>b</b>c", {{"a", false}, {"b", true}, {"c", false}}},
        {"a <b>b</b> c", {{"a ", false}, {"b", true}, {" c", false}}},
        {"<b>b</b>", {{"b", true}}},
        {"", {}},
        {"<b></b>", {}},
        // An empty highlight between two plain pieces leaves two plain runs.
        {"x<b></b>y", {{"x", false}, {"y", false}}},
        {"a<b>b", {{"a", false}, {"b", true}}},
        {"a</b>b", {{"a</b>b", false}}},
        // No nesting: the inner opening marker is text and the first closing marker ends the run.
        {"<b>a<b>b</b>c</b>", {{"a<b>b", true}, {"c</b>", false}}},
        {"<B>x</B>", {{"<B>x</B>", false}}},
        {"<b>x</b><b>y</b>", {{"x", true}, {"y", true}}},
        {"&lt;<i>i</i>", {{"&lt;<i>i</i>", false}}},
        {"<b>", {}},
    };
    for (const Case& c : cases) {
        // Only the snippet is filled in; the other fields keep their default values.
        SearchHit hit;
        hit.snippet = QString::fromUtf8(c.snippet);
        EXPECT_EQ(hit.highlightedSnippet(), c.runs) << c.snippet;
    }
}
