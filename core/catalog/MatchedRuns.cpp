#include "catalog/MatchedRuns.h"

#include "catalog/SearchFolding.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace parlane {

QList<SearchHit::Run> matchedRuns(QStringView text, const QStringList& foldedTokens) {
    if (text.isEmpty()) {
        return {};
    }
    // Fold one character at a time, remembering which character each folded unit came from, so
    // that a match in the folded text maps back to whole characters of the original.
    const QString original = text.toString();
    std::vector<qsizetype> starts; // the characters' starts in `original`, then its end
    QString folded;
    std::vector<int> characterOf; // folded unit → character index
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, original);
    qsizetype start = 0;
    while (characters.toNextBoundary() != -1) {
        const qsizetype end = characters.position();
        const QString piece = foldForSearch(QStringView(original).mid(start, end - start));
        folded += piece;
        characterOf.insert(characterOf.end(), size_t(piece.size()), int(starts.size()));
        starts.push_back(start);
        start = end;
    }
    starts.push_back(original.size());

    std::vector<bool> marked(starts.size() - 1, false);
    for (const QString& token : foldedTokens) {
        if (token.isEmpty()) {
            continue;
        }
        for (qsizetype at = folded.indexOf(token); at >= 0; at = folded.indexOf(token, at + 1)) {
            for (qsizetype unit = at; unit < at + token.size(); ++unit) {
                marked[size_t(characterOf[size_t(unit)])] = true;
            }
        }
    }

    QList<SearchHit::Run> runs;
    size_t first = 0;
    for (size_t index = 1; index <= marked.size(); ++index) {
        if (index == marked.size() || marked[index] != marked[first]) {
            runs.append({original.mid(starts[first], starts[index] - starts[first]), bool(marked[first])});
            first = index;
        }
    }
    return runs;
}

} // namespace parlane
