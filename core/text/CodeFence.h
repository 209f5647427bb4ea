#pragma once
// CommonMark's fenced-code lines, shared by the math pre-scan and the chunk splitter so that both agree
// with the parser on where code starts and ends: at most three spaces of indentation, a run of three or
// more "`" or "~", no backtick in a backtick fence's info string (such a line is an inline code span),
// and a closing line made of the fence character (at least as many) and spaces or tabs only.
#include "text/CharacterSequence.h"

#include <optional>

namespace parlane {

struct CodeFence {
    char16_t marker = u'`';
    qsizetype length = 0;

    // The fence opened by the line made of characters [from, to) of `text` (to excludes the line feed).
    static std::optional<CodeFence> opening(const CharacterSequence& text, qsizetype from, qsizetype to);
    // Whether the line [from, to) closes this fence.
    bool closedBy(const CharacterSequence& text, qsizetype from, qsizetype to) const;
};

} // namespace parlane
