// The sync readers are lenient except where a lost member would corrupt the client's position or a
// stored draft: these tables pin each default and each failure.
#include "cache/DraftRecord.h"
#include "cache/PendingDraft.h"
#include "cache/SyncChange.h"
#include "cache/SyncEvent.h"
#include "cache/SyncFeed.h"

#include "core/models/RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;
using parlane::test::parsed;

namespace {

// Feeds hand-written JSON and stream events to the sync and draft readers and compares what comes
// back with values built in place. The tables list input beside expected result, and a loop
// decodes each row, so a new case is a new row. Changes, feeds and pending drafts that decode are
// also encoded and read back, which ties the writer to the reader. Stream events reuse the change
// reader and turn its failure into an unknown event, while a feed drops the unreadable change and
// goes on. Expected dates come from a helper that returns a null date for text it can't parse, so
// a mistyped literal in an expectation becomes a null date instead of an error.
QDateTime date(QStringView text) {
    return ServerDate::parse(text).value_or(QDateTime());
}

} // namespace

TEST(SyncChange, LenientMembers) {
    using Op = SyncChange::Operation;
    struct Case {
        const char* json;
        // Filled by position in the rows below: seq, entity, id, operation, at, origin.
        SyncChange expected;
    };
    const QDateTime at = date(u"2026-03-01T10:00:00.250Z");
    // Numbers are cut toward zero, so 42.9 reads as 42 and -3.7 as -3, and numeric text such as
    // "42" counts as a number. A member of the wrong type is treated like an absent one: entity 7
    // becomes "unknown" and id 12 becomes no id. An operation that isn't recognised, "DELETE"
    // included, falls back to upsert, so a misspelt delete never removes anything.
    const Case cases[] = {
        {R"({"seq":"42","entity":"prompt"})", {42, u"prompt"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":42.9})", {42, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":-3.7,"entity":7,"id":12})", {-3, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":1,"op":"DELETE"})", {1, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":1,"op":1})", {1, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":1,"op":null,"entity":null,"id":null})",
         {1, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
        {R"({"seq":2,"entity":"conversation","id":"c1","op":"delete","at":"2026-03-01T10:00:00.250Z","origin":"web"})",
         {2, u"conversation"_s, u"c1"_s, Op::remove, at, u"web"_s}},
        {R"({"seq":3,"at":"hier","origin":5})", {3, u"unknown"_s, std::nullopt, Op::upsert, std::nullopt, std::nullopt}},
    };
    for (const Case& row : cases) {
        const Result<SyncChange> change = SyncChange::decode(parsed(row.json));
        // Stops the test here on a failed decode, because the next line dereferences the result.
        ASSERT_TRUE(change) << row.json;
        EXPECT_EQ(*change, row.expected) << row.json;
    }
}

TEST(SyncChange, UnreadableSeqFails) {
    // Absent, null, non-numeric text, a boolean, a number far beyond 64 bits and a root that isn't
    // an object all end in the same error. Unlike the other members, seq has no default: an
    // invented position would be taken for a real one.
    const char* cases[] = {
        R"({"entity":"prompt"})", R"({"seq":null})", R"({"seq":"abc"})", R"({"seq":true})",
        R"({"seq":1e300})", R"([1])",
    };
    for (const char* json : cases) {
        const Result<SyncChange> change = SyncChange::decode(parsed(json));
        ASSERT_FALSE(change) << json;
        EXPECT_EQ(change.error().message, u"missing seq"_s) << json;
    }
}

TEST(SyncChange, OperationRawValues) {
    EXPECT_EQ(SyncChange::operationFromRaw(u"upsert"_s), SyncChange::Operation::upsert);
    EXPECT_EQ(SyncChange::operationFromRaw(u"delete"_s), SyncChange::Operation::remove);
    // Matching is exact on case, and an unknown or null string gives no operation at all. The
    // fallback to upsert seen in the lenient table is therefore added by decode(), not by this
    // lookup.
    EXPECT_FALSE(SyncChange::operationFromRaw(u"Delete"_s));
    EXPECT_FALSE(SyncChange::operationFromRaw(QString()));
}

TEST(SyncChange, EncodeWritesOptionalKeysOnlyWhenPresent) {
    // Entity and op are written even when they hold their defaults; id, at and origin leave no key
    // behind when absent, not a null.
    const SyncChange bare{7, u"model"_s, std::nullopt, SyncChange::Operation::upsert, std::nullopt, std::nullopt};
    EXPECT_EQ(bare.encode(), parsed(R"({"seq":7,"entity":"model","op":"upsert"})"));
    // The date is given without a fraction but must be written with one: 10:00:00Z comes out as
    // 10:00:00.000Z.
    const SyncChange full{8, u"conversation"_s, u"c9"_s, SyncChange::Operation::remove,
                          date(u"2026-03-01T10:00:00Z"), u"desktop"_s};
    EXPECT_EQ(full.encode(), parsed(R"({"seq":8,"entity":"conversation","op":"delete","id":"c9",)"
                                    R"("at":"2026-03-01T10:00:00.000Z","origin":"desktop"})"));
    EXPECT_EQ(parlane::test::throughCache(full).toOptional(), full);
}

TEST(SyncFeed, Defaults) {
    struct Case {
        const char* name;
        const char* json;
        // The seq of each change that must survive decoding, in feed order.
        QList<qint64> seqs;
        qint64 head;
        bool truncated;
        qsizetype runs;
    };
    // The head is taken from three sources in turn. A readable "head" wins, so "12" beats the
    // event's 9; otherwise it is the seq of the last change kept, so 9 then 4 gives 4; with no
    // change it is 0. The event without a seq is dropped before that choice, which is why the
    // second row still ends at 5.
    const Case cases[] = {
        {"empty object", R"({})", {}, 0, false, 0},
        {"head from the last kept change", R"({"events":[{"seq":5},{"entity":"x"}]})", {5}, 5, false, 0},
        {"head from the last, not the largest", R"({"events":[{"seq":9},{"seq":4}]})", {9, 4}, 4, false, 0},
        {"explicit head as text", R"({"events":[{"seq":9}],"head":"12"})", {9}, 12, false, 0},
        {"unreadable head falls back", R"({"events":[{"seq":9}],"head":"x"})", {9}, 9, false, 0},
        {"events not a list", R"({"events":{"seq":1},"head":3})", {}, 3, false, 0},
        {"truncated as text is false", R"({"truncated":"true"})", {}, 0, false, 0},
        {"truncated", R"({"truncated":true,"head":50})", {}, 50, true, 0},
        {"runs kept opaque", R"({"runs":[{"id":"r"},3]})", {}, 0, false, 2},
        {"runs not a list", R"({"runs":{"id":"r"}})", {}, 0, false, 0},
    };
    for (const Case& row : cases) {
        const Result<SyncFeed> feed = SyncFeed::decode(parsed(row.json));
        ASSERT_TRUE(feed) << row.name;
        // Comparing a plain list of seqs checks at once which changes were dropped and that the
        // rest kept their order.
        QList<qint64> seqs;
        for (const SyncChange& change : feed->events) {
            seqs.append(change.seq);
        }
        EXPECT_EQ(seqs, row.seqs) << row.name;
        EXPECT_EQ(feed->head, row.head) << row.name;
        EXPECT_EQ(feed->truncated, row.truncated) << row.name;
        EXPECT_EQ(feed->runs.size(), row.runs) << row.name;
        // No row carries a serverTime, so it must stay absent rather than take a default date.
        EXPECT_FALSE(feed->serverTime) << row.name;
    }
}

TEST(SyncFeed, NonObjectBodyFails) {
    // An empty object is a valid, empty feed, but an array, a string, null or a number as the root
    // is an error, so such an answer can't pass for "nothing new".
    for (const char* json : {R"([])", R"("feed")", R"(null)", R"(3)"}) {
        EXPECT_FALSE(SyncFeed::decode(parsed(json))) << json;
    }
}

TEST(SyncFeed, RoundTripKeepsEveryField) {
    // Each member differs from what a lost key would decode to, so a key the encoder forgot shows
    // up as a difference. The head is 4 while the last seq is 3: without its key, the head would
    // come back as 3.
    const Result<SyncFeed> feed = SyncFeed::decode(parsed(
        R"({"events":[{"seq":3,"entity":"message","id":"m1"}],"head":4,"truncated":true,)"
        R"("runs":[{"id":"r1"}],"serverTime":"2026-03-01T10:00:00.000Z"})"));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->serverTime, date(u"2026-03-01T10:00:00Z"));
    EXPECT_EQ(parlane::test::throughCache(*feed).toOptional(), *feed);
}

TEST(SyncEvent, FromSSE) {
    struct Case {
        const char* name;
        QString event;
        QString data;
        SyncEvent expected;
    };
    // The payload in the "change" row has no op, so the expected operation is the reader's
    // default, upsert.
    const SyncChange change{6, u"draft"_s, u"new"_s, SyncChange::Operation::upsert, std::nullopt, std::nullopt};
    // Hello and resync survive a bad payload: an unreadable head becomes 0 and runs that aren't a
    // list become empty. A change can't be defaulted this way, so one without a seq, or with
    // broken JSON, becomes Unknown carrying the event's name. Names match exactly, which is why
    // "Hello" is unknown as well.
    const Case cases[] = {
        {"hello", u"hello"_s, uR"({"head":12,"runs":[1]})"_s, {SyncEvent::Hello{12, {JSONValue(1)}}}},
        {"hello with text head and object runs", u"hello"_s, uR"({"head":"17","runs":{"a":1}})"_s,
         {SyncEvent::Hello{17, {}}}},
        {"hello with data that is not JSON", u"hello"_s, u"bonjour"_s, {SyncEvent::Hello{0, {}}}},
        {"Hello in another case", u"Hello"_s, uR"({"head":12})"_s, {SyncEvent::Unknown{u"Hello"_s}}},
        {"resync", u"resync"_s, uR"({"head":40})"_s, {SyncEvent::Resync{40}}},
        {"resync with unreadable head", u"resync"_s, uR"({"head":[40]})"_s, {SyncEvent::Resync{0}}},
        {"change", u"change"_s, uR"({"seq":6,"entity":"draft","id":"new"})"_s, {SyncEvent::Change{change}}},
        {"change without seq", u"change"_s, uR"({"entity":"draft"})"_s, {SyncEvent::Unknown{u"change"_s}}},
        {"change that is not JSON", u"change"_s, u"{"_s, {SyncEvent::Unknown{u"change"_s}}},
        {"another name", u"ping"_s, u"{}"_s, {SyncEvent::Unknown{u"ping"_s}}},
    };
    for (const Case& row : cases) {
        // The 99 is the same in each row and appears in no expected value: name and data alone
        // decide the result.
        SSEEvent event{row.event, row.data, 99};
        EXPECT_EQ(SyncEvent::fromSSE(event), row.expected) << row.name;
    }
}

TEST(PendingDraft, EveryKeyIsRequired) {
    // The "extra" key must be ignored: strictness covers missing or malformed keys, not additional
    // ones.
    const char* valid = R"({"scope":"c1","text":"Réponse","attachmentIds":["a","b"],)"
                        R"("updatedAt":"2026-03-01T10:00:00.000Z","extra":1})";
    const Result<PendingDraft> draft = PendingDraft::decode(parsed(valid));
    ASSERT_TRUE(draft);
    // The parentheses around the braced value are needed: the preprocessor would otherwise split
    // it at its commas into several macro arguments.
    EXPECT_EQ(*draft, (PendingDraft{u"c1"_s, u"Réponse"_s, {u"a"_s, u"b"_s}, date(u"2026-03-01T10:00:00Z")}));
    EXPECT_EQ(parlane::test::throughCache(*draft).toOptional(), *draft);

    // Each object breaks one key of an otherwise valid draft. One attachment id of the wrong type
    // rejects the whole draft instead of being skipped, and "updated_at" isn't accepted here,
    // although DraftRecord reads that spelling.
    const char* invalid[] = {
        R"({"text":"t","attachmentIds":[],"updatedAt":"2026-03-01T10:00:00Z"})",
        R"({"scope":"c1","attachmentIds":[],"updatedAt":"2026-03-01T10:00:00Z"})",
        R"({"scope":"c1","text":"t","updatedAt":"2026-03-01T10:00:00Z"})",
        R"({"scope":"c1","text":"t","attachmentIds":[]})",
        R"({"scope":"c1","text":"t","attachmentIds":[],"updatedAt":"hier"})",
        R"({"scope":"c1","text":"t","attachmentIds":[1],"updatedAt":"2026-03-01T10:00:00Z"})",
        R"({"scope":null,"text":"t","attachmentIds":[],"updatedAt":"2026-03-01T10:00:00Z"})",
        R"({"scope":"c1","text":"t","attachmentIds":[],"updated_at":"2026-03-01T10:00:00Z"})",
        R"([])",
    };
    for (const char* json : invalid) {
        EXPECT_FALSE(PendingDraft::decode(parsed(json))) << json;
    }
}

TEST(PendingDraft, ShouldReplace) {
    // The draft must be strictly newer than the other date to replace it: at .500 it wins over
    // .499, loses to .501 and, on a tie, leaves the other in place. With no date to compare, it
    // replaces.
    const PendingDraft draft{u"c1"_s, u"t"_s, {}, date(u"2026-03-01T10:00:00.500Z")};
    EXPECT_TRUE(draft.shouldReplace(std::nullopt));
    EXPECT_TRUE(draft.shouldReplace(date(u"2026-03-01T10:00:00.499Z")));
    EXPECT_FALSE(draft.shouldReplace(date(u"2026-03-01T10:00:00.500Z")));
    EXPECT_FALSE(draft.shouldReplace(date(u"2026-03-01T10:00:00.501Z")));
}

TEST(DraftRecord, FromAnswer) {
    struct Case {
        const char* name;
        const char* json;
        // Empty means there is no draft; a default DraftRecord means a draft is there but nothing
        // in it could be read.
        std::optional<DraftRecord> expected;
    };
    const QDateTime at = date(u"2026-03-01T10:00:00Z");
    // The spelling "updated_at" is consulted when "updatedAt" is absent, not when it is
    // unreadable: the number 17 hides a good date under the other key and the record ends up
    // without one. A text of the wrong type doesn't cost the record its date.
    const Case cases[] = {
        {"no draft member", R"({})", std::nullopt},
        {"draft null", R"({"draft":null})", std::nullopt},
        {"root not an object", R"([{"draft":{"text":"x"}}])", std::nullopt},
        {"draft not an object", R"({"draft":"x"})", DraftRecord{}},
        {"text only", R"({"draft":{"text":"Bonjour"}})", DraftRecord{u"Bonjour"_s, std::nullopt}},
        {"text not a string", R"({"draft":{"text":3,"updatedAt":"2026-03-01T10:00:00Z"}})", DraftRecord{{}, at}},
        {"only updated_at", R"({"draft":{"updated_at":"2026-03-01T10:00:00Z"}})", DraftRecord{{}, at}},
        {"updatedAt a number hides updated_at",
         R"({"draft":{"updatedAt":17,"updated_at":"2026-03-01T10:00:00Z"}})", DraftRecord{}},
        {"updatedAt unreadable text", R"({"draft":{"updatedAt":"hier"}})", DraftRecord{}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(DraftRecord::fromAnswer(parsed(row.json)), row.expected) << row.name;
    }
}
