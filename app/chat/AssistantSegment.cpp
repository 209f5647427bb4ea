/*
 * Folds a flat list of parts into segments in one pass. build collects tool calls and the
 * reasoning between them in a run, and closeRun empties that run into the output as one group or
 * as single parts.
 */
#include "chat/AssistantSegment.h"

namespace parlane {

namespace {

constexpr qsizetype kGroupedCalls = 3;

void closeRun(QList<MessagePart>& run, QList<AssistantSegment>& output) {
    QList<ToolCall> calls;
    for (const MessagePart& part : run) {
        if (const ToolCall* call = part.as<ToolCall>()) {
            calls.append(*call);
        }
    }
    // Only calls count: call, reasoning, call is three parts but two calls, so it gives three
    // separate segments.
    if (calls.size() < kGroupedCalls) {
        for (const MessagePart& part : run) {
            output.append(AssistantSegment{AssistantSegment::Kind::part, part, {}, {}});
        }
    } else {
        QStringList reasoning;
        for (const MessagePart& part : run) {
            const MessagePart::Reasoning* text = part.as<MessagePart::Reasoning>();
            if (text != nullptr && !text->text.isEmpty()) {
                reasoning.append(text->text);
            }
        }
        output.append(AssistantSegment{AssistantSegment::Kind::tools, {}, calls, reasoning});
    }
    run.clear();
}

} // namespace

QList<AssistantSegment> AssistantSegment::build(const QList<MessagePart>& parts) {
    QList<AssistantSegment> output;
    QList<MessagePart> run;
    for (const MessagePart& part : parts) {
        switch (part.kind()) {
        case MessagePart::Kind::ToolCall:
            run.append(part);
            continue;
        case MessagePart::Kind::Reasoning:
            if (!run.isEmpty()) {
                // Reasoning after the last call joins too, as a further call may still follow.
                run.append(part);
                continue;
            }
            break;
        case MessagePart::Kind::Citation:
            continue;
        default:
            break;
        }
        // The run goes out before the part that ended it, which keeps the order; an empty run adds
        // nothing.
        closeRun(run, output);
        output.append(AssistantSegment{Kind::part, part, {}, {}});
    }
    closeRun(run, output);
    return output;
}

} // namespace parlane
