// The chunk splitter of `MarkdownParser`: one pass over the text's lines.
#include "text/CharacterSequence.h"
#include "text/CodeFence.h"
#include "text/MarkdownParser.h"

namespace parlane {

namespace {

// Holds one pass's state: `pieces` is never cleared, so each instance serves a single `run`.
class ChunkSplitter {
public:
    explicit ChunkSplitter(const QString& source) : text(source) {}

    QStringList run();

private:
    void addLine(qsizetype from, qsizetype to);
    bool mathFlagAfter(qsizetype from, qsizetype to, qsizetype trimmedFrom) const;
    bool isBlank(qsizetype from, qsizetype to) const;
    bool contains(qsizetype from, qsizetype to, QStringView literal) const;
    void flushChunk();

    CharacterSequence text;
    QStringList pieces;
    // The collected lines are always consecutive lines of the text: characters [collectedFrom,
    // collectedTo), or none when collectedFrom < 0.
    qsizetype collectedFrom = -1;
    qsizetype collectedTo = -1;
    // With `collectedTo`, bounds the last collected line, so `run` can test whether it was blank.
    qsizetype lastLineFrom = -1;
    std::optional<CodeFence> fence;
    bool displayMath = false;
};

QStringList ChunkSplitter::run() {
    qsizetype lineFrom = 0;
    // `<=` also visits the empty line after a final line feed: "a\n" gives lines [0, 1) and [2,
    // 2), and the second flushes "a". An empty text gives one blank line and no piece.
    while (lineFrom <= text.size()) {
        qsizetype lineTo = lineFrom;
        while (lineTo < text.size() && !text.is(lineTo, u'\n')) {
            ++lineTo;
        }
        qsizetype trimmedFrom = lineFrom;
        while (trimmedFrom < lineTo && text.is(trimmedFrom, u' ')) {
            ++trimmedFrom;
        }
        // Inside a fence only the closing line matters: blank lines stay in the chunk, and "$$" or
        // "\[" in code leaves `displayMath` alone.
        if (fence) {
            addLine(lineFrom, lineTo);
            if (fence->closedBy(text, lineFrom, lineTo)) {
                fence.reset();
            }
        } else if (const std::optional<CodeFence> opened = CodeFence::opening(text, lineFrom, lineTo)) {
            // A blank last line can only have been kept by open display math, since other blank
            // lines flush and a closed fence ends on its closing line. The fence then starts its
            // own chunk.
            if (collectedFrom >= 0 && isBlank(lastLineFrom, collectedTo)) {
                flushChunk();
            }
            addLine(lineFrom, lineTo);
            fence = opened;
        } else {
            const bool flag = mathFlagAfter(lineFrom, lineTo, trimmedFrom);
            if (isBlank(lineFrom, lineTo) && !flag) {
                flushChunk();
                displayMath = false;
            } else {
                addLine(lineFrom, lineTo);
                displayMath = flag;
            }
        }
        lineFrom = lineTo + 1;
    }
    // A fence or display math still open at the end of the text has swallowed every line since,
    // and is emitted here.
    flushChunk();
    return pieces;
}

// Extends the range over the line feed between lines: for "a\nb", (0, 1) then (2, 3) collect [0,
// 3).
void ChunkSplitter::addLine(qsizetype from, qsizetype to) {
    if (collectedFrom < 0) {
        collectedFrom = from;
    }
    collectedTo = to;
    lastLineFrom = from;
}

// Display math opened by "$$" or "\[" keeps blank lines inside its chunk until it is closed.
bool ChunkSplitter::mathFlagAfter(qsizetype from, qsizetype to, qsizetype trimmedFrom) const {
    // Each "$$" toggles, so "$$x$$" leaves the flag as it was and a lone "$$" flips it.
    bool flag = displayMath;
    qsizetype position = from;
    while (position + 1 < to) {
        if (text.matches(position, u"$$")) {
            flag = !flag;
            position += 2;
        } else {
            ++position;
        }
    }
    // "\[" counts only as the line's first non-space text, "\]" anywhere; a line with both, such
    // as "\[x\]", changes nothing.
    const bool opens = text.matches(trimmedFrom, u"\\[") && trimmedFrom + 2 <= to;
    const bool closes = contains(from, to, u"\\]");
    if (opens && !closes) {
        flag = true;
    } else if (closes && !opens) {
        flag = false;
    }
    return flag;
}

bool ChunkSplitter::isBlank(qsizetype from, qsizetype to) const {
    for (qsizetype position = from; position < to; ++position) {
        if (!text.is(position, u' ') && !text.is(position, u'\t')) {
            return false;
        }
    }
    return true;
}

bool ChunkSplitter::contains(qsizetype from, qsizetype to, QStringView literal) const {
    for (qsizetype position = from; position + literal.size() <= to; ++position) {
        if (text.matches(position, literal)) {
            return true;
        }
    }
    return false;
}

void ChunkSplitter::flushChunk() {
    if (collectedFrom >= 0) {
        const QStringView chunk = text.slice(collectedFrom, collectedTo);
        // `trimmed` serves the test only, so a kept chunk retains its indentation. It drops what
        // `isBlank` lets through, such as a line holding just a no-break space.
        if (!chunk.trimmed().isEmpty()) {
            pieces.append(chunk.toString());
        }
    }
    collectedFrom = -1;
    collectedTo = -1;
    lastLineFrom = -1;
}

} // namespace

QStringList MarkdownParser::splitChunks(const QString& text) {
    // Must come first: a "\r" left on an empty line would make `isBlank` false, and "a\r\n\r\nb"
    // would stay one chunk.
    const QString normalized = CharacterSequence::normalizedLineEnds(text);
    return ChunkSplitter(normalized).run();
}

} // namespace parlane
