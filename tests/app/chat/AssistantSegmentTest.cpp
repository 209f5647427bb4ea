// How an answer's parts become what it draws: runs of three or more tool calls are grouped.
#include "chat/AssistantSegment.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// A compact spelling of parts and segments: "R1" reasoning, "T1" tool call, "C1" citation, "X1" text,
// "A1" artifact; a group is "[T1 T2 T3 | R2]".
MessagePart part(const QString& code) {
    const QString label = code.mid(1);
    switch (code[0].unicode()) {
    case u'R':
        return MessagePart(
            MessagePart::Reasoning{label == u"0" ? QString() : QStringLiteral("raisonnement ") + label});
    case u'T': {
        ToolCall call;
        call.id = QStringLiteral("call_") + label;
        return MessagePart(call);
    }
    case u'C':
        return MessagePart(Citation{QStringLiteral("https://exemple.ca/") + label, {}, {}});
    case u'A':
        return MessagePart(MessagePart::ArtifactRef{QStringLiteral("art_") + label});
    default:
        return MessagePart(MessagePart::Text{QStringLiteral("texte ") + label});
    }
}

QString spell(const AssistantSegment& segment) {
    if (segment.kind == AssistantSegment::Kind::tools) {
        QStringList calls;
        for (const ToolCall& call : segment.calls) {
            calls.append(QStringLiteral("T") + call.id.mid(5));
        }
        QStringList reasoning;
        for (const QString& text : segment.reasoning) {
            reasoning.append(QStringLiteral("R") + text.mid(13));
        }
        return QStringLiteral("[") + calls.join(u' ') + QStringLiteral(" | ") + reasoning.join(u' ') +
               QStringLiteral("]");
    }
    const MessagePart& shown = segment.part;
    switch (shown.kind()) {
    case MessagePart::Kind::Reasoning: {
        const QString& text = shown.as<MessagePart::Reasoning>()->text;
        return text.isEmpty() ? QStringLiteral("R0") : QStringLiteral("R") + text.mid(13);
    }
    case MessagePart::Kind::ToolCall:
        return QStringLiteral("T") + shown.as<ToolCall>()->id.mid(5);
    case MessagePart::Kind::Artifact:
        return QStringLiteral("A") + shown.as<MessagePart::ArtifactRef>()->artifactId.mid(4);
    default:
        return QStringLiteral("X") + shown.textValue().value_or(QString()).mid(6);
    }
}

TEST(AssistantSegment, GroupsRunsOfThreeToolCalls) {
    struct Row {
        QString parts;
        QString segments;
    };
    const QList<Row> rows = {
        {QStringLiteral("R1 T1 T2 T3 R2 X1"), QStringLiteral("R1 [T1 T2 T3 | R2] X1")},
        {QStringLiteral("R1 T1 R2 X1"), QStringLiteral("R1 T1 R2 X1")},
        // A citation neither joins nor ends a run.
        {QStringLiteral("T1 C1 T2 T3"), QStringLiteral("[T1 T2 T3 | ]")},
        {QStringLiteral("X1 T1 T2 X2"), QStringLiteral("X1 T1 T2 X2")},
        // Empty reasoning is left out of a group, kept as a part in a short run.
        {QStringLiteral("T1 R0 T2 R3 T3"), QStringLiteral("[T1 T2 T3 | R3]")},
        {QStringLiteral("T1 R0 X1"), QStringLiteral("T1 R0 X1")},
        // Reasoning before the first call stands alone even when a group follows.
        {QStringLiteral("R1 R2 T1 T2 T3 T4"), QStringLiteral("R1 R2 [T1 T2 T3 T4 | ]")},
        // Any other part ends the run, and a new run starts after it.
        {QStringLiteral("T1 T2 T3 A1 T4 T5 T6"), QStringLiteral("[T1 T2 T3 | ] A1 [T4 T5 T6 | ]")},
        {QStringLiteral("C1 C2"), QString()},
        {QString(), QString()},
    };
    for (const Row& row : rows) {
        QList<MessagePart> parts;
        for (const QString& code : row.parts.split(u' ', Qt::SkipEmptyParts)) {
            parts.append(part(code));
        }
        QStringList spelled;
        for (const AssistantSegment& segment : AssistantSegment::build(parts)) {
            spelled.append(spell(segment));
        }
        EXPECT_EQ(spelled.join(u' '), row.segments) << row.parts.toStdString();
    }
}

} // namespace
