// MessagePart, ToolCall and Citation: kinds, defaults, strict ids, unknown parts and round trips.
#include "models/MessagePart.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::parsed;

namespace {

using Part = MessagePart;

// A failed decode is reported with its JSON and a default part is returned in its place. The
// caller's loop can then go on to its next row instead of reading a value that isn't there.
MessagePart decodedPart(const char* json) {
    const Result<MessagePart> part = MessagePart::decode(parsed(json));
    EXPECT_TRUE(part.ok()) << json;
    return part.ok() ? part.value() : MessagePart();
}

} // namespace

// Everything except an id may be missing or of the wrong type here, and the part still decodes
// with a fallback. The ids are the one strict field, tested further down.
TEST(MessagePart, DecodesEachKindWithItsDefaults) {
    // The expected value is a MessagePart, so each row can name a plain Text, ToolCall or Citation
    // and let it convert.
    struct Case {
        const char* json;
        MessagePart expected;
    };
    // Numbers are read leniently: the text "2048" gives size 2048, and pages 3.7 is cut to 3.
    // Booleans are not, so the text "true" leaves summarized false. An empty name is kept as ""
    // and does not take the fallback, while an absent one gives "fichier" for a file, "?" for a
    // tool call and nothing for an image. A tool call whose status is absent, in the wrong case or
    // not a text reads as Error, so it can't pass for a successful one.
    const Case cases[] = {
        {R"({"type":"text"})", Part::Text{}},
        {R"({"type":"text","text":"Bonjour"})", Part::Text{"Bonjour"}},
        {R"({"type":"reasoning","text":"R","summarized":true})", Part::Reasoning{"R", true}},
        {R"({"type":"reasoning","summarized":"true"})", Part::Reasoning{"", false}},
        {R"({"type":"image","attachmentId":"a1"})", Part::Image{"a1", "image/png", std::nullopt}},
        {R"({"type":"image","attachmentId":"a1","mime":"image/jpeg","name":""})",
         Part::Image{"a1", "image/jpeg", ""}},
        {R"({"type":"file","attachmentId":"f1"})",
         Part::File{"f1", "application/octet-stream", "fichier", std::nullopt, std::nullopt}},
        {R"({"type":"file","attachmentId":"f1","size":"2048","pages":3.7})",
         Part::File{"f1", "application/octet-stream", "fichier", 2048, 3}},
        {R"({"type":"tool_call","id":"t1"})",
         ToolCall{"t1", "?", JSONValue(), ToolCallStatus::Error, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"type":"tool_call","id":"t1","name":"","input":{"q":1},"status":"pending_approval",
             "output":[1],"durationMs":"12","error":"x"})",
         ToolCall{"t1", "", JSONValue::Object{{"q", 1}}, ToolCallStatus::PendingApproval, JSONValue::Array{1},
                  12, "x"}},
        {R"({"type":"tool_call","id":"t1","status":"OK"})",
         ToolCall{"t1", "?", JSONValue(), ToolCallStatus::Error, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"type":"tool_call","id":"t1","status":3})",
         ToolCall{"t1", "?", JSONValue(), ToolCallStatus::Error, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"type":"artifact","artifactId":"r1"})",
         Part::ArtifactRef{"r1", "Artefact", "text", std::nullopt}},
        // The artifact's own type travels as "artifactType"; "type" is the part's tag.
        {R"({"type":"artifact","artifactId":"r1","artifactType":"code","language":"cpp"})",
         Part::ArtifactRef{"r1", "Artefact", "code", "cpp"}},
        {R"({"type":"citation"})", Citation{"", std::nullopt, std::nullopt}},
        {R"({"type":"citation","url":"https://a.fr","title":"A","snippet":"s"})",
         Citation{"https://a.fr", "A", "s"}},
        {R"({"type":"generated_image","attachmentId":"g1"})", Part::GeneratedImage{"g1", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedPart(c.json), c.expected) << c.json;
    }
}

// The tag is matched by exact case, so "Text" is as unknown as "video". A tag that is a number or
// absent also gives an unknown part, not a failure.
TEST(MessagePart, UnrecognisedTypesAreKeptWhole) {
    for (const char* json : {R"({"type":"video","src":"v.mp4"})", R"({"type":"Text","text":"a"})",
                             R"({"type":7})", R"({"text":"no type"})"}) {
        const MessagePart part = decodedPart(json);
        // The kind is checked first because an equal encoding alone would not show that the part
        // was left uninterpreted.
        ASSERT_EQ(part.kind(), MessagePart::Kind::Unknown) << json;
        // Fields that no known kind has, such as "src", must come back too, or a pass through the
        // encoder would lose what the server sent.
        EXPECT_EQ(part.encode(), parsed(json)) << json;
    }
}

// A known tag promises an id, so an absent, null or numeric one is a failure: 5 is not turned into
// "5". The same object with an unknown tag would decode, as the test above shows.
TEST(MessagePart, FailsOnlyOnANonObjectOrAMissingStrictId) {
    for (const char* json : {R"("text")", "null", "[]", "3", R"({"type":"image"})",
                             R"({"type":"file","attachmentId":5})", R"({"type":"tool_call","id":null})",
                             R"({"type":"artifact"})", R"({"type":"generated_image","prompt":"p"})"}) {
        EXPECT_FALSE(MessagePart::decode(parsed(json)).ok()) << json;
    }
}

// A malformed part is kept as an unknown part holding what the server sent, so a message keeps
// the rest of its answer and the cache writes the part back unchanged.
TEST(MessagePart, DecodeKeepingTurnsAFailureIntoAnUnknownPart) {
    // The three inputs fail a plain decode for different reasons: an image without its
    // attachmentId, a bare string and a null. decodeKeeping returns a part directly, so there is
    // no error to handle.
    for (const char* json : {R"({"type":"image","name":"x.png"})", R"("stray text")", "null"}) {
        const MessagePart part = MessagePart::decodeKeeping(parsed(json));
        ASSERT_EQ(part.kind(), MessagePart::Kind::Unknown) << json;
        EXPECT_EQ(part.encode(), parsed(json)) << json;
        // Reading the encoded form again must give the same part, or each further pass through the
        // cache could change it.
        EXPECT_EQ(MessagePart::decodeKeeping(part.encode()), part) << json;
    }
}

// Both sides are compared as parsed values, so the spacing of the expected texts has no effect.
TEST(MessagePart, EncodesTheWireForm) {
    struct Case {
        MessagePart part;
        const char* json;
    };
    // An empty optional leaves its key out, as with the image's name and the artifact's language.
    // A plain field is written whatever it holds: summarized appears as false and a null input as
    // "input":null. The citation row drops only the title and keeps the snippet after it.
    const Case cases[] = {
        {Part::Reasoning{"R", false}, R"({"type":"reasoning","text":"R","summarized":false})"},
        {Part::Image{"a1", "image/png", std::nullopt},
         R"({"type":"image","attachmentId":"a1","mime":"image/png"})"},
        {Part::ArtifactRef{"r1", "T", "code", std::nullopt},
         R"({"type":"artifact","artifactId":"r1","title":"T","artifactType":"code"})"},
        {ToolCall{"t1", "n", JSONValue(), ToolCallStatus::Denied, std::nullopt, std::nullopt, std::nullopt},
         R"({"type":"tool_call","id":"t1","name":"n","input":null,"status":"denied"})"},
        {Citation{"u", std::nullopt, "s"}, R"({"type":"citation","url":"u","snippet":"s"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.part.encode(), parsed(c.json)) << c.json;
    }
}

// The inputs need not be in the form the encoder writes: one has "pages":"12" and others lack a
// mime or a status. What must hold is that the decoded part, with its defaults filled in, survives
// encode and decode.
TEST(MessagePart, RoundTripsEveryKind) {
    for (
        const char* json : {
            R"({"type":"text","text":"a/b"})",
            R"({"type":"reasoning","text":"r","summarized":true})",
            R"({"type":"image","attachmentId":"a","name":"n.png"})",
            R"({"type":"file","attachmentId":"f","mime":"application/pdf","name":"d.pdf","size":40000,"pages":"12"})",
            R"({"type":"tool_call","id":"t","name":"web","input":{"q":"x"},"status":"ok","output":{"r":[1]},"durationMs":5})",
            R"({"type":"tool_call","id":"t","input":null,"output":null})",
            R"({"type":"artifact","artifactId":"r","title":"T","artifactType":"code","language":"cpp"})",
            R"({"type":"citation","url":"https://a.fr","title":"A"})",
            R"({"type":"generated_image","attachmentId":"g","prompt":"p","model":"m"})",
            R"({"type":"video","src":"v.mp4"})",
        }) {
        const MessagePart part = decodedPart(json);
        // toOptional turns a failed second decode into an empty optional, which is unequal to the
        // part, so failure and difference are both caught here.
        EXPECT_EQ(MessagePart::decode(part.encode()).toOptional(), part) << json;
    }
}

// Equality takes the kind into account: a text and a reasoning part both holding "a" differ.
// textValue answers for text parts and gives nothing for reasoning, which keeps thoughts apart
// from the answer.
TEST(MessagePart, EqualityAndViews) {
    EXPECT_EQ(MessagePart(Part::Text{"a"}), MessagePart(Part::Text{"a"}));
    EXPECT_NE(MessagePart(Part::Text{"a"}), MessagePart(Part::Reasoning{"a", false}));
    EXPECT_EQ(MessagePart(Part::Text{"a"}).textValue(), QStringLiteral("a"));
    EXPECT_FALSE(MessagePart(Part::Reasoning{"a", false}).textValue().has_value());
    EXPECT_TRUE(decodedPart(R"({"type":"tool_call","id":"t"})").isToolCall());
}

// Outside a message, a tool call gets none of the fallbacks of the part form. A missing name or a
// bad status is refused here, where the part reads them as "?" and Error.
TEST(ToolCall, StandaloneFormIsStrict) {
    const Result<ToolCall> full = ToolCall::decode(parsed(
        R"({"id":"t","name":"n","input":null,"status":"running","output":null,"durationMs":3,"error":null})"));
    ASSERT_TRUE(full.ok());
    // A null output or error reads as absent, but a null input is a real value, and its key must
    // be present.
    EXPECT_EQ(*full,
              (ToolCall{"t", "n", JSONValue(), ToolCallStatus::Running, std::nullopt, 3, std::nullopt}));
    // This holds only if encode writes the null input, since decode refuses a call without that
    // key.
    EXPECT_EQ(ToolCall::decode(full->encode()).toOptional(), *full);
    // The first three rows each lack one required key, and the others have a value of the wrong
    // form. The duration "3" is refused here although the part form reads "12" as 12, and 3.5 is
    // refused rather than cut to 3.
    for (const char* json : {
             R"({"name":"n","input":1,"status":"ok"})",
             R"({"id":"t","input":1,"status":"ok"})",
             R"({"id":"t","name":"n","status":"ok"})",
             R"({"id":"t","name":"n","input":1,"status":"OK"})",
             R"({"id":"t","name":"n","input":1,"status":"ok","durationMs":"3"})",
             R"({"id":"t","name":"n","input":1,"status":"ok","durationMs":3.5})",
             R"({"id":"t","name":"n","input":1,"status":"ok","error":4})",
         }) {
        EXPECT_FALSE(ToolCall::decode(parsed(json)).ok()) << json;
    }
}

TEST(ToolCallStatus, WireTexts) {
    for (ToolCallStatus status : {ToolCallStatus::PendingApproval, ToolCallStatus::Running,
                                  ToolCallStatus::Ok, ToolCallStatus::Error, ToolCallStatus::Denied}) {
        EXPECT_EQ(toolCallStatusFromWire(toolCallStatusWire(status)), status);
    }
    // The loop would still pass if both directions shared a wrong spelling, so one text is pinned.
    EXPECT_EQ(toolCallStatusWire(ToolCallStatus::PendingApproval), QStringLiteral("pending_approval"));
    // An unmatched text gives nothing. Falling back to Error is left to the reading of a tool_call
    // part.
    EXPECT_FALSE(toolCallStatusFromWire(u"Running").has_value());
}

// Citation hosts are lower-cased for the cards; the lens source host keeps its case on purpose.
TEST(Citation, Host) {
    const struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"https://WWW.Example.COM/Path?q=1", "example.com"},
        {"https://fr.wikipedia.org/wiki/Café", "fr.wikipedia.org"},
        {"http://www.a.fr", "a.fr"},
        {"https://wwwx.fr", "wwwx.fr"},
        {"exemple", "exemple"},
        {"mailto:moi@exemple.fr", "mailto:moi@exemple.fr"},
        {"www.exemple.fr/page", "www.exemple.fr/page"},
        {"http://[::1", "http://[::1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Citation{QString::fromUtf8(c.url)}.host(), QString::fromUtf8(c.host)) << c.url;
    }
}
