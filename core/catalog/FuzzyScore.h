#pragma once
// fuzzyScore: the one fuzzy matcher of the application (the command palette and the composer's
// command list). It tells whether the characters of a typed query appear, in order, in a candidate,
// and how well: runs of consecutive characters and matches at the start of a word score more, long
// candidates a little less. Case and diacritics are ignored (through foldForSearch, independent of
// the locale), and texts are compared as user-perceived characters, so a precomposed "é" and an "e"
// followed by a combining accent are the same character. Pure; callable from any thread.
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace parlane {

// The score of `candidate` for `query`; absent when the query's characters do not all appear in
// order. An empty query scores 0 against anything. Scores may be negative (a long candidate with a
// weak match) and still count as a match.
//
// Greedy walk, never backtracking: each query character takes the first equal candidate character
// after the previous match. A match earns 2·r + 2 points, r being its place in the current run of
// consecutive matches (4, 6, 8…), plus 6 at the candidate's first character or right after a space
// (U+0020 only). The total loses the candidate's character count divided by 8.
std::optional<qint64> fuzzyScore(QStringView query, QStringView candidate);

// The items whose title matches `query`, best first, at most `limit` of them (all when negative).
// The sort is stable: items of equal score keep their order in `items`. The query is used as given.
template <typename Item, typename TitleOf>
QList<Item> rankByFuzzyTitle(const QList<Item>& items, QStringView query, TitleOf titleOf,
                             qsizetype limit = -1) {
    std::vector<std::pair<qint64, qsizetype>> scored;
    scored.reserve(size_t(items.size()));
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (const std::optional<qint64> score = fuzzyScore(query, titleOf(items[index]))) {
            scored.emplace_back(*score, index);
        }
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    const qsizetype kept = limit < 0 ? qsizetype(scored.size()) : std::min(limit, qsizetype(scored.size()));
    QList<Item> ranked;
    ranked.reserve(kept);
    for (qsizetype at = 0; at < kept; ++at) {
        ranked.append(items[scored[size_t(at)].second]);
    }
    return ranked;
}

} // namespace parlane
