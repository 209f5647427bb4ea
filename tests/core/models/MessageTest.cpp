// Message and the records it carries: defaults, lenient fields, derived views, the mended part
// list and cost flag, and the cache round trip.
#include "models/Message.h"
#include "models/SiblingCount.h"

#include "RecordTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::fixedNow;
using parlane::test::parsed;

namespace {

using Part = MessagePart;

// The fixed time is what decode uses when the JSON has no readable created_at, so tests can
// compare createdAt with a known value. On failure a default message lets the caller's loop go on.
Message decodedMessage(const char* json) {
    const Result<Message> message = Message::decode(parsed(json), fixedNow());
    EXPECT_TRUE(message.ok()) << json;
    return message.ok() ? message.value() : Message();
}

// An empty read is reported under the fixture's name, which tells a missing file apart from a
// message that doesn't decode.
Message messageFixture(const char* name) {
    const QByteArray bytes = test::readFixture(QString::fromUtf8(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    const Result<Message> message = Message::decode(parsed(bytes), fixedNow());
    EXPECT_TRUE(message.ok()) << name;
    return message.ok() ? message.value() : Message();
}

} // namespace

// The id is the only field a message can't do without. The rest take the values checked here, and
// the encoder must not turn an absent field into a present one.
TEST(Message, OnlyIdGivesTheDefaults) {
    const Message m = decodedMessage(R"({"id":"m"})");
    EXPECT_EQ(m.conversationId, QString());
    EXPECT_EQ(m.role, MessageRole::Assistant);
    EXPECT_TRUE(m.parts.isEmpty());
    EXPECT_EQ(m.text, QString());
    EXPECT_EQ(m.status, MessageStatus(MessageStatus::Kind::Complete));
    EXPECT_TRUE(m.active);
    // With no created_at in the JSON, the time passed to decode stands in.
    EXPECT_EQ(m.createdAt, fixedNow());
    // One condition covers all the optionals, so a failure here doesn't tell which of them was
    // set.
    EXPECT_FALSE(m.parentId || m.modelId || m.provider || m.settings || m.routing || m.usage || m.costUsd ||
                 m.latencyMs || m.ttftMs || m.error || m.errorCode || m.stopReason || m.followups ||
                 m.exactCost);
    const JSONValue encoded = m.encode();
    // conversation_id is a plain text and is written even when empty, unlike the optionals below.
    EXPECT_EQ(encoded[QStringLiteral("conversation_id")], JSONValue(""));
    for (const char* key : {"model_id", "cost_usd", "followups", "created_at", "settings"}) {
        EXPECT_FALSE(encoded[QString::fromUtf8(key)].has_value()) << key;
    }
}

// The id is strict: 12 is not converted to "12", and a value that isn't an object fails as a
// whole.
TEST(Message, RefusesAMissingOrNonTextId) {
    for (const char* json : {R"({})", R"({"id":12})", R"({"id":null})", R"("m")"}) {
        EXPECT_FALSE(Message::decode(parsed(json), fixedNow()).ok()) << json;
    }
}

TEST(Message, LenientFields) {
    // The check is a plain function pointer, so a row's lambda can't capture anything and has to
    // work from the message alone.
    struct Case {
        const char* json;
        void (*check)(const Message&);
    };
    // An unreadable value costs its own field, never the message. Text is joined from the text
    // parts only, giving "A\nB" around a reasoning part, but a "text" that is present wins even
    // when empty. Numbers may come as texts, "inf" is refused, and 812.7 is cut to 812. The active
    // flag must be a real boolean, so the text "false" leaves the message active.
    const Case cases[] = {
        {R"({"id":"m","role":"tool"})", [](const Message& m) { EXPECT_EQ(m.role, MessageRole::Tool); }},
        {R"({"id":"m","role":"User"})", [](const Message& m) { EXPECT_EQ(m.role, MessageRole::Assistant); }},
        {R"({"id":"m","role":3})", [](const Message& m) { EXPECT_EQ(m.role, MessageRole::Assistant); }},
        {R"({"id":"m","parts":[{"type":"text","text":"A"},{"type":"reasoning","text":"R"},{"type":"text","text":"B"}]})",
         [](const Message& m) { EXPECT_EQ(m.text, "A\nB"); }},
        {R"({"id":"m","text":"","parts":[{"type":"text","text":"A"}]})",
         [](const Message& m) { EXPECT_EQ(m.text, ""); }},
        {R"({"id":"m","parts":{"type":"text"}})", [](const Message& m) { EXPECT_TRUE(m.parts.isEmpty()); }},
        {R"({"id":"m","status":"streaming"})",
         [](const Message& m) { EXPECT_EQ(m.status.kind(), MessageStatus::Kind::Streaming); }},
        {R"({"id":"m","status":"Complete"})",
         [](const Message& m) {
             // A status text that isn't recognised, here through its capital, is kept word for
             // word. A status that isn't a text at all falls back to Complete, as the next row
             // shows.
             EXPECT_EQ(m.status.kind(), MessageStatus::Kind::Other);
             EXPECT_EQ(m.status.wireValue(), "Complete");
         }},
        {R"({"id":"m","status":1})",
         [](const Message& m) { EXPECT_EQ(m.status.kind(), MessageStatus::Kind::Complete); }},
        {R"({"id":"m","active":null})", [](const Message& m) { EXPECT_TRUE(m.active); }},
        {R"({"id":"m","active":"false"})", [](const Message& m) { EXPECT_TRUE(m.active); }},
        {R"({"id":"m","active":false})", [](const Message& m) { EXPECT_FALSE(m.active); }},
        {R"({"id":"m","cost_usd":"0.0123"})", [](const Message& m) { EXPECT_EQ(m.costUsd, 0.0123); }},
        {R"({"id":"m","cost_usd":"inf"})", [](const Message& m) { EXPECT_FALSE(m.costUsd); }},
        {R"({"id":"m","latency_ms":812.7})", [](const Message& m) { EXPECT_EQ(m.latencyMs, 812); }},
        {R"({"id":"m","routing":{"mode":1}})", [](const Message& m) { EXPECT_FALSE(m.routing); }},
        {R"({"id":"m","routing":{}})", [](const Message& m) { EXPECT_EQ(m.routing, Routing{}); }},
        {R"({"id":"m","routing":{"mode":"auto","servedBy":null}})",
         [](const Message& m) {
             // A null servedBy counts as absent. In the rows above, a mode of the wrong type loses
             // the whole routing, while an empty object still gives a routing with nothing set.
             EXPECT_EQ(m.routing, (Routing{"auto", {}, {}, {}}));
         }},
        {R"({"id":"m","usage":{}})", [](const Message& m) { EXPECT_EQ(m.usage, TokenUsage{}); }},
        {R"({"id":"m","usage":"beaucoup"})", [](const Message& m) { EXPECT_FALSE(m.usage); }},
        {R"({"id":"m","usage":{"input":"1200","costUsd":0.002}})",
         [](const Message& m) {
             // The text "1200" becomes 1200, and the missing output counts as 0. The two optional
             // counts stay absent instead of becoming 0.
             EXPECT_EQ(m.usage, (TokenUsage{1200, 0, {}, {}, 0.002}));
         }},
        {R"({"id":"m","followups":["a","b",3]})", [](const Message& m) { EXPECT_FALSE(m.followups); }},
        {R"({"id":"m","followups":["a","b"]})",
         [](const Message& m) {
             // The list is taken whole or not at all: the row above has one entry that isn't a
             // text and gets no followups, not the two good ones.
             EXPECT_EQ(m.followups, QStringList({"a", "b"}));
         }},
        {R"({"id":"m","created_at":"yesterday"})",
         [](const Message& m) {
             EXPECT_EQ(m.createdAt, fixedNow());
             EXPECT_FALSE(m.createdAtFromServer);
         }},
        {R"({"id":"m","settings":null})", [](const Message& m) { EXPECT_FALSE(m.settings); }},
    };
    for (const Case& c : cases) {
        // The checks run inside lambdas that don't know their row, so the trace adds its JSON to
        // any failure.
        SCOPED_TRACE(c.json);
        c.check(decodedMessage(c.json));
    }
}

// One malformed part used to drop the whole part list, and with it the answer's text.
TEST(Message, AMalformedPartCostsOnlyItself) {
    const Message m = messageFixture("message-bad-part.json");
    // The parts are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(m.parts.size(), 3);
    EXPECT_EQ(m.parts[0], MessagePart(Part::Text{"Voici le graphique demandé."}));
    EXPECT_EQ(m.parts[1].kind(), MessagePart::Kind::Unknown);
    EXPECT_EQ(m.parts[2], MessagePart(Part::Text{"Il couvre les trois derniers mois."}));
    // The unknown part adds neither text nor a blank line: the two sentences are joined by a
    // single line break.
    EXPECT_EQ(m.text, QStringLiteral("Voici le graphique demandé.\nIl couvre les trois derniers mois."));
    // The cache writes the malformed part back exactly as the server sent it.
    EXPECT_EQ(m.encode()[QStringLiteral("parts")]->arrayValue()->at(1),
              parsed(R"({"type":"image","name":"graphique.png","mime":"image/png"})"));
    // The kept part has to survive the reading as well as the writing, or the message would change
    // after its first stay in the cache.
    EXPECT_EQ(test::throughCache(m, fixedNow()).toOptional(), m);
}

// An explicit "exactCost": false used to be overridden by a cost in the usage.
TEST(Message, AnExplicitExactCostWins) {
    const Message m = messageFixture("message-exact-cost-false.json");
    EXPECT_FALSE(m.isExactCost());
    // The amount comes with "estimé" because the label follows the explicit flag, not the usage.
    EXPECT_EQ(m.costLabel(std::nullopt), QStringLiteral("0.0042 $ estimé"));

    // The flag decides when it is a boolean. Without one, a cost in the usage makes the cost
    // exact, and an empty usage doesn't. The text "true" is no boolean, so the last row falls back
    // to its usage, finds no cost there and gives false.
    const struct {
        const char* json;
        bool exact;
    } cases[] = {
        {R"({"id":"m","exactCost":true})", true},
        {R"({"id":"m","exactCost":false,"usage":{"costUsd":0.1}})", false},
        {R"({"id":"m","usage":{"costUsd":0.1}})", true},
        {R"({"id":"m","usage":{}})", false},
        {R"({"id":"m"})", false},
        {R"({"id":"m","exactCost":"true","usage":{}})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodedMessage(c.json).isExactCost(), c.exact) << c.json;
    }
}

// The label depends on the route first, then on whether there is a cost, and last on isExactCost,
// which picks "facturé" or "estimé".
TEST(Message, CostLabel) {
    const std::optional<QString> local = QStringLiteral("local");
    const std::optional<QString> remote = QStringLiteral("openrouter");
    // A local route shows 0 $ whatever the message says, even with a cost_usd of 3. Elsewhere a
    // missing cost gives no label, while a cost of 0 gives one. The decimals follow the size: 1.5
    // becomes "1.50", 0.0042 keeps its four places and zero is a bare "0". In the last row a usage
    // cost of 0 still counts as present, so the label says "facturé".
    const struct {
        const char* json;
        std::optional<QString> route;
        std::optional<QString> label;
    } cases[] = {
        {R"({"id":"m"})", local, QStringLiteral("local · 0 $")},
        {R"({"id":"m","cost_usd":3})", local, QStringLiteral("local · 0 $")},
        {R"({"id":"m"})", remote, std::nullopt},
        {R"({"id":"m","cost_usd":0.0042,"exactCost":true})", remote, QStringLiteral("0.0042 $ facturé")},
        {R"({"id":"m","cost_usd":1.5,"usage":{}})", std::nullopt, QStringLiteral("1.50 $ estimé")},
        {R"({"id":"m","cost_usd":0,"usage":{"costUsd":0}})", remote, QStringLiteral("0 $ facturé")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodedMessage(c.json).costLabel(c.route), c.label) << c.json;
    }
}

TEST(Message, DerivedViews) {
    // One message carries the awkward input for several views: an empty reasoning part, a citation
    // without a URL and two citations sharing one.
    const Message m = decodedMessage(R"({"id":"tmp_1","text":"ignored","parts":[
        {"type":"reasoning","text":""},{"type":"reasoning","text":"Pensée"},
        {"type":"citation","url":"a","title":"A1"},{"type":"citation","url":""},
        {"type":"citation","url":"a","title":"A2"},{"type":"citation","url":"b","snippet":"s"},
        {"type":"tool_call","id":"t"}]})");
    // visibleText is built from the text parts, and there are none here, so the separate "text"
    // field doesn't show through.
    EXPECT_EQ(m.visibleText(), QString());
    // The empty reasoning part is skipped and leaves no separator in front of "Pensée".
    EXPECT_EQ(m.reasoningText(), QStringLiteral("Pensée"));
    // Citations are made unique by URL, in order of first appearance: "a" keeps the title A1 and
    // drops A2. The one with an empty URL is left out.
    EXPECT_EQ(m.citations(), (QList<Citation>{{"a", "A1", {}}, {"b", {}, "s"}}));
    EXPECT_TRUE(m.isTemporary());
    // The "tmp_" mark counts only at the start of the id.
    EXPECT_FALSE(decodedMessage(R"({"id":"msg_tmp_1"})").isTemporary());
    // No reasoning gives an absent value, which callers can tell from an empty text.
    EXPECT_FALSE(decodedMessage(R"({"id":"m"})").reasoningText().has_value());
}

TEST(Message, AppliedParameters) {
    using Ignored = AppliedParameters::Ignored;
    // The parameters sit at settings.applied, which has an inner "applied" map of its own. An
    // ignored entry may have a null requested value, but without a reason it is dropped and the
    // map beside it stays. An empty object gives an empty record; a null, a text or settings in
    // the form of a list gives none.
    const struct {
        const char* json;
        std::optional<AppliedParameters> expected;
    } cases[] = {
        {R"({"id":"m","settings":{"applied":{"applied":{"temperature":0.2},
             "ignored":[{"param":"top_k","requested":null,"reason":"non pris en charge"}]}}})",
         AppliedParameters{{{"temperature", 0.2}}, {Ignored{"top_k", JSONValue(), "non pris en charge"}}}},
        {R"({"id":"m","settings":{"applied":{"applied":{"temperature":0.2},"ignored":[{"param":"top_k","requested":1}]}}})",
         AppliedParameters{{{"temperature", 0.2}}, {}}},
        {R"({"id":"m","settings":{"applied":{}}})", AppliedParameters{}},
        {R"({"id":"m","settings":{"applied":null}})", std::nullopt},
        {R"({"id":"m","settings":{"applied":"x"}})", std::nullopt},
        {R"({"id":"m","settings":[{"applied":{}}]})", std::nullopt},
        {R"({"id":"m","settings":{}})", std::nullopt},
        {R"({"id":"m"})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodedMessage(c.json).appliedParameters(), c.expected) << c.json;
    }
    // The first row is reused because it fills both the map and the ignored list, so it has to
    // stay first.
    const AppliedParameters both = *cases[0].expected;
    EXPECT_EQ(AppliedParameters::decode(both.encode()).toOptional(), both);
    // Both keys are written even when empty.
    EXPECT_EQ(AppliedParameters{}.encode(), parsed(R"({"applied":{},"ignored":[]})"));
}

TEST(MessageStatus, WireTexts) {
    // "queued" and the empty text are not among the named statuses, yet they must come back
    // unchanged like the others.
    for (const char* text : {"complete", "streaming", "cancelled", "incomplete", "error", "queued", ""}) {
        const MessageStatus status = MessageStatus::fromWire(QString::fromUtf8(text));
        EXPECT_EQ(status.wireValue(), QString::fromUtf8(text));
        EXPECT_EQ(MessageStatus::decode(status.encode()).toOptional(), status);
    }
    EXPECT_EQ(MessageStatus::fromWire(QStringLiteral("queued")).kind(), MessageStatus::Kind::Other);
    // Both have the kind Other, so equality has to compare the kept text as well.
    EXPECT_NE(MessageStatus::fromWire(QStringLiteral("queued")),
              MessageStatus::fromWire(QStringLiteral("later")));
    // A null is refused here. The fallback to Complete belongs to Message, which applies it when
    // its status can't be read.
    EXPECT_FALSE(MessageStatus::decode(JSONValue()).ok());
}

// Unlike the fields of a message, a count is not read leniently: "2" and 2.5 are both refused. The
// parent_id may be absent, but one of the wrong type fails the record instead of passing for
// absent.
TEST(SiblingCount, IsStrict) {
    EXPECT_EQ(SiblingCount::decode(parsed(R"({"role":"assistant","n":2})")).toOptional(),
              (SiblingCount{std::nullopt, "assistant", 2}));
    EXPECT_EQ(SiblingCount::decode(parsed(R"({"parent_id":"p","role":"x","n":3})")).toOptional(),
              (SiblingCount{"p", "x", 3}));
    for (const char* json :
         {R"({"role":"assistant","n":"2"})", R"({"role":"assistant","n":2.5})", R"({"n":2})",
          R"({"role":"assistant"})", R"({"parent_id":1,"role":"assistant","n":2})"}) {
        EXPECT_FALSE(SiblingCount::decode(parsed(json)).ok()) << json;
    }
}

TEST(Message, RoundTripsThroughTheCache) {
    // The second row mixes number texts, fractions, an unknown status and two malformed parts, so
    // it is far from the form the encoder writes. Its "exactCost":false has to be written out,
    // because the usage cost would otherwise make it true on reading. The empty followups must
    // likewise stay an empty list and not become absent.
    const char* cases[] = {
        R"({"id":"m"})",
        R"({"id":"m","conversation_id":"c","parent_id":"p","role":"user","text":"t","model_id":"mod",
            "provider":"prov","settings":{"applied":{"applied":{}}},"routing":{"mode":"auto","selected":"x",
            "reason":"r","servedBy":"s"},"usage":{"input":"5","output":6,"cached":1,"reasoning":2,"costUsd":"0.001"},
            "cost_usd":0.3,"latency_ms":"900","ttft_ms":120.5,"status":"queued","error":"e","error_code":"E1",
            "stop_reason":"length","active":false,"created_at":"2025-03-07T14:05:09.250Z",
            "followups":[],"exactCost":false,
            "parts":[{"type":"text","text":"a"},{"type":"file","attachmentId":"f"},{"type":"image"},42,
                     {"type":"tool_call","id":"t","output":{"a":null}}]})",
    };
    for (const char* json : cases) {
        const Message original = decodedMessage(json);
        // The same fixed time is used for both reads, so a message without a created_at gets an
        // equal createdAt each time.
        EXPECT_EQ(test::throughCache(original, fixedNow()).toOptional(), original) << json;
    }
}
