// Conversation: defaults, lenient fields, the title's cap, the invented creation date and the cache round
// trip.
#include "models/Conversation.h"
#include "models/ConversationTitle.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::fixedNow;
using parlane::test::parsed;

namespace {

// Decodes against the fixed time, which then stands in for missing dates. On failure the test is
// marked and a default conversation returned, so value() is never called on a failed result.
Conversation decodedConversation(const char* json) {
    const Result<Conversation> conversation = Conversation::decode(parsed(json), fixedNow());
    EXPECT_TRUE(conversation.ok()) << json;
    return conversation.ok() ? conversation.value() : Conversation();
}

// Dereferences the parsed date unchecked, so it must be given text that ServerDate can read.
QDateTime date(const char16_t* text) {
    return *ServerDate::parse(text);
}

} // namespace

TEST(Conversation, OnlyIdGivesTheDefaults) {
    const Conversation c = decodedConversation(R"({"id":"conv_1"})");
    EXPECT_EQ(c.id, QStringLiteral("conv_1"));
    EXPECT_EQ(c.title, QStringLiteral("Nouvelle conversation"));
    EXPECT_EQ(c.mode, QStringLiteral("chat"));
    EXPECT_EQ(c.settings, JSONValue(JSONValue::Object()));
    EXPECT_FALSE(c.pinned || c.favorite || c.hasDraft || c.streaming);
    EXPECT_EQ(c.messageCount, 0);
    EXPECT_EQ(c.totalCostUsd, 0);
    EXPECT_FALSE(c.projectId || c.modelId || c.archivedAt || c.parentId || c.branchLabel ||
                 c.branchMessageId || c.lastMessageAt || c.projectName || c.projectColor);
    EXPECT_EQ(c.createdAt, fixedNow());
    EXPECT_EQ(c.updatedAt, fixedNow());
    EXPECT_FALSE(c.createdAtFromServer);
    EXPECT_FALSE(c.isArchived());
    EXPECT_EQ(c.lastActivityAt(), fixedNow());
}

TEST(Conversation, RefusesAMissingOrNonTextId) {
    // Only a text id will do: the number 42 is refused, not turned into "42".
    for (const char* json : {R"({})", R"({"id":42})", R"({"id":null})", R"([])", R"("conv_1")"}) {
        EXPECT_FALSE(Conversation::decode(parsed(json), fixedNow()).ok()) << json;
    }
}

TEST(Conversation, LenientFields) {
    struct Case {
        const char* json;
        // A plain function pointer is enough because the lambdas below capture nothing; one that
        // captured a variable would not convert.
        void (*check)(const Conversation&);
    };
    // A null or numeric title gives the default, but an empty text is a value and stays empty.
    // Counts may come as text and lose their fraction, so 12.9 gives 12; unreadable numbers, "nan"
    // among them, give 0. Booleans are strict, and the text "true" is false.
    const Case cases[] = {
        {R"({"id":"c","title":null})",
         [](const Conversation& c) { EXPECT_EQ(c.title, "Nouvelle conversation"); }},
        {R"({"id":"c","title":7})",
         [](const Conversation& c) { EXPECT_EQ(c.title, "Nouvelle conversation"); }},
        {R"({"id":"c","title":""})", [](const Conversation& c) { EXPECT_EQ(c.title, QString()); }},
        {R"({"id":"c","message_count":"12"})", [](const Conversation& c) { EXPECT_EQ(c.messageCount, 12); }},
        {R"({"id":"c","message_count":12.9})", [](const Conversation& c) { EXPECT_EQ(c.messageCount, 12); }},
        {R"({"id":"c","message_count":"douze"})",
         [](const Conversation& c) { EXPECT_EQ(c.messageCount, 0); }},
        {R"({"id":"c","total_cost_usd":"0.0042"})",
         [](const Conversation& c) { EXPECT_EQ(c.totalCostUsd, 0.0042); }},
        {R"({"id":"c","total_cost_usd":"nan"})", [](const Conversation& c) { EXPECT_EQ(c.totalCostUsd, 0); }},
        {R"({"id":"c","pinned":"true"})", [](const Conversation& c) { EXPECT_FALSE(c.pinned); }},
        {R"({"id":"c","archived_at":"2025-03-07"})",
         [](const Conversation& c) {
             // A date alone means midnight UTC. Being archived follows from having a readable
             // date, so "hier" in the next row leaves the conversation unarchived.
             EXPECT_EQ(c.archivedAt, date(u"2025-03-07T00:00:00Z"));
             EXPECT_TRUE(c.isArchived());
         }},
        {R"({"id":"c","archived_at":"hier"})", [](const Conversation& c) { EXPECT_FALSE(c.isArchived()); }},
        {R"({"id":"c","created_at":"2025-03-07T10:00:00Z"})",
         [](const Conversation& c) {
             EXPECT_EQ(c.createdAt, date(u"2025-03-07T10:00:00Z"));
             // A missing update date is copied from the creation date, here the server's own.
             EXPECT_EQ(c.updatedAt, c.createdAt);
             EXPECT_TRUE(c.createdAtFromServer);
         }},
        {R"({"id":"c","created_at":"07/03/2025","updated_at":"2025-03-08T10:00:00Z"})",
         [](const Conversation& c) {
             // The unreadable creation date is replaced by the decoding time, while the update
             // date is read independently and kept, even though the two then come from different
             // sources.
             EXPECT_EQ(c.createdAt, fixedNow());
             EXPECT_EQ(c.updatedAt, date(u"2025-03-08T10:00:00Z"));
         }},
        {R"({"id":"c","settings":null})",
         [](const Conversation& c) { EXPECT_EQ(c.settings, JSONValue::Object()); }},
        {R"({"id":"c","settings":"x"})",
         [](const Conversation& c) { EXPECT_EQ(c.settings, JSONValue("x")); }},
        {R"({"id":"c","created_at":"2025-03-07T10:00:00Z","last_message_at":"2025-03-09T10:00:00Z"})",
         [](const Conversation& c) { EXPECT_EQ(c.lastActivityAt(), date(u"2025-03-09T10:00:00Z")); }},
    };
    for (const Case& c : cases) {
        // The checks inside the lambdas don't print their input, so the trace is what names the
        // failing row.
        SCOPED_TRACE(c.json);
        c.check(decodedConversation(c.json));
    }
}

// A title is a line: past 200 characters (grapheme clusters, not code units) it keeps its first 200 and
// "…" marks the cut.
TEST(Conversation, ATitleKeepsAtMost200Characters) {
    // 200 of these take 400 code units; a cap that counted code units would cut the title after
    // 100 of them.
    const QString accented = QStringLiteral("e\u0301"); // one character, two code units
    struct Case {
        const char* name;
        QString title;
        QString kept;
    };
    // Both sides of the limit are tried with plain and accented letters. The mark comes on top of
    // the 200 kept characters, so a cut title is 201 characters long.
    const QList<Case> cases = {
        {"200 characters", QString(200, u't'), QString(200, u't')},
        {"201 characters", QString(201, u't'), QString(200, u't') + u'…'},
        {"200 accented characters", accented.repeated(200), accented.repeated(200)},
        {"201 accented characters", accented.repeated(201), accented.repeated(200) + u'…'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue json(JSONValue::Object{{QStringLiteral("id"), QStringLiteral("c")},
                                               {QStringLiteral("title"), c.title}});
        const Result<Conversation> decoded = Conversation::decode(json, fixedNow());
        // Must stop the test on failure, since value() is read on the next line.
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value().title, c.kept);
        // Decoding and a direct call to capped() must agree, so a title capped elsewhere matches
        // the one a later decoding gives.
        EXPECT_EQ(ConversationTitle::capped(c.title), c.kept);
    }
}

TEST(Conversation, EncodesPresentFieldsOnly) {
    // Only the creation date is sent, yet updated_at is expected in the output: its value was
    // copied from a date the server did send.
    const JSONValue encoded =
        decodedConversation(R"({"id":"c","created_at":"2025-03-07T10:00:00Z"})").encode();
    for (const char* key : {"id", "title", "mode", "settings", "pinned", "favorite", "message_count",
                            "total_cost_usd", "created_at", "updated_at", "has_draft", "streaming"}) {
        EXPECT_TRUE(encoded[QString::fromUtf8(key)].has_value()) << key;
    }
    for (const char* key :
         {"project_id", "project_name", "project_color", "model_id", "archived_at", "parent_id"}) {
        EXPECT_FALSE(encoded[QString::fromUtf8(key)].has_value()) << key;
    }
    // Dates are written with milliseconds, so 10:00:00Z comes back as 10:00:00.000Z.
    EXPECT_EQ(encoded[QStringLiteral("created_at")], JSONValue("2025-03-07T10:00:00.000Z"));
}

// The decoding time stands in for a missing creation date on screen, but the cache must not
// store it as the server's: the next decoding fills it again instead of freezing a wrong date.
TEST(Conversation, NeverWritesAnInventedDateBack) {
    const Conversation c = decodedConversation(R"({"id":"c"})");
    const JSONValue encoded = c.encode();
    EXPECT_FALSE(encoded[QStringLiteral("created_at")].has_value());
    EXPECT_FALSE(encoded[QStringLiteral("updated_at")].has_value());
    const QDateTime later = fixedNow().addDays(3);
    const Result<Conversation> reread = test::throughCache(c, later);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->createdAt, later);
    EXPECT_FALSE(reread->createdAtFromServer);

    // A real update time beside an invented creation time is the server's and is kept.
    const Conversation updated = decodedConversation(R"({"id":"c","updated_at":"2025-03-08T10:00:00Z"})");
    EXPECT_EQ(updated.encode()[QStringLiteral("updated_at")], JSONValue("2025-03-08T10:00:00.000Z"));
}

TEST(Conversation, RoundTripsThroughTheCache) {
    // The long row mixes fractions of a second, a +0200 offset and nested settings. Its count,
    // 9007199254740993, is 2^53 + 1, the first whole number a double can't hold; an exact count
    // written through a double would come back as 9007199254740992.
    const char* cases[] = {
        R"({"id":"c"})",
        R"({"id":"c","updated_at":"2025-03-08T10:00:00.5Z"})",
        R"({"id":"c","project_id":"p","title":"Plan","model_id":"m","settings":{"a":[1,2.5,"x/y"]},
            "pinned":true,"favorite":true,"archived_at":"2025-03-07","parent_id":"c0","branch_label":"B",
            "branch_message_id":"m9","mode":"research","message_count":"9007199254740993",
            "total_cost_usd":0.1,"last_message_at":"2025-03-09T10:00:00.123456Z",
            "created_at":"2025-03-07T10:00:00+0200","project_name":"Projet","project_color":"#aabbcc",
            "has_draft":true,"streaming":true})",
        R"({"id":"c","settings":7})",
    };
    for (const char* json : cases) {
        const Conversation original = decodedConversation(json);
        // Uses the same time as the first decoding. The rows without a creation date get it filled
        // in twice, and the records are equal only if both fillings agree.
        const Result<Conversation> reread = test::throughCache(original, fixedNow());
        ASSERT_TRUE(reread.ok()) << json;
        EXPECT_EQ(*reread, original) << json;
    }
}
