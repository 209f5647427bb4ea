/*
 * Recognises the lines that open and close fenced code blocks, working on character ranges without
 * copying text. Both checks skip the indentation, measure the run of fence characters and then
 * inspect the rest of the line. The marker and length recorded at the opening decide which later
 * line closes the block.
 */
#include "text/CodeFence.h"

namespace parlane {

namespace {

constexpr qsizetype maxIndent = 3;
constexpr qsizetype minFenceLength = 3;

// Index of the first character after at most three leading spaces, or -1 when more spaces follow.
qsizetype afterIndent(const CharacterSequence& text, qsizetype from, qsizetype to) {
    qsizetype position = from;
    while (position < to && text.is(position, u' ')) {
        ++position;
    }
    // Four spaces give 4 > 3, hence -1; a blank line of up to three spaces returns `to`.
    return position - from > maxIndent ? -1 : position;
}

qsizetype runEnd(const CharacterSequence& text, qsizetype from, qsizetype to, char16_t marker) {
    qsizetype position = from;
    while (position < to && text.is(position, marker)) {
        ++position;
    }
    return position;
}

} // namespace

std::optional<CodeFence> CodeFence::opening(const CharacterSequence& text, qsizetype from, qsizetype to) {
    const qsizetype start = afterIndent(text, from, to);
    if (start < 0 || start >= to) {
        return std::nullopt;
    }
    const char16_t marker = text.is(start, u'`') ? u'`' : (text.is(start, u'~') ? u'~' : u'\0');
    if (marker == u'\0') {
        return std::nullopt;
    }
    const qsizetype end = runEnd(text, start, to, marker);
    if (end - start < minFenceLength) {
        return std::nullopt;
    }
    // Only backtick fences are searched further: "~~~ a`b" opens a block, "``` a`b" does not.
    if (marker == u'`') {
        for (qsizetype position = end; position < to; ++position) {
            if (text.is(position, u'`')) {
                return std::nullopt;
            }
        }
    }
    return CodeFence{marker, end - start};
}

bool CodeFence::closedBy(const CharacterSequence& text, qsizetype from, qsizetype to) const {
    const qsizetype start = afterIndent(text, from, to);
    if (start < 0) {
        return false;
    }
    const qsizetype end = runEnd(text, start, to, marker);
    // A fence opened with four backticks ignores a line of three (3 < 4) but closes on five. A
    // blank line has a run of 0 and never closes one made by opening().
    if (end - start < length) {
        return false;
    }
    for (qsizetype position = end; position < to; ++position) {
        if (!text.is(position, u' ') && !text.is(position, u'\t')) {
            return false;
        }
    }
    return true;
}

} // namespace parlane
