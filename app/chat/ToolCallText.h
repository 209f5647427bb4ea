#pragma once
// What the tool-call cards say about calls: the symbol of a tool, the one-line summary of a call's
// arguments, the summary and figures of a group of calls, the colour and words of a status, and the
// code shown for a call's arguments and output. Pure; callable from any thread.
#include "design/DesignTokens.h"
#include "models/ToolCall.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane::ToolCallText {

// Outputs are shown cut after this many characters.
inline constexpr qsizetype outputLimit = 6000;

// The symbol of a tool by its exact name; "wrench.and.screwdriver" for any other.
QString symbol(const QString& toolName);
// The first string member among "query", "url", "prompt" and "content"; else the first line of a
// string "code"; else empty (also for an input that is not an object).
QString argumentSummary(const ToolCall& call);

ColorRole dotRole(ToolCallStatus status);
// The label at the right of a card's header: empty for a running call and for a finished one
// without a duration.
QString headerLabel(const ToolCall& call);
ColorRole headerLabelRole(ToolCallStatus status);
// The word the card's accessibility label ends with.
QString accessibilityWord(ToolCallStatus status);

struct Code {
    QString language;
    QString text;
};
// The arguments: python's "code" member as python, otherwise the input as pretty JSON ("null" when it
// cannot be written).
Code arguments(const ToolCall& call);
// The output, when present and not null: a string as it is, another value as pretty JSON; cut after
// `outputLimit` characters.
std::optional<QString> output(const ToolCall& call);

// Names in the order of their first call, "×n" after a name called n ≥ 2 times, joined by " · ".
QString groupSummary(const QList<ToolCall>& calls);
// The calls still waiting for approval or running, in order.
QList<ToolCall> activeCalls(const QList<ToolCall>& calls);
qsizetype errorCount(const QList<ToolCall>& calls);
// The sum of the durations the calls have.
qint64 totalDurationMs(const QList<ToolCall>& calls);
// accent while a call waits or runs, else warn when one failed, else ok.
ColorRole groupDotRole(const QList<ToolCall>& calls);

} // namespace parlane::ToolCallText
