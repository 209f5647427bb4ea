/*
 * Walks a text line by line, gathering consecutive lines into a pending range until a blank line
 * outside code fences and display math ends it. Each line is judged by the fence state first and
 * by the math state only when no fence is open. Positions are character indexes throughout; they
 * become code-unit offsets when a range is turned into a piece.
 */
#include "text/ChunkSplitter.h"

#include "text/CharacterSequence.h"
#include "text/CodeFence.h"

#include <optional>

namespace parlane {

namespace {

// One pass over the lines. The collected lines are always consecutive lines of the text, so a chunk
// is one slice of it.
class LineSplitter {
public:
    LineSplitter(QStringView text, qsizetype base, bool mathBefore)
        : text(text)
        , base(base)
        , displayMath(mathBefore) {}

    QList<ChunkPiece> run();

private:
    void addLine(qsizetype from, qsizetype to, bool mathBefore);
    bool mathFlagAfter(qsizetype from, qsizetype to, qsizetype trimmedFrom) const;
    bool isBlank(qsizetype from, qsizetype to) const;
    bool contains(qsizetype from, qsizetype to, QStringView literal) const;
    void flushChunk();

    CharacterSequence text;
    const qsizetype base;
    QList<ChunkPiece> pieces;
    qsizetype collectedFrom = -1; // characters [collectedFrom, collectedTo), none when negative
    qsizetype collectedTo = -1;
    qsizetype lastLineFrom = -1;
    bool collectedMathBefore = false;
    // Set from a fence's opening line until the line that closes it; meanwhile blank lines and
    // math delimiters have no effect.
    std::optional<CodeFence> fence;
    bool displayMath = false;
};

QList<ChunkPiece> LineSplitter::run() {
    qsizetype lineFrom = 0;
    // The comparison includes size() so that an empty text, or one ending in a line feed, still
    // gives a last empty line. With no line feed left, lineTo is size(), and the next lineFrom
    // passes it and ends the loop.
    while (lineFrom <= text.size()) {
        const qsizetype lineTo = text.findFirstOf(lineFrom, u"\n");
        qsizetype trimmedFrom = lineFrom;
        while (trimmedFrom < lineTo && text.is(trimmedFrom, u' ')) {
            ++trimmedFrom;
        }
        if (fence) {
            // Added before the closing test, so the closing line stays in the fence's chunk.
            addLine(lineFrom, lineTo, displayMath);
            if (fence->closedBy(text, lineFrom, lineTo)) {
                fence.reset();
            }
        } else if (const std::optional<CodeFence> opened = CodeFence::opening(text, lineFrom, lineTo)) {
            // A fence after a blank line kept inside display math starts a chunk of its own.
            if (collectedFrom >= 0 && isBlank(lastLineFrom, collectedTo)) {
                flushChunk();
            }
            addLine(lineFrom, lineTo, displayMath);
            fence = opened;
        } else {
            const bool flag = mathFlagAfter(lineFrom, lineTo, trimmedFrom);
            // A blank line holds no delimiter, so its flag is the state before it: inside open
            // math the line is collected, otherwise it ends the chunk.
            if (isBlank(lineFrom, lineTo) && !flag) {
                flushChunk();
                displayMath = false;
            } else {
                addLine(lineFrom, lineTo, displayMath);
                displayMath = flag;
            }
        }
        lineFrom = lineTo + 1;
    }
    flushChunk();
    return pieces;
}

// The first line fixes the chunk's start and math state; later lines only move its end, which
// leaves out the line's own line feed.
void LineSplitter::addLine(qsizetype from, qsizetype to, bool mathBefore) {
    if (collectedFrom < 0) {
        collectedFrom = from;
        collectedMathBefore = mathBefore;
    }
    collectedTo = to;
    lastLineFrom = from;
}

// Display math opened by "$$" or "\[" keeps blank lines inside its chunk until it is closed.
bool LineSplitter::mathFlagAfter(qsizetype from, qsizetype to, qsizetype trimmedFrom) const {
    bool flag = displayMath;
    qsizetype position = from;
    while (position + 1 < to) {
        if (text.matches(position, u"$$")) {
            flag = !flag;
            // Stepping over both signs keeps "$$$" from counting twice. "$$a$$" toggles twice and
            // leaves the state as it was.
            position += 2;
        } else {
            ++position;
        }
    }
    // An opening "\[" counts only at the line's start, after spaces, while "\]" counts anywhere. A
    // line with both, such as "\[x\]", keeps the state left by the "$$" count.
    const bool opens = trimmedFrom + 2 <= to && text.matches(trimmedFrom, u"\\[");
    const bool closes = contains(from, to, u"\\]");
    if (opens && !closes) {
        flag = true;
    } else if (closes && !opens) {
        flag = false;
    }
    return flag;
}

bool LineSplitter::isBlank(qsizetype from, qsizetype to) const {
    for (qsizetype position = from; position < to; ++position) {
        if (!text.is(position, u' ') && !text.is(position, u'\t')) {
            return false;
        }
    }
    return true;
}

bool LineSplitter::contains(qsizetype from, qsizetype to, QStringView literal) const {
    for (qsizetype position = from; position + literal.size() <= to; ++position) {
        if (text.matches(position, literal)) {
            return true;
        }
    }
    return false;
}

void LineSplitter::flushChunk() {
    if (collectedFrom >= 0) {
        const QStringView chunk = text.slice(collectedFrom, collectedTo);
        // A range of white space alone gives no piece, but it is cleared below all the same.
        if (!chunk.trimmed().isEmpty()) {
            pieces.append(
                ChunkPiece{chunk.toString(), base + text.offset(collectedFrom), collectedMathBefore});
        }
    }
    collectedFrom = -1;
    collectedTo = -1;
    lastLineFrom = -1;
}

} // namespace

QList<ChunkPiece> ChunkSplitter::split(QStringView text, qsizetype from, bool mathBefore) {
    // The splitter sees only the tail, so `from` is passed as the base too: with `from` 10, a
    // chunk 4 units into the tail gets offset 14.
    return LineSplitter(text.sliced(from), from, mathBefore).run();
}

} // namespace parlane
