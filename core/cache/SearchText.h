#pragma once
// SearchText: how the owner's search text becomes the values bound to the cache's queries. The text
// is only ever bound as a parameter; these functions make sure that, once bound, its characters are
// taken literally and cannot change the query (no LIKE wildcard, no full-text operator).
#include <QString>
#include <QStringList>
#include <QStringView>

namespace parlane::SearchText {

// The text without the spaces and tabs (any Unicode space separator) at both ends; line breaks stay.
QString trimmed(QStringView text);

// The pattern for `LIKE ? ESCAPE '\'` matching `text` as a literal substring: backslashes doubled,
// "%" and "_" escaped, the whole wrapped in "%".
QString likePattern(QStringView text);

// The maximal runs of letters and numbers (Unicode properties, code points outside the basic plane
// included); every other character separates.
QStringList tokens(QStringView text);

// The FTS5 match text: each token as a quoted prefix term ("token"*), joined by spaces, so every token
// must match. Empty when there is no token. A quote inside a term is doubled, as FTS5 strings require.
QString fullTextMatch(QStringView text);

} // namespace parlane::SearchText
