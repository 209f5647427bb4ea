// The conversation's text exports: the Markdown document of the visible branch (header, headings, the
// block of each kind of part, state and usage lines), the JSON envelope (key order, active path or
// every version, a round trip through the records' decoders, a value that cannot be encoded) and the
// suggested file name.
#include "chat/ConversationExporter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// An unknown zone name gives an invalid QTimeZone, which happens where the system's time zone data
// is absent. The first test asserts that it is valid, so the cause shows there and not only as odd
// dates.
const QTimeZone toronto("America/Toronto");
// 14:30 in Toronto (EDT), 18:30 UTC.
const QDateTime now(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC);

// Builds a message with fixed ids and dates, so that the expected documents do not depend on the
// time of the run. The role, parts and active flag are what the tests vary.
Message message(const QString& id, MessageRole role, QList<MessagePart> parts, bool active = true) {
    Message result;
    result.id = id;
    result.conversationId = u"conv_x"_s;
    result.role = role;
    result.parts = std::move(parts);
    // Reads result.parts and not the parameter, which the move above has emptied.
    result.text = Message::joinedText(result.parts);
    result.active = active;
    result.createdAt = QDateTime(QDate(2024, 4, 30), QTime(12, 0), Qt::UTC);
    return result;
}

// Wraps the messages in a conversation whose id matches the conversationId that message() sets.
ConversationDetail detailOf(QList<Message> messages, const QString& title = u"Plan"_s) {
    ConversationDetail detail;
    detail.conversation.id = u"conv_x"_s;
    detail.conversation.title = title;
    detail.conversation.createdAt = QDateTime(QDate(2024, 4, 30), QTime(11, 0), Qt::UTC);
    detail.conversation.updatedAt = detail.conversation.createdAt;
    detail.messages = std::move(messages);
    return detail;
}

// Passes the clock and the zone explicitly, so the output is the same on a machine set to another
// time zone.
QString exported(const ConversationDetail& detail) {
    return ConversationExporter::markdown(detail, now, toronto);
}

// The text between the export line and the end: what the messages wrote.
QString body(const QString& document) {
    // The export line ends with an underscore and a blank line follows when there are messages, so
    // the first match is the end of the header. The default title "Plan" holds no underscore that
    // could match earlier. With no messages the document stops after one line break, nothing
    // matches and the whole document comes back.
    const qsizetype start = document.indexOf(u"_\n\n"_s);
    return start < 0 ? document : document.mid(start + 3);
}

ToolCall tool(const QString& name, JSONValue input, ToolCallStatus status) {
    ToolCall call;
    call.id = u"call_1"_s;
    call.name = name;
    call.input = std::move(input);
    call.status = status;
    return call;
}

} // namespace

TEST(ConversationExporterMarkdown, HeaderCountsTheActivePathAlwaysInThePlural) {
    ASSERT_TRUE(toronto.isValid());
    // The expected date goes through the same locale call instead of a literal, because the short
    // format comes from the locale data and may vary with the Qt version. The two checks below pin
    // what matters: the day, and hour 14 for Toronto where UTC would give 18.
    const QString dated =
        QLocale(QLocale::French, QLocale::Canada).toString(now.toTimeZone(toronto), QLocale::ShortFormat);
    EXPECT_TRUE(dated.startsWith(u"2024-05-01"_s)) << dated.toStdString();
    EXPECT_TRUE(dated.contains(u"14"_s)) << dated.toStdString();

    EXPECT_EQ(exported(detailOf({})), u"# Plan\n\n_Exporté le "_s + dated + u" — 0 messages_\n"_s);
    // The inactive m0 is neither counted nor written, and the count of one still reads "1
    // messages".
    const ConversationDetail one =
        detailOf({message(u"m1"_s, MessageRole::User, {MessagePart::Text{u"Salut"_s}}),
                  message(u"m0"_s, MessageRole::User, {}, false)});
    EXPECT_EQ(exported(one), u"# Plan\n\n_Exporté le "_s + dated + u" — 1 messages_\n\n## Vous\n\nSalut\n"_s);
}

TEST(ConversationExporterMarkdown, EachPartWritesItsBlock) {
    // Encoded, this input opens with {"code":" which takes 9 characters, so a cut at 300 leaves
    // 291 of the 400 letters and drops the closing quote and brace. The letter é takes two bytes
    // in UTF-8 but one QString unit, so a cut counted in bytes would fail here.
    ToolCall longInput =
        tool(u"python"_s, JSONValue::Object{{u"code"_s, QString(400, u'é')}}, ToolCallStatus::Ok);
    struct Case {
        const char* name;
        MessagePart part;
        QString block; // empty: the part leaves no trace
    };
    // Some neighbouring rows differ on purpose. An image falls back to its attachment id only when
    // the name is absent, and an empty name stays empty, while a file with an empty name does show
    // its id. Tool input is written with sorted keys and bare slashes, and NaN, which JSON cannot
    // express, becomes null here. A citation without a title repeats its address in the title's
    // place.
    const QList<Case> cases = {
        {"text", MessagePart::Text{u"**Gras** et https://a.b/c"_s}, u"**Gras** et https://a.b/c"_s},
        {"image with a name", MessagePart::Image{u"att_1"_s, u"image/png"_s, u"photo.png"_s},
         u"> Pièce jointe : photo.png"_s},
        {"image without a name", MessagePart::Image{u"att_1"_s, u"image/png"_s, std::nullopt},
         u"> Pièce jointe : att_1"_s},
        {"image with an empty name", MessagePart::Image{u"att_1"_s, u"image/png"_s, QString()},
         u"> Pièce jointe : "_s},
        {"file with an empty name", MessagePart::File{u"att_2"_s, u"text/plain"_s, QString()},
         u"> Pièce jointe : att_2"_s},
        {"tool awaiting approval",
         tool(u"web_search"_s, JSONValue::Object{{u"q"_s, u"a/b"_s}, {u"n"_s, 3}},
              ToolCallStatus::PendingApproval),
         u"> Outil web_search({\"n\":3,\"q\":\"a/b\"}) → pending_approval"_s},
        {"tool input cut at 300 characters", longInput,
         u"> Outil python("_s + (u"{\"code\":\""_s + QString(400, u'é')).left(300) + u") → ok"_s},
        {"tool input that cannot be encoded",
         tool(u"calc"_s, JSONValue(std::numeric_limits<double>::quiet_NaN()), ToolCallStatus::Error),
         u"> Outil calc(null) → error"_s},
        {"citation with a title", Citation{u"https://ex.com/p"_s, u"Exemple"_s, std::nullopt},
         u"> Source : Exemple — https://ex.com/p"_s},
        {"citation without a title", Citation{u"https://ex.com/p"_s, std::nullopt, std::nullopt},
         u"> Source : https://ex.com/p — https://ex.com/p"_s},
        {"generated image", MessagePart::GeneratedImage{u"att_3"_s, u"un chat"_s, u"flux"_s},
         u"> Image générée (flux) : un chat"_s},
        {"reasoning", MessagePart::Reasoning{u"je pense"_s, true}, QString()},
        {"artifact", MessagePart::ArtifactRef{u"art_1"_s}, QString()},
        {"unknown", MessagePart::Unknown{JSONValue::Object{{u"type"_s, u"hologram"_s}}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversationDetail detail = detailOf({message(u"m1"_s, MessageRole::User, {c.part})});
        // A part that leaves no trace still leaves the message's heading, followed by a single
        // line break and no blank line.
        const QString expected = c.block.isEmpty() ? u"## Vous\n"_s : u"## Vous\n\n"_s + c.block + u"\n"_s;
        EXPECT_EQ(body(exported(detail)), expected);
    }
}

TEST(ConversationExporterMarkdown, AnswersCarryTheirModelStateAndUsage) {
    auto answer = [](std::optional<QString> model, MessageStatus status) {
        Message result = message(u"a"_s, MessageRole::Assistant, {MessagePart::Text{u"R"_s}});
        result.modelId = std::move(model);
        result.status = std::move(status);
        return result;
    };
    Message complete = answer(u"openai/gpt-4o"_s, MessageStatus::Kind::Complete);
    // An error text on a complete answer must not appear: the expected block has no state line at
    // all.
    complete.error = u"ignoré"_s;
    complete.usage = TokenUsage{1200, 340};
    // The cost is written with four decimals, so 0.00012 reads 0.0001.
    complete.costUsd = 0.00012;
    complete.latencyMs = 812;
    // Usage alone is enough for the usage line. The absent cost then reads "coût inconnu" and the
    // absent latency "? ms".
    Message cancelled = answer(std::nullopt, MessageStatus::Kind::Cancelled);
    cancelled.usage = TokenUsage{5, 0};
    Message failed = answer(u"m"_s, MessageStatus::Kind::Error);
    failed.error = u"Délai dépassé"_s;
    // A status built from its wire word is written back as that word. The cost set below shows
    // nothing, because without token usage there is no usage line.
    Message costOnly = answer(u"m"_s, MessageStatus::fromWire(u"paused"_s));
    costOnly.costUsd = 1.5;
    // System and tool messages share the assistant heading, with the model when there is one, but
    // write neither state nor usage. Both are given an error status, and this one usage too, to
    // prove it.
    Message system = answer(u"sys"_s, MessageStatus::Kind::Error);
    system.role = MessageRole::System;
    system.usage = TokenUsage{1, 1};
    Message tool = answer(std::nullopt, MessageStatus::Kind::Error);
    tool.role = MessageRole::Tool;

    struct Case {
        const char* name;
        Message message;
        QString expected;
    };
    const QList<Case> cases = {
        {"complete with usage", complete,
         u"## Assistant (openai/gpt-4o)\n\nR\n\n<sub>1200 → 340 jetons · 0.0001 $ (estimation) · 812 ms</sub>\n"_s},
        {"cancelled, no cost, no latency", cancelled,
         u"## Assistant\n\nR\n\n> État : cancelled\n\n<sub>5 → 0 jetons · coût inconnu · ? ms</sub>\n"_s},
        {"error with its text", failed, u"## Assistant (m)\n\nR\n\n> État : error — Délai dépassé\n"_s},
        {"other status, cost without usage", costOnly, u"## Assistant (m)\n\nR\n\n> État : paused\n"_s},
        {"system", system, u"## Assistant (sys)\n\nR\n"_s},
        {"tool", tool, u"## Assistant\n\nR\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body(exported(detailOf({c.message}))), c.expected);
    }
}

TEST(ConversationExporterJSON, EnvelopeHoldsTheActivePathOrEveryVersion) {
    Message first = message(u"m1"_s, MessageRole::User, {MessagePart::Text{u"Q"_s}});
    Message old = message(u"m2"_s, MessageRole::Assistant, {MessagePart::Text{u"ancienne"_s}}, false);
    // The old and the current answer have the same parent, which makes them two versions of one
    // reply. Only the current one is active.
    old.parentId = u"m1"_s;
    Message current = message(u"m3"_s, MessageRole::Assistant, {MessagePart::Text{u"nouvelle"_s}});
    current.parentId = u"m1"_s;
    current.modelId = u"openai/gpt-4o"_s;
    const ConversationDetail detail = detailOf({first, old, current}, u"Plan: Q3/Q4?"_s);

    // Without all versions the messages are m1 and m3; with them m1, m2 and m3, in the order of
    // the list.
    for (const bool allVersions : {false, true}) {
        SCOPED_TRACE(allVersions);
        const Result<QByteArray> data = ConversationExporter::json(detail, allVersions, now);
        ASSERT_TRUE(data);
        const QString text = QString::fromUtf8(*data);
        // Sorted keys at the top level, pretty, slashes bare.
        const qsizetype c = text.indexOf(u"\"conversation\""_s), e = text.indexOf(u"\"exportedAt\""_s),
                        f = text.indexOf(u"\"format\" : \"chat-velmont-ai/conversation\""_s),
                        m = text.indexOf(u"\"messages\""_s), v = text.indexOf(u"\"version\" : 1"_s);
        // indexOf gives -1 for a missing key. Checking that the first position is not negative and
        // that each next one is larger therefore proves that all five are present as well as in
        // order.
        EXPECT_TRUE(c >= 0 && c < e && e < f && f < m && m < v) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(u"\"2024-05-01T18:30:00.000Z\""_s));

        const std::optional<JSONValue> parsed = JSONValue::parse(*data);
        ASSERT_TRUE(parsed);
        // A missing or mistyped value falls back to an empty one here and in the loop below, so a
        // malformed envelope fails an assertion instead of dereferencing an empty optional.
        const JSONValue::Object envelope = parsed->objectValue().value_or(JSONValue::Object());
        const Result<Conversation> conversation = Conversation::decode(envelope.value(u"conversation"_s));
        ASSERT_TRUE(conversation);
        EXPECT_EQ(*conversation, detail.conversation);
        QList<Message> messages;
        for (const JSONValue& value :
             envelope.value(u"messages"_s).arrayValue().value_or(JSONValue::Array())) {
            const Result<Message> decoded = Message::decode(value);
            ASSERT_TRUE(decoded);
            messages.append(*decoded);
        }
        // Compares whole messages after decoding, so a field lost on the way out or back fails the
        // test if message equality covers it. The active path from the detail itself is the
        // reference for the shorter export.
        EXPECT_EQ(messages, allVersions ? detail.messages : detail.activePath());
    }
}

// The Markdown export writes null for a tool input that cannot be encoded; the JSON export returns
// a failed result, so the caller gets no incomplete file.
TEST(ConversationExporterJSON, AValueThatCannotBeEncodedFailsInsteadOfWritingAnEmptyObject) {
    Message answer =
        message(u"a"_s, MessageRole::Assistant,
                {tool(u"calc"_s, JSONValue(std::numeric_limits<double>::infinity()), ToolCallStatus::Ok)});
    EXPECT_FALSE(ConversationExporter::json(detailOf({answer}), false, now));
    // Left out of the active path, it does not stand in the way.
    answer.active = false;
    EXPECT_TRUE(ConversationExporter::json(detailOf({answer}), false, now));
}

TEST(ConversationExporterFileName, KeepsAFileSystemSafeTitleAndTheUTCDay) {
    const QDateTime may1(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    // 21:30 in Toronto on 30 April is already 1 May in UTC.
    const QDateTime evening(QDate(2024, 4, 30), QTime(21, 30), toronto);
    struct Case {
        QString title;
        QDateTime date;
        QString expected;
    };
    // Forbidden characters act as spaces, then runs of spaces shrink to one and the ends are
    // trimmed: "Q3/Q4?" gives "Q3 Q4". A title with nothing left, even one holding a zero-width
    // space, becomes "sans titre". The long title has 30 + 1 + 29 = 60 characters and is cut to
    // 50, which leaves 19 of the b's.
    const QList<Case> cases = {
        {u"Plan: Q3/Q4?"_s, may1, u"Conversation - Plan Q3 Q4 - 2024-05-01"_s},
        {u" / \\ : * ? \" < > | \t\n\u200B "_s, may1, u"Conversation - sans titre - 2024-05-01"_s},
        {QString(30, u'a') + u' ' + QString(29, u'b'), may1,
         u"Conversation - "_s + QString(30, u'a') + u' ' + QString(19, u'b') + u" - 2024-05-01"_s},
        {u"  Deux   espaces  "_s, evening, u"Conversation - Deux espaces - 2024-05-01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ConversationExporter::fileName(u"Conversation"_s, c.title, c.date), c.expected);
    }
}
