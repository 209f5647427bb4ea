#pragma once
// Where a catalogue search matched a text, for rows that show the owner what their search found: the
// text cut into plain runs, those covered by one of the search's tokens marked. Matching is the
// search's own (foldForSearch on both sides: "eclair" marks "Éclair"), and a run never splits a
// character (a letter keeps its accent). The runs are plain text, like a search hit's snippet runs.
#include "models/SearchHit.h"

#include <QList>
#include <QStringList>
#include <QStringView>

namespace parlane {

// `foldedTokens` are already folded (ModelQuery::tokens()); every occurrence of each is marked.
// Without tokens, or when none occurs, one plain run holds the whole text; an empty text gives none.
QList<SearchHit::Run> matchedRuns(QStringView text, const QStringList& foldedTokens);

} // namespace parlane
