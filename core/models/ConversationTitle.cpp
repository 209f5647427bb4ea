/*
 * Shortens long titles: 200 characters pass unchanged, 201 become the first 200 and "…".
 */
#include "models/ConversationTitle.h"

#include "models/CharacterCut.h"

namespace parlane::ConversationTitle {

QString capped(const QString& title) {
    if (!hasAtLeastCharacters(title, maxCharacters + 1)) {
        return title;
    }
    return leadingCharacters(title, maxCharacters) + u'…';
}

} // namespace parlane::ConversationTitle
