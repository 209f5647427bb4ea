// The chat stream's wire format: one row per event kind, its defaults and its lenient members.
#include "streaming/ChatEvent.h"

#include <gtest/gtest.h>

namespace parlane {
namespace {

using E = ChatEvent;

// Builds the call a tool_call row expects. Members not passed here keep their defaults, so a
// decoder that filled in another compared member would fail the row.
ToolCall toolCall(const char* id, const char* name, JSONValue input, ToolCallStatus status) {
    ToolCall call;
    call.id = QString::fromUtf8(id);
    call.name = QString::fromUtf8(name);
    call.input = std::move(input);
    call.status = status;
    return call;
}

// The artifact expected from the artifacts row. The wire entry has no root id, so the artifact's
// own id stands in for it. The row also sends a content member, which has no counterpart here.
Artifact announcedArtifact() {
    Artifact artifact;
    artifact.id = QStringLiteral("a1");
    artifact.rootId = QStringLiteral("a1");
    artifact.title = QStringLiteral("Plan");
    return artifact;
}

struct DecodeCase {
    // Printed when the row fails; it takes no part in the decoding.
    const char* name;
    const char* event;
    // Passed to the decoder as it stands, so a row can hold broken JSON, plain words or nothing.
    const char* data;
    ChatEvent expected;
};

// Decoding always yields an event. A member of the wrong type falls back to its default, so a text
// event with delta 3 or with a payload that is not JSON becomes an empty Text. A part has no
// useful empty form and becomes Unknown carrying the event name, as does a name that is not
// recognised; names are case-sensitive, so Text is not text. The resync and end events come out
// the same whatever their payload holds.
TEST(ChatEventTest, DecodesEveryKindWithItsDefaults) {
    // The routing expected from an object with only mode and selected; the two members not sent
    // stay nullopt. A routing whose mode is the number 3 is dropped as a whole, while the start
    // event around it keeps its message id.
    const Routing routing{QStringLiteral("auto"), QStringLiteral("m1"), std::nullopt, std::nullopt};
    // Numbers are cut towards zero: a duration of 12.9 gives 12, and retrying -2.9 gives the text
    // -2, while 1e300 leaves retrying unset. Numeric text is read too, so "15" and "0.25" arrive
    // as 15 and 0.25. An explicit null for applied or output is kept as a null JSONValue, distinct
    // from a member that was not sent. Lists drop bad entries and keep the rest: of "a", 1 and "b"
    // two suggestions remain, and of three artifacts only the one with an id. A tool call without
    // a name is called "?", and an odd status counts as Running.
    const DecodeCase cases[] = {
        {"run", "run", R"({"runId":"r1"})", E::Run{QStringLiteral("r1")}},
        {"run without id", "run", "{}", E::Run{}},
        {"conversation", "conversation", R"({"id":"c1","created":true,"userMessageId":"u1","edited":"m0"})",
         E::Conversation{QStringLiteral("c1"), true, QStringLiteral("u1"), std::nullopt, QStringLiteral("m0"),
                         std::nullopt}},
        {"conversation ill-typed", "conversation", R"({"id":5,"created":"yes"})", E::Conversation{}},
        {"start", "start", R"({"messageId":"m1","model":"x","routing":{"mode":"auto","selected":"m1"}})",
         E::Start{QStringLiteral("m1"), QStringLiteral("x"), std::nullopt, routing, std::nullopt}},
        {"start with null applied", "start", R"({"messageId":"m1","applied":null})",
         E::Start{QStringLiteral("m1"), {}, {}, {}, JSONValue()}},
        {"start with bad routing", "start", R"({"messageId":"m1","routing":{"mode":3}})",
         E::Start{QStringLiteral("m1"), {}, {}, {}, {}}},
        {"text", "text", R"({"delta":"Bon"})", E::Text{QStringLiteral("Bon")}},
        {"text numeric delta", "text", R"({"delta":3})", E::Text{}},
        {"text not JSON", "text", "Bon", E::Text{}},
        {"reasoning", "reasoning", R"({"delta":"R"})", E::Reasoning{QStringLiteral("R")}},
        {"text with escapes", "text", R"({"delta":"a\"b\n\u00e9"})", E::Text{QStringLiteral("a\"b\né")}},
        {"text with a raw control character", "text", "{\"delta\":\"a\tb\"}", E::Text{}},
        {"text with more members", "text", R"({"delta":"a","x":"b"})", E::Text{QStringLiteral("a")}},
        {"text with an empty delta", "text", R"({"delta":""})", E::Text{}},
        {"tool call with only id", "tool_call", R"({"id":"t1"})",
         E::ToolCallEvent{toolCall("t1", "?", JSONValue(), ToolCallStatus::Running)}},
        {"tool call awaiting approval", "tool_call",
         R"({"id":"t1","name":"web","input":{"q":"x"},"status":"pending_approval"})",
         E::ToolCallEvent{toolCall("t1", "web", JSONValue(JSONValue::Object{{QStringLiteral("q"), "x"}}),
                                   ToolCallStatus::PendingApproval)}},
        {"tool call odd status", "tool_call", R"({"id":"t1","status":"weird"})",
         E::ToolCallEvent{toolCall("t1", "?", JSONValue(), ToolCallStatus::Running)}},
        {"tool result defaults to ok", "tool_result", R"({"id":"t1"})", E::ToolResult{QStringLiteral("t1")}},
        {"tool result denied, duration as text", "tool_result",
         R"({"id":"t1","status":"denied","durationMs":"15"})",
         E::ToolResult{QStringLiteral("t1"), ToolCallStatus::Denied, {}, {}, 15}},
        {"tool result fractional duration", "tool_result", R"({"id":"t1","output":null,"durationMs":12.9})",
         E::ToolResult{QStringLiteral("t1"), ToolCallStatus::Ok, JSONValue(), {}, 12}},
        {"part", "part", R"({"type":"citation","url":"https://a.example"})",
         E::Part{
             MessagePart::decode(JSONValue::parse(R"({"type":"citation","url":"https://a.example"})").value())
                 .value()}},
        {"part that does not decode", "part", R"({"type":"image"})", E::Unknown{QStringLiteral("part")}},
        {"part not JSON", "part", "oops", E::Unknown{QStringLiteral("part")}},
        {"artifacts", "artifacts", R"([{"id":"a1","title":"Plan","content":"x"},{"title":"no id"},3])",
         E::Artifacts{{announcedArtifact()}}},
        {"artifacts as object", "artifacts", R"({"id":"a1"})", E::Artifacts{}},
        {"usage", "usage", R"({"usage":{"input":3,"output":4},"costUsd":"0.25","ttftMs":7,"exactCost":true})",
         E::Usage{TokenUsage{3, 4, {}, {}, {}}, 0.25, {}, 7, true}},
        {"usage bad record", "usage", R"({"usage":"many","latencyMs":9})", E::Usage{{}, {}, 9, {}, false}},
        {"followups", "followups", R"({"suggestions":["a",1,"b"]})",
         E::Followups{QString(), {QStringLiteral("a"), QStringLiteral("b")}}},
        {"status defaults to complete", "status", "{}", E::Status{}},
        {"status", "status", R"({"status":"error","error":"x","code":"c","stopReason":"s"})",
         E::Status{MessageStatus::Kind::Error, QStringLiteral("x"), QStringLiteral("c"),
                   QStringLiteral("s")}},
        {"meta retrying number", "meta", R"({"retrying":2.9,"servedBy":"p"})",
         E::Meta{QStringLiteral("p"), QStringLiteral("2")}},
        {"meta retrying negative", "meta", R"({"retrying":-2.9})", E::Meta{{}, QStringLiteral("-2")}},
        {"meta retrying text", "meta", R"({"retrying":"modèle B"})", E::Meta{{}, QStringLiteral("modèle B")}},
        {"meta retrying boolean", "meta", R"({"retrying":true})", E::Meta{}},
        {"meta retrying huge", "meta", R"({"retrying":1e300})", E::Meta{}},
        {"title", "title", R"({"title":"Salut"})", E::Title{QStringLiteral("Salut")}},
        {"warning", "warning", R"({"message":"Attention"})", E::Warning{QStringLiteral("Attention")}},
        {"error defaults", "error", "{}", E::Error{}},
        {"error", "error", R"({"message":"m","code":"c","partial":true})",
         E::Error{QStringLiteral("m"), QStringLiteral("c"), true}},
        {"done without status", "done", "{}", E::Done{}},
        {"done cancelled", "done", R"({"status":"cancelled"})", E::Done{MessageStatus::Kind::Cancelled}},
        {"done other", "done", R"({"status":"paused"})",
         E::Done{MessageStatus::fromWire(QStringLiteral("paused"))}},
        {"resync", "resync", "garbage", E::Resync{}},
        {"end", "end", "", E::End{}},
        {"other letter case", "Text", R"({"delta":"x"})", E::Unknown{QStringLiteral("Text")}},
        {"default name", "message", "{}", E::Unknown{QStringLiteral("message")}},
    };
    // A failed row does not end the loop, so one run reports every kind that decodes wrongly.
    for (const DecodeCase& row : cases) {
        // Both texts go through fromUtf8 because rows contain accented letters. The comparison
        // sits inside EXPECT_TRUE, which prints no values, so the row name is what identifies a
        // failure.
        EXPECT_TRUE(E::decode(QString::fromUtf8(row.event), QString::fromUtf8(row.data)) == row.expected)
            << row.name;
    }
}

} // namespace
} // namespace parlane
