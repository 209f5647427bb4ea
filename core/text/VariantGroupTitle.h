#pragma once
// The heading of a group of turn variants in the branches panel: who the variants are (versions of a
// question, or answers) and, when the message they hang from is loaded, the beginning of its text.
// Pure.
#include "models/ConversationDetail.h"

#include <QString>

#include <optional>

namespace parlane {

// The longest snippet of the parent message shown whole; a longer one is cut to this many characters
// (grapheme clusters) followed by "…".
inline constexpr qsizetype variantGroupSnippetLength = 70;

// For `role` exactly "user": "Versions de la question", else "Réponses". When `parentId` names a
// message of `detail` (the first with that id; `detail` is null while the chat has none loaded), the
// base is followed by " après « " (user) or " à « " (answers), the one-line preview of that message's
// visible text, cut as above, and " »". Otherwise answers get " du tour" and questions nothing more.
QString variantGroupTitle(const std::optional<QString>& parentId, const QString& role,
                          const ConversationDetail* detail);
// The same heading for the parent message already found (null: none), for callers that title many
// groups and look their parents up through an index of their own.
QString variantGroupTitle(const QString& role, const Message* parent);

} // namespace parlane
