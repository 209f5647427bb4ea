// ConversationTimeline and TimelineEvent: kinds, record ids, alternative keys and renumbering.
#include "models/ConversationTimeline.h"
#include "models/NumericText.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Takes one event's JSON text. A refused event marks the test as failed and yields a default
// event, so the caller can go on reading fields.
TimelineEvent event(const char* json) {
    const Result<TimelineEvent> decoded = TimelineEvent::decode(JSONValue::parse(json).value_or(JSONValue()));
    EXPECT_TRUE(decoded.ok()) << json;
    return decoded.ok() ? decoded.value() : TimelineEvent{};
}

} // namespace

TEST(TimelineEvent, KindFromTypeIsExact) {
    struct Case {
        const char* json;
        TimelineEvent::Kind kind;
        const char* type;
    };
    // Only the exact lower-case wire text is recognised. The type keeps what was sent even when
    // the kind is unknown: "Model_Switch" stays as written and an empty text stays empty, while a
    // missing or non-text type becomes "unknown".
    const Case cases[] = {
        {R"({"type":"model_switch"})", TimelineEvent::Kind::modelSwitch, "model_switch"},
        {R"({"type":"Model_Switch"})", TimelineEvent::Kind::unknown, "Model_Switch"},
        {R"({"type":"MODEL_SWITCH"})", TimelineEvent::Kind::unknown, "MODEL_SWITCH"},
        {R"({"type":""})", TimelineEvent::Kind::unknown, ""},
        {R"({})", TimelineEvent::Kind::unknown, "unknown"},
        {R"({"type":3})", TimelineEvent::Kind::unknown, "unknown"},
        {R"({"type":"branch"})", TimelineEvent::Kind::branch, "branch"},
    };
    for (const Case& c : cases) {
        const TimelineEvent decoded = event(c.json);
        EXPECT_EQ(decoded.kind(), c.kind) << c.json;
        EXPECT_EQ(decoded.type, QString::fromUtf8(c.type)) << c.json;
    }
    // A kind added to allKinds() has to change this number. The loop below then checks that its
    // wire text leads back to the same kind.
    EXPECT_EQ(TimelineEvent::allKinds().size(), 9);
    for (const TimelineEvent::Kind kind : TimelineEvent::allKinds()) {
        EXPECT_EQ(TimelineEvent::kindFromWire(TimelineEvent::wireValue(kind)), kind);
    }
}

TEST(TimelineEvent, RecordIdTakesTextOrTheNumbersPlainText) {
    struct Case {
        const char* id;
        std::optional<QString> expected;
    };
    // A whole number loses its decimal part, so 42.0 gives "42", and 4.5 keeps it. 1e20 is beyond
    // a 64-bit integer and must still come out as plain digits, without an exponent. Booleans and
    // null give no id.
    const Case cases[] = {
        {"\"7\"", QStringLiteral("7")}, {"\"r-1\"", QStringLiteral("r-1")}, {"42", QStringLiteral("42")},
        {"42.0", QStringLiteral("42")}, {"4.5", QStringLiteral("4.5")},     {"true", std::nullopt},
        {"null", std::nullopt},          {"1e20", QStringLiteral("100000000000000000000")},
        {"-3", QStringLiteral("-3")},
    };
    for (const Case& c : cases) {
        // The row's text is inserted as raw JSON, which is why text ids carry their own escaped
        // quotes.
        const QByteArray json = QByteArray(R"({"id":)") + c.id + "}";
        EXPECT_EQ(event(json.constData()).recordId, c.expected) << c.id;
    }
    // The number-to-text rule is for "id" alone.
    EXPECT_FALSE(event(R"({"messageId":17})").messageId.has_value());
}

TEST(TimelineEvent, LenientFieldsAndAlternativeKeys) {
    // An event is active unless the JSON says false; the text "false" is not a boolean and leaves
    // the default in place.
    EXPECT_TRUE(event(R"({})").active);
    EXPECT_TRUE(event(R"({"active":"false"})").active);
    EXPECT_FALSE(event(R"({"active":false})").active);
    EXPECT_EQ(event(R"({"chars":"120"})").chars, 120);
    EXPECT_EQ(event(R"({"chars":120})").chars, 120);
    // A null under the first key doesn't block the second, but when both are readable the first
    // wins, as "f" does below.
    EXPECT_EQ(event(R"({"filename":null,"name":"a.txt"})").filename, u"a.txt");
    EXPECT_EQ(event(R"({"filename":"f","name":"n"})").filename, u"f");
    EXPECT_EQ(event(R"({"size":"2048"})").sizeBytes, 2048);
    EXPECT_EQ(event(R"({"sizeBytes":10,"size":99})").sizeBytes, 10);
    // Month 13 does not exist; the date is left unset and the event still decodes.
    EXPECT_FALSE(event(R"({"at":"2025-13-01T00:00:00Z"})").at.has_value());

    // Unreadable usage is dropped without touching the event's own cost. hasUsageCost() stays
    // false even though costUsd holds 0.5.
    const TimelineEvent badUsage = event(R"({"usage":"lots","costUsd":0.5})");
    EXPECT_FALSE(badUsage.usage.has_value());
    EXPECT_FALSE(badUsage.hasUsageCost());
    EXPECT_EQ(badUsage.costUsd, 0.5);
    EXPECT_FALSE(TimelineEvent::decode(JSONValue("x")).ok());
}

TEST(ConversationTimeline, DropsNonObjectEventsAndRenumbers) {
    // The two objects sit at positions 1 and 3 of the array. Their indexes are counted after the
    // others are dropped, giving 0 and 1 without gaps.
    const Result<ConversationTimeline> timeline = ConversationTimeline::decode(*JSONValue::parse(
        R"({"events":[1,{"type":"prompt"},"x",{"type":"response"}],"note":"n"})"));
    ASSERT_TRUE(timeline.ok());
    ASSERT_EQ(timeline->events.size(), 2);
    EXPECT_EQ(timeline->events[0].index, 0);
    EXPECT_EQ(timeline->events[1].index, 1);
    EXPECT_EQ(timeline->events[1].kind(), TimelineEvent::Kind::response);
    // A missing conversation gives a default header and doesn't fail the timeline.
    EXPECT_EQ(timeline->conversation, ConversationTimeline::Header{});
    EXPECT_EQ(timeline->note, u"n");

    // Missing, null or wrongly shaped events all mean an empty list; only a root that is not an
    // object is refused, as checked after the loop.
    for (const char* json : {R"({})", R"({"events":null})", R"({"events":{"a":1}})"}) {
        const Result<ConversationTimeline> empty = ConversationTimeline::decode(*JSONValue::parse(json));
        ASSERT_TRUE(empty.ok()) << json;
        EXPECT_TRUE(empty->events.isEmpty()) << json;
    }
    EXPECT_FALSE(ConversationTimeline::decode(*JSONValue::parse("[]")).ok());

    TimelineEvent a = TimelineEvent::make("prompt", std::nullopt, std::nullopt, true, 5);
    // The copy differs only by its index, so the inequality shows that the index takes part in
    // comparing events.
    TimelineEvent b = a;
    b.index = 6;
    EXPECT_NE(a, b);
    const ConversationTimeline made = ConversationTimeline::make({}, {a, b}, std::nullopt);
    // make() renumbers as decoding does: the 5 and 6 set above give way to the positions in the
    // list.
    EXPECT_EQ(made.events[0].index, 0);
    EXPECT_EQ(made.events[1].index, 1);
}
