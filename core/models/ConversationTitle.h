#pragma once
// A conversation's title is a line, not a document: one of a megabyte would hold every view that shows
// it. Whoever brings a title in (a decoded summary, a streamed title, a rename) keeps at most
// maxCharacters characters (grapheme clusters), "…" marking the cut.
#include <QString>

namespace parlane::ConversationTitle {

inline constexpr qsizetype maxCharacters = 200;

// `title` as it may be kept: whole when short enough, else its first maxCharacters characters and "…".
QString capped(const QString& title);

} // namespace parlane::ConversationTitle
