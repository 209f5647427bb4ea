#include "text/MathPrescan.h"

#include "text/CharacterSequence.h"
#include "text/CodeFence.h"

#include <QHash>

#include <algorithm>

namespace parlane {

namespace {

// A forward search for a closing delimiter, remembering its last answer. Every search starts right
// after a non-backslash character, so a later search from inside the range already scanned reaches
// the same answer: remembering it keeps the whole pre-scan linear on lines full of unclosed openers.
struct DelimiterSearch {
    QStringView delimiter;
    bool stopAtLineFeed = false;
    qsizetype from = -1;
    qsizetype reach = -1;
    qsizetype found = -1;

    qsizetype find(const CharacterSequence& text, qsizetype start) {
        if (from >= 0 && start >= from && start <= reach) {
            return found;
        }
        from = start;
        found = scan(text, start);
        return found;
    }

private:
    qsizetype scan(const CharacterSequence& text, qsizetype start) {
        const bool skipsEscapes = delimiter.front() != u'\\';
        qsizetype position = start;
        while (position + delimiter.size() <= text.size()) {
            if (stopAtLineFeed && text.is(position, u'\n')) {
                reach = position;
                return -1;
            }
            if (skipsEscapes && text.is(position, u'\\')) {
                position += 2;
                continue;
            }
            if (text.matches(position, delimiter)) {
                reach = position;
                return position;
            }
            ++position;
        }
        reach = text.size();
        return -1;
    }
};

class MathScanner {
public:
    explicit MathScanner(const QString& source)
        : text(source) {
        result.text.reserve(source.size());
    }

    MathExtraction run();

private:
    qsizetype lineEnd(qsizetype from) const;
    qsizetype fencedRegionEnd(qsizetype start) const;
    qsizetype codeSpan(qsizetype start);
    qsizetype backslash(qsizetype start);
    qsizetype dollar(qsizetype start);
    bool acceptsInlineDollar(qsizetype start, qsizetype close) const;
    qsizetype closingBacktickRun(qsizetype after, qsizetype length);
    // Text outside formulas is copied in runs: steps only move the position, and a formula's start
    // flushes the run before it.
    void flushCopy(qsizetype upTo) {
        result.text += text.slice(copiedTo, upTo);
        copiedTo = upTo;
    }
    void addFormula(qsizetype from, qsizetype texFrom, qsizetype texTo, qsizetype to, bool display);

    CharacterSequence text;
    MathExtraction result;
    DelimiterSearch singleDollar{u"$", true};
    DelimiterSearch doubleDollar{u"$$", false};
    DelimiterSearch closeBracket{u"\\]", false};
    DelimiterSearch closeParen{u"\\)", false};
    // Start positions of every maximal backtick run, by run length; built on the first backtick.
    QHash<qsizetype, QList<qsizetype>> backtickRuns;
    bool backtickRunsBuilt = false;
    qsizetype copiedTo = 0;
};

MathExtraction MathScanner::run() {
    qsizetype position = 0;
    bool lineStart = true;
    while (position < text.size()) {
        if (lineStart) {
            const qsizetype regionEnd = fencedRegionEnd(position);
            if (regionEnd > position) { // fenced code is copied unchanged
                position = regionEnd;
                lineStart = false;
                continue;
            }
        }
        // Ordinary characters only move the position: jump to the next one that matters.
        const qsizetype stepStart = text.findFirstOf(position, u"`\\$\n");
        if (stepStart > position) {
            position = stepStart;
            lineStart = false;
            continue;
        }
        if (text.is(position, u'`')) {
            position = codeSpan(position);
        } else if (text.is(position, u'\\')) {
            position = backslash(position);
        } else if (text.is(position, u'$')) {
            position = dollar(position);
        } else {
            ++position;
        }
        lineStart = text.is(stepStart, u'\n');
    }
    flushCopy(text.size());
    return std::move(result);
}

qsizetype MathScanner::lineEnd(qsizetype from) const {
    qsizetype position = from;
    while (position < text.size() && !text.is(position, u'\n')) {
        ++position;
    }
    return position;
}

// The end of the fenced code region opening at `start` (just before the line feed of its closing line,
// or the end of the text), or `start` when no fence opens there.
qsizetype MathScanner::fencedRegionEnd(qsizetype start) const {
    qsizetype first = start;
    while (first < start + 3 && text.is(first, u' ')) {
        ++first;
    }
    if (!text.is(first, u'`') && !text.is(first, u'~')) {
        return start;
    }
    qsizetype end = lineEnd(start);
    const std::optional<CodeFence> fence = CodeFence::opening(text, start, end);
    if (!fence) {
        return start;
    }
    while (end < text.size()) {
        const qsizetype next = end + 1;
        end = lineEnd(next);
        if (fence->closedBy(text, next, end)) {
            return end;
        }
    }
    return text.size();
}

qsizetype MathScanner::closingBacktickRun(qsizetype after, qsizetype length) {
    if (!backtickRunsBuilt) {
        backtickRunsBuilt = true;
        qsizetype position = 0;
        while (position < text.size()) {
            if (!text.is(position, u'`')) {
                ++position;
                continue;
            }
            const qsizetype runStart = position;
            while (text.is(position, u'`')) {
                ++position;
            }
            backtickRuns[position - runStart].append(runStart);
        }
    }
    const auto runs = backtickRuns.constFind(length);
    if (runs == backtickRuns.cend()) {
        return -1;
    }
    const auto found = std::lower_bound(runs->cbegin(), runs->cend(), after);
    return found == runs->cend() ? -1 : *found;
}

// An inline code span is copied whole; an opening run without a closing run of the same length is
// copied alone.
qsizetype MathScanner::codeSpan(qsizetype start) {
    qsizetype runEnd = start;
    while (text.is(runEnd, u'`')) {
        ++runEnd;
    }
    const qsizetype close = closingBacktickRun(runEnd, runEnd - start);
    return close < 0 ? runEnd : close + (runEnd - start);
}

qsizetype MathScanner::backslash(qsizetype start) {
    if (text.is(start + 1, u'[')) {
        const qsizetype close = closeBracket.find(text, start + 2);
        if (close >= 0) {
            addFormula(start, start + 2, close, close + 2, true);
            return close + 2;
        }
    }
    if (text.is(start + 1, u'(')) {
        const qsizetype close = closeParen.find(text, start + 2);
        if (close >= 0) {
            addFormula(start, start + 2, close, close + 2, false);
            return close + 2;
        }
    }
    // An escaped character never opens or closes anything.
    return std::min(start + 2, text.size());
}

qsizetype MathScanner::dollar(qsizetype start) {
    if (start + 1 >= text.size()) {
        return start + 1;
    }
    if (text.is(start + 1, u'$')) {
        const qsizetype close = doubleDollar.find(text, start + 2);
        if (close >= 0) {
            addFormula(start, start + 2, close, close + 2, true);
            return close + 2;
        }
    } else if (!text.isWhitespace(start + 1)) {
        const qsizetype close = singleDollar.find(text, start + 1);
        if (close >= 0 && acceptsInlineDollar(start, close)) {
            addFormula(start, start + 1, close, close + 1, false);
            return close + 1;
        }
    }
    return start + 1;
}

// Tells a formula from money: "$5 and $10", "5$x$" and "$5 for the book$" are not formulas, while
// "$5^2$" and "$2x$" are.
bool MathScanner::acceptsInlineDollar(qsizetype start, qsizetype close) const {
    if (text.isWhitespace(close - 1)) {
        return false;
    }
    if (close + 1 < text.size() && text.isNumeric(close + 1)) {
        return false;
    }
    if (start > 0 && text.isNumeric(start - 1)) {
        return false;
    }
    if (!text.isNumeric(start + 1)) {
        return true;
    }
    static constexpr char16_t mathSigns[] = u"\\^_{}=+*/<>";
    bool hasSpace = false;
    for (qsizetype position = start + 1; position < close; ++position) {
        for (char16_t sign : mathSigns) {
            if (sign != u'\0' && text.is(position, sign)) {
                return true;
            }
        }
        hasSpace = hasSpace || text.is(position, u' ');
    }
    return !hasSpace;
}

void MathScanner::addFormula(qsizetype from, qsizetype texFrom, qsizetype texTo, qsizetype to, bool display) {
    flushCopy(from);
    copiedTo = to;
    MathPlaceholder placeholder;
    placeholder.tex = text.slice(texFrom, texTo).trimmed().toString();
    placeholder.display = display;
    placeholder.raw = text.slice(from, to).toString();
    result.text += MathPlaceholder::token(result.placeholders.size());
    result.placeholders.append(std::move(placeholder));
}

QString protectedInput(const QString& text) {
    QString result = CharacterSequence::normalizedLineEnds(text);
    if (!result.contains(QChar(MathPlaceholder::tokenStart)) &&
        !result.contains(QChar(MathPlaceholder::tokenEnd))) {
        return result;
    }
    for (QChar& unit : result) {
        if (unit.unicode() == MathPlaceholder::tokenStart || unit.unicode() == MathPlaceholder::tokenEnd) {
            unit = QChar::ReplacementCharacter;
        }
    }
    return result;
}

} // namespace

MathExtraction extractMath(const QString& text) {
    const QString input = protectedInput(text);
    // Every formula needs a dollar sign or a backslash: most chunks of an answer have neither.
    if (!input.contains(QLatin1Char('$')) && !input.contains(QLatin1Char('\\'))) {
        return MathExtraction{input, {}};
    }
    return MathScanner(input).run();
}

} // namespace parlane
