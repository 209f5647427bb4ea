#include "catalog/FuzzyScore.h"

#include "catalog/SearchFolding.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

namespace parlane {

namespace {

using Bounds = QVarLengthArray<qsizetype, 96>;

// A code unit below U+0300 (where the combining marks begin) or in the General Punctuation block
// (dashes, quotes) is a character of its own, except a carriage return followed by a line feed and
// the two joiners, which attach to what they follow.
bool standsAlone(QChar unit) {
    const char16_t code = unit.unicode();
    return code < 0x300 || (code >= 0x2000 && code < 0x2070 && code != 0x200C && code != 0x200D);
}

bool isOneUnitPerCharacter(const QString& text) {
    QChar previous;
    for (const QChar unit : text) {
        if (!standsAlone(unit) || (unit == u'\n' && previous == u'\r')) {
            return false;
        }
        previous = unit;
    }
    return true;
}

// The offsets where the text's user-perceived characters begin, followed by the text's size.
void characterBounds(const QString& text, Bounds& bounds) {
    bounds.clear();
    if (isOneUnitPerCharacter(text)) {
        for (qsizetype at = 0; at <= text.size(); ++at) {
            bounds.append(at);
        }
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    bounds.append(0);
    while (finder.toNextBoundary() > 0) {
        bounds.append(finder.position());
    }
    if (bounds.last() != text.size()) {
        bounds.append(text.size());
    }
}

QStringView character(const QString& text, const Bounds& bounds, qsizetype index) {
    return QStringView(text).mid(bounds[index], bounds[index + 1] - bounds[index]);
}

} // namespace

std::optional<qint64> fuzzyScore(QStringView query, QStringView candidate) {
    const QString foldedQuery = foldForSearch(query);
    if (foldedQuery.isEmpty()) {
        return 0;
    }
    const QString foldedCandidate = foldForSearch(candidate);
    Bounds queryBounds;
    Bounds candidateBounds;
    characterBounds(foldedQuery, queryBounds);
    characterBounds(foldedCandidate, candidateBounds);
    const qsizetype queryLength = queryBounds.size() - 1;
    const qsizetype candidateLength = candidateBounds.size() - 1;

    qsizetype q = 0;
    qint64 run = 0;
    qint64 total = 0;
    for (qsizetype c = 0; q < queryLength && c < candidateLength; ++c) {
        if (character(foldedCandidate, candidateBounds, c) != character(foldedQuery, queryBounds, q)) {
            run = 0;
            continue;
        }
        ++run;
        qint64 points = 2 * run + 2;
        if (c == 0 || character(foldedCandidate, candidateBounds, c - 1) == u" ") {
            points += 6;
        }
        total += points;
        ++q;
    }
    if (q < queryLength) {
        return std::nullopt;
    }
    return total - qint64(candidateLength / 8);
}

} // namespace parlane
