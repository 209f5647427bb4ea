// Folding a turn's events into the message being written: text growth, part placement, the
// de-duplication rules and the status moves.
#include "streaming/MessageAccumulator.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace parlane {
namespace {

using E = ChatEvent;

// One fixed instant goes into each apply call, so createdAt can be compared exactly instead of
// against a moving clock.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Two plain calls give the same id "m1", which makes the second a repeated start; another id makes
// it the start of a new message. The optional fields stay absent.
E start(const char* id = "m1") {
    return E::Start{QString::fromUtf8(id), QStringLiteral("model"), std::nullopt, std::nullopt, std::nullopt};
}
E text(const char* delta) {
    return E::Text{QString::fromUtf8(delta)};
}
// Two calls with one id give identical events, so the second can serve as the duplicate. No output
// or duration is set here, hence what a test finds there comes from a tool result.
E toolCall(const char* id) {
    ToolCall call;
    call.id = QString::fromUtf8(id);
    call.name = QStringLiteral("web");
    call.status = ToolCallStatus::Running;
    return E::ToolCallEvent{call};
}
// The messageId and createdAt fields are left alone on purpose: DeduplicationRules checks that the
// accumulator fills them in.
Artifact artifact(const char* id) {
    Artifact announced;
    announced.id = QString::fromUtf8(id);
    announced.rootId = announced.id;
    return announced;
}

// GoogleTest builds a new fixture for each test, so each one begins with an accumulator that holds
// no message yet.
class MessageAccumulatorTest : public ::testing::Test {
protected:
    MessageAccumulator accumulator{QStringLiteral("c1"), QStringLiteral("u1")};
    // The result is what the de-duplication checks rest on: false means the event was refused or
    // had nothing to change.
    bool apply(const E& event) { return accumulator.apply(event, now); }
    // Dereferences an optional without a check, so call it only between an accepted Start and a
    // Resync.
    const Message& message() { return *accumulator.message(); }
};

TEST_F(MessageAccumulatorTest, StartThenDeltasThenDone) {
    // The last field is a JSON value that is present but default-built, not an absent one. It must
    // therefore still show up under "applied" in the settings below.
    EXPECT_TRUE(apply(
        E::Start{QStringLiteral("m1"), QStringLiteral("x"), QStringLiteral("p"), std::nullopt, JSONValue()}));
    EXPECT_EQ(message().conversationId, u"c1");
    EXPECT_EQ(message().parentId, u"u1");
    EXPECT_EQ(message().createdAt, now);
    EXPECT_EQ(message().settings, JSONValue(JSONValue::Object{{QStringLiteral("applied"), JSONValue()}}));
    EXPECT_TRUE(apply(text("Bon")));
    EXPECT_TRUE(apply(text("jour")));
    // While streaming only the parts grow; the text field waits for the end.
    EXPECT_EQ(message().text, QString());
    EXPECT_TRUE(apply(E::Done{}));
    // Both deltas must have grown one part. The assertion ends the test on a wrong size, before
    // parts[0] is read.
    ASSERT_EQ(message().parts.size(), 1);
    EXPECT_EQ(message().parts[0].textValue(), u"Bonjour");
    EXPECT_EQ(message().text, u"Bonjour");
    EXPECT_EQ(message().status, MessageStatus::Kind::Complete);
    // The message is already Complete, so a second Done reports no change.
    EXPECT_FALSE(apply(E::Done{}));
}

TEST_F(MessageAccumulatorTest, PartsKeepTheirPlaces) {
    apply(start());
    apply(text("A"));
    apply(toolCall("t1"));
    // The tool call now stands last, so this text opens a new part instead of growing "A".
    apply(text("B"));
    apply(E::Reasoning{QStringLiteral("R")});
    // Joins the reasoning already in front, although other parts came between: one part "RS"
    // results, not two.
    apply(E::Reasoning{QStringLiteral("S")});
    apply(E::Done{});
    ASSERT_EQ(message().parts.size(), 4);
    // Reasoning arrived last but stands first. The other three parts keep their order of arrival
    // behind it, at places 1 to 3.
    EXPECT_EQ(message().parts[0], MessagePart(MessagePart::Reasoning{QStringLiteral("RS"), true}));
    EXPECT_EQ(message().parts[1].textValue(), u"A");
    EXPECT_TRUE(message().parts[2].isToolCall());
    EXPECT_EQ(message().parts[3].textValue(), u"B");
    // Only the two text parts feed the text field, joined by a line break; the reasoning and the
    // tool call between them leave no trace.
    EXPECT_EQ(message().text, u"A\nB");
}

TEST_F(MessageAccumulatorTest, IgnoresEventsBeforeStartAndRepeatedStarts) {
    // None of these may create a message on its own. The check after the loop matters as much as
    // the false results, since message() can't be called here.
    const E beforeStart[] = {text("x"), E::Done{}, E::Error{}, toolCall("t"), E::Usage{}, E::Run{}};
    for (const E& event : beforeStart) {
        EXPECT_FALSE(apply(event));
    }
    EXPECT_FALSE(accumulator.message().has_value());
    apply(start());
    apply(text("kept"));
    // An announced artifact also places a reference among the parts, so the message holds two: the
    // text and the reference.
    apply(E::Artifacts{{artifact("a1")}});
    // A start with the current id must keep what has been gathered; otherwise a repeated start
    // would wipe the message.
    EXPECT_FALSE(apply(start()));
    EXPECT_EQ(message().parts.size(), 2);
    // Another id begins a new message, and both the parts and the artifacts of the old one go.
    EXPECT_TRUE(apply(start("m2")));
    EXPECT_TRUE(message().parts.isEmpty());
    EXPECT_TRUE(accumulator.artifacts().isEmpty());
    // Resync drops the message itself, not just its content, so a new Start is needed before
    // message() can be read again.
    EXPECT_TRUE(apply(E::Resync{}));
    EXPECT_FALSE(accumulator.message().has_value());
}

TEST_F(MessageAccumulatorTest, DeduplicationRules) {
    apply(start());
    EXPECT_TRUE(apply(toolCall("t1")));
    EXPECT_FALSE(apply(toolCall("t1")));
    // A result whose id matches no call is refused and adds no part.
    EXPECT_FALSE(apply(E::ToolResult{QStringLiteral("nobody")}));
    // First of two results for one call. It sets an output and a duration, so that the next one
    // can be seen to remove them.
    EXPECT_TRUE(apply(E::ToolResult{QStringLiteral("t1"), ToolCallStatus::Ok, JSONValue("out"), {}, 5}));
    EXPECT_TRUE(
        apply(E::ToolResult{QStringLiteral("t1"), ToolCallStatus::Error, {}, QStringLiteral("x"), {}}));
    // The cast gives a pointer, null when the part is of another kind, so it is asserted before
    // use.
    const ToolCall* call = message().parts[0].as<ToolCall>();
    ASSERT_NE(call, nullptr);
    // The name came with the call and survives both results, while output and duration are
    // replaced whole: the second result carries neither, so "out" and 5 must be gone.
    EXPECT_EQ(call->name, u"web");
    EXPECT_EQ(call->output, std::nullopt);
    EXPECT_EQ(call->durationMs, std::nullopt);
    EXPECT_EQ(call->status, ToolCallStatus::Error);

    const MessagePart citation(Citation{QStringLiteral("https://a.example")});
    // Parts are compared by value: the first citation is taken, an equal one is refused.
    EXPECT_TRUE(apply(E::Part{citation}));
    EXPECT_FALSE(apply(E::Part{citation}));

    // The same id twice within one event still yields one artifact and one reference.
    EXPECT_TRUE(apply(E::Artifacts{{artifact("a1"), artifact("a1")}}));
    // Announcing a known artifact again still returns true, unlike a repeated part, yet neither
    // the list nor the parts grow. A true result is thus no proof of a new part.
    EXPECT_TRUE(apply(E::Artifacts{{artifact("a1")}}));
    ASSERT_EQ(accumulator.artifacts().size(), 1);
    EXPECT_EQ(accumulator.artifacts()[0].messageId, u"m1");
    EXPECT_EQ(accumulator.artifacts()[0].createdAt, now);
    // One tool call, one citation and one artifact reference, in order of arrival.
    EXPECT_EQ(message().parts.size(), 3);
    EXPECT_EQ(message().parts[2], MessagePart(MessagePart::ArtifactRef{QStringLiteral("a1")}));
}

// The parts are indexed as they arrive: the index must follow a reasoning part put in front of the
// others, a text that grows, and a message given at construction.
TEST_F(MessageAccumulatorTest, TheIndexFollowsPartsThatMoveAndGrow) {
    apply(start());
    EXPECT_TRUE(apply(toolCall("t1")));
    EXPECT_TRUE(apply(text("Bon")));
    // In front: every part moves one place, and later lookups must still land on their part.
    EXPECT_TRUE(apply(E::Reasoning{QStringLiteral("R")}));
    // The call was indexed at place 0 and now stands at 1. An index left as it was would lead to
    // the reasoning part.
    EXPECT_TRUE(apply(E::ToolResult{QStringLiteral("t1"), ToolCallStatus::Ok, JSONValue("out"), {}, 5}));
    ASSERT_EQ(message().parts.size(), 3);
    EXPECT_EQ(message().parts[1].as<ToolCall>()->status, ToolCallStatus::Ok);
    // The stored call is now Ok while this one says Running, so the id alone decides that it is a
    // duplicate.
    EXPECT_FALSE(apply(toolCall("t1")));
    // A grown text is found under its new content, not under the old.
    EXPECT_TRUE(apply(text("jour")));
    // The part grew from "Bon" to "Bonjour": the full text is a duplicate now, while "Bon" on the
    // next line counts as new and is appended.
    EXPECT_FALSE(apply(E::Part{MessagePart(MessagePart::Text{QStringLiteral("Bonjour")})}));
    EXPECT_TRUE(apply(E::Part{MessagePart(MessagePart::Text{QStringLiteral("Bon")})}));
    // Grows the front part from "R" to "RS" with several parts behind it; the next check looks it
    // up under its new content.
    EXPECT_TRUE(apply(E::Reasoning{QStringLiteral("S")}));
    EXPECT_FALSE(apply(E::Part{MessagePart(MessagePart::Reasoning{QStringLiteral("RS"), true})}));
    // A tool call arriving as a part is a call like any other; the first of an id gets the result.
    ToolCall again;
    // Only the id is set, so the toolCall("t2") event below differs in name and must still be
    // refused.
    again.id = QStringLiteral("t2");
    EXPECT_TRUE(apply(E::Part{MessagePart(again)}));
    EXPECT_FALSE(apply(toolCall("t2")));
    EXPECT_TRUE(
        apply(E::ToolResult{QStringLiteral("t2"), ToolCallStatus::Error, {}, QStringLiteral("x"), {}}));
    EXPECT_EQ(message().parts.last().as<ToolCall>()->status, ToolCallStatus::Error);

    // A message handed over at construction is indexed too.
    MessageAccumulator resumed(QStringLiteral("c1"), std::nullopt, message());
    // The new accumulator never saw these events, so refusing them shows that the index was built
    // from the parts it was given.
    EXPECT_FALSE(resumed.apply(toolCall("t1"), now));
    EXPECT_FALSE(resumed.apply(E::Part{MessagePart(MessagePart::Text{QStringLiteral("Bonjour")})}, now));
    EXPECT_TRUE(resumed.apply(E::ToolResult{QStringLiteral("t2"), ToolCallStatus::Ok, {}, {}, {}}, now));
    // Growing also resumes: "T" extends the "RS" found in front to "RST" instead of adding a
    // second reasoning part.
    EXPECT_TRUE(resumed.apply(E::Reasoning{QStringLiteral("T")}, now));
    EXPECT_EQ(resumed.message()->parts[0], MessagePart(MessagePart::Reasoning{QStringLiteral("RST"), true}));
}

TEST_F(MessageAccumulatorTest, StatusMoves) {
    apply(start());
    // An error ends the message as Incomplete. Neither the Done nor the cancellation that follows
    // may move it from there.
    EXPECT_TRUE(apply(E::Error{QStringLiteral("coupé"), QStringLiteral("c"), true}));
    EXPECT_EQ(message().status, MessageStatus::Kind::Incomplete);
    EXPECT_FALSE(apply(E::Done{}));
    accumulator.markCancelled();
    EXPECT_EQ(message().status, MessageStatus::Kind::Incomplete);
    // A status event applies at any time and recomputes the text.
    apply(text("fin"));
    // Moves the Incomplete message to Complete, which Done could not do, and clears the error
    // stored earlier.
    EXPECT_TRUE(apply(E::Status{MessageStatus::Kind::Complete}));
    EXPECT_EQ(message().text, u"fin");
    EXPECT_EQ(message().error, std::nullopt);

    // A separate accumulator is needed, because the fixture's message has already ended and can't
    // be cancelled any more.
    MessageAccumulator cancelled;
    cancelled.apply(start(), now);
    cancelled.apply(text("x"), now);
    cancelled.markCancelled();
    EXPECT_EQ(cancelled.message()->status, MessageStatus::Kind::Cancelled);
    // Cancelling sets the status but doesn't fill the text field: "x" was sent as a delta, yet the
    // field stays empty.
    EXPECT_EQ(cancelled.message()->text, QString());
}

TEST_F(MessageAccumulatorTest, FollowupsMetaAndUsage) {
    apply(start());
    // Follow-ups that name a message other than the current "m1" are refused.
    EXPECT_FALSE(apply(E::Followups{QStringLiteral("other"), {QStringLiteral("a")}}));
    EXPECT_TRUE(apply(E::Followups{QString(), {QStringLiteral("a")}}));
    EXPECT_EQ(message().followups, QStringList{QStringLiteral("a")});
    // The second field alone changes nothing; the first, sent next, ends up as the last member of
    // the routing.
    EXPECT_FALSE(apply(E::Meta{std::nullopt, QStringLiteral("2")}));
    EXPECT_TRUE(apply(E::Meta{QStringLiteral("p"), std::nullopt}));
    EXPECT_EQ(message().routing, (Routing{{}, {}, {}, QStringLiteral("p")}));
    apply(E::Usage{TokenUsage{1, 2, {}, {}, {}}, 0.5, 10, 3, true});
    EXPECT_EQ(message().costUsd, 0.5);
    // A later usage replaces the earlier one whole. The cost of 0.5, the latency and the exact
    // flag are not carried over when the new event lacks them.
    EXPECT_TRUE(apply(E::Usage{TokenUsage{1, 2, {}, {}, {}}}));
    EXPECT_EQ(message().costUsd, std::nullopt);
    EXPECT_EQ(message().latencyMs, std::nullopt);
    EXPECT_EQ(message().exactCost, false);
}

} // namespace
} // namespace parlane
