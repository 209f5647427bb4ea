#pragma once
// One entry of what an answer draws, in order: a part on its own, or a run of three or more tool
// calls gathered into one group with the reasoning written between them. Computed from the parts at
// every update and identified by position; it holds no state.
#include "models/MessagePart.h"
#include "models/ToolCall.h"

#include <QList>
#include <QStringList>

namespace parlane {

struct AssistantSegment {
    enum class Kind { part, tools };

    Kind kind = Kind::part;
    MessagePart part;      // `part`
    QList<ToolCall> calls; // `tools`, in order
    QStringList reasoning; // `tools`: the run's reasoning texts, empty ones left out

    // Walks the parts keeping a run: a tool call joins it; reasoning joins it once it has begun and
    // otherwise stands alone; a citation neither joins nor ends it (sources are shown apart); any other
    // part ends it. A run with three or more calls becomes one `tools` segment; a shorter run gives its
    // parts one by one, in order.
    static QList<AssistantSegment> build(const QList<MessagePart>& parts);

    bool operator==(const AssistantSegment&) const = default;
};

} // namespace parlane
