// ConversationDetail: strict summary, element-by-element lists, derived thread and versions, and
// the cache round trip.
#include "models/ConversationDetail.h"

#include "RecordTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::fixedNow;
using parlane::test::parsed;

namespace {

// Every detail is decoded against the same fixed time, so dates filled in for missing ones are
// predictable. The error is read only on failure, since a successful result has none to give.
ConversationDetail decoded(const JSONValue& value) {
    const Result<ConversationDetail> detail = ConversationDetail::decode(value, fixedNow());
    EXPECT_TRUE(detail.ok()) << (detail.ok() ? "" : qPrintable(detail.error().message));
    return detail.ok() ? detail.value() : ConversationDetail();
}

// Keeps the stored order, so comparing two id lists checks the order as well as which records
// survived.
template <typename T> QStringList idsOf(const QList<T>& records) {
    QStringList ids;
    for (const T& record : records) {
        ids.append(record.id);
    }
    return ids;
}

// A detail built around the given messages, the other lists empty.
ConversationDetail withMessages(const char* messagesJson) {
    // The text is spliced in as it stands, so messagesJson must be a complete JSON array. The
    // conversation carries its own creation date, which leaves the messages as the only variable
    // part.
    return decoded(
        parsed(QByteArray(R"({"conversation":{"id":"c","created_at":"2025-03-07T10:00:00Z"},"messages":)") +
               messagesJson + "}"));
}

} // namespace

TEST(ConversationDetail, FailsOnlyOnTheConversation) {
    // The four refusals are a missing conversation, one without an id, a null one and a root that
    // is not an object.
    for (const char* json :
         {R"({})", R"({"conversation":{"title":"x"}})", R"({"conversation":null})", R"([])"}) {
        EXPECT_FALSE(ConversationDetail::decode(parsed(json), fixedNow()).ok()) << json;
    }
    // Each optional part has a wrong shape here, or is absent like the artifacts. With a readable
    // conversation id, each falls back to empty or unset instead of failing the detail.
    const ConversationDetail bare = decoded(parsed(R"({"conversation":{"id":"c"},"messages":null,
        "siblings":{},"attachments":"x","draft":3})"));
    EXPECT_TRUE(bare.messages.isEmpty() && bare.siblings.isEmpty() && bare.attachments.isEmpty() &&
                bare.artifacts.isEmpty());
    EXPECT_FALSE(bare.draft || bare.liveRun);
    const JSONValue encoded = bare.encode();
    // An empty list is still written, as [], while an unset draft or live run leaves its key out
    // altogether.
    EXPECT_EQ(encoded[QStringLiteral("messages")], JSONValue(JSONValue::Array()));
    EXPECT_FALSE(encoded[QStringLiteral("draft")].has_value());
    EXPECT_FALSE(encoded[QStringLiteral("liveRun")].has_value());
}

// One bad element used to empty its whole list, and the emptied detail then overwrote the good
// cached copy. Each fixture holds one such defect; only the bad element goes.
TEST(ConversationDetail, ABadElementCostsOnlyItself) {
    // The full set is m1 to m3, a1 and a2, r1 and r2, and two siblings. Each row falls short of it
    // in exactly one column: the first loses m2 and nothing else.
    const struct {
        const char* fixture;
        QStringList messages, attachments, artifacts;
        qsizetype siblings;
    } cases[] = {
        {"detail-message-without-id.json", {"m1", "m3"}, {"a1", "a2"}, {"r1", "r2"}, 2},
        {"detail-attachment-with-numeric-id.json", {"m1", "m2", "m3"}, {"a2"}, {"r1", "r2"}, 2},
        {"detail-artifact-not-an-object.json", {"m1", "m2", "m3"}, {"a1", "a2"}, {"r1"}, 2},
        {"detail-sibling-count-as-text.json", {"m1", "m2", "m3"}, {"a1", "a2"}, {"r1", "r2"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QByteArray bytes = test::readFixture(QString::fromUtf8(c.fixture));
        // Stops here when a fixture can't be read, so that a missing file isn't reported as a
        // decoding fault.
        ASSERT_FALSE(bytes.isEmpty());
        const ConversationDetail detail = decoded(parsed(bytes));
        EXPECT_EQ(idsOf(detail.messages), c.messages);
        EXPECT_EQ(idsOf(detail.attachments), c.attachments);
        EXPECT_EQ(idsOf(detail.artifacts), c.artifacts);
        EXPECT_EQ(detail.siblings.size(), c.siblings);
        // The title, the draft and the live run are the same in each fixture and must come through
        // whichever list has the defect.
        EXPECT_EQ(detail.conversation.title, QStringLiteral("Vacances"));
        EXPECT_EQ(detail.draft, QStringLiteral("Et en juillet"));
        EXPECT_EQ(detail.liveRun, QStringLiteral("run_9"));
        // The cached copy is decoded with the same time as the original. A date that was filled in
        // isn't stored, so another time here would make the two details differ.
        EXPECT_EQ(test::throughCache(detail, fixedNow()).toOptional(), detail);
    }
}

TEST(ConversationDetail, ActivePathKeepsStoredOrder) {
    const ConversationDetail detail =
        withMessages(R"([{"id":"A"},{"id":"B","active":false},{"id":"C","active":true}])");
    // A has no active flag and still belongs to the path; only an explicit false, as on B, takes a
    // message out.
    EXPECT_EQ(idsOf(detail.activePath()), QStringList({"A", "C"}));
}

TEST(ConversationDetail, SiblingsOfAMessage) {
    // Siblings share both parent and role. The rows are deliberately out of time order, and u sits
    // under the same parent as v1 to v3 but with another role.
    const ConversationDetail detail = withMessages(R"([
        {"id":"u","role":"user","parent_id":"p","created_at":"2025-03-07T10:00:00Z"},
        {"id":"v2","role":"assistant","parent_id":"p","created_at":"2025-03-07T10:02:00Z"},
        {"id":"v1","role":"assistant","parent_id":"p","created_at":"2025-03-07T10:01:00Z"},
        {"id":"v3","role":"assistant","parent_id":"p","created_at":"2025-03-07T10:03:00Z"},
        {"id":"other","role":"assistant","parent_id":"q","created_at":"2025-03-07T09:00:00Z"},
        {"id":"t2","role":"assistant","parent_id":"r","created_at":"2025-03-07T10:05:00Z"},
        {"id":"t1","role":"assistant","parent_id":"r","created_at":"2025-03-07T10:05:00Z"},
        {"id":"root2","role":"user","created_at":"2025-03-07T08:00:00Z"},
        {"id":"root1","role":"user","created_at":"2025-03-07T07:00:00Z"}])");
    // The index is the position in the JSON array above, not a rank by date: 1 is v2 and 2 is v1.
    const auto siblingIds = [&detail](int index) { return idsOf(detail.siblingsOf(detail.messages[index])); };
    // Whichever version is asked about, the answer is the same list, sorted by creation date and
    // including the message itself.
    for (int index : {1, 2, 3}) {
        EXPECT_EQ(siblingIds(index), QStringList({"v1", "v2", "v3"})) << index;
    }
    // The assistant versions under p are left out because u is a user message, so it is its own
    // only sibling.
    EXPECT_EQ(siblingIds(0), QStringList({"u"}));
    EXPECT_EQ(siblingIds(5), QStringList({"t2", "t1"})); // equal times keep the stored order
    // Messages without a parent form a group of their own; root1, from 07:00, comes before root2,
    // from 08:00, although it is stored after it.
    EXPECT_EQ(siblingIds(7), QStringList({"root1", "root2"}));
    // This message isn't in the detail and no stored message has its parent, so the result is
    // empty: siblingsOf() does not add the message it was given.
    Message stranger;
    stranger.id = QStringLiteral("x");
    stranger.parentId = QStringLiteral("nowhere");
    EXPECT_TRUE(detail.siblingsOf(stranger).isEmpty());
}

TEST(ConversationDetail, MissingDatesTakeTheGivenNowAndAreNotWrittenBack) {
    const ConversationDetail detail =
        decoded(parsed(R"({"conversation":{"id":"c"},"messages":[{"id":"m"}]})"));
    EXPECT_EQ(detail.conversation.createdAt, fixedNow());
    EXPECT_EQ(detail.messages[0].createdAt, fixedNow());
    const JSONValue encoded = detail.encode();
    // A lookup returns an optional, so each level is dereferenced before the next one. The
    // conversation and the first message must therefore be present in the encoding; only their
    // dates may be missing.
    EXPECT_FALSE((*encoded[QStringLiteral("conversation")])[QStringLiteral("created_at")].has_value());
    EXPECT_FALSE((*(*encoded[QStringLiteral("messages")])[0])[QStringLiteral("created_at")].has_value());
}
