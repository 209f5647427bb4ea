/*
 * Maps each list filter to its stored text, its menu label and its query item, and stored text
 * back to a filter. The reverse lookup goes through the list of cases and `rawValue`, so both
 * directions share one spelling. A new case needs an entry in that list as well as in the three
 * switches.
 */
#include "models/ConversationFilter.h"

namespace parlane {

const QList<ConversationFilter>& allConversationFilters() {
    static const QList<ConversationFilter> all = {ConversationFilter::all, ConversationFilter::favorites,
                                                  ConversationFilter::pinned, ConversationFilter::archived};
    return all;
}

std::optional<ConversationFilter> conversationFilterFromRawValue(QStringView text) {
    for (ConversationFilter filter : allConversationFilters()) {
        // The comparison is case-sensitive: "pinned" finds its case, "Pinned" and the empty text
        // find none.
        if (text == rawValue(filter)) {
            return filter;
        }
    }
    return std::nullopt;
}

QString rawValue(ConversationFilter filter) {
    switch (filter) {
    case ConversationFilter::all:
        return QStringLiteral("all");
    case ConversationFilter::favorites:
        return QStringLiteral("favorites");
    case ConversationFilter::pinned:
        return QStringLiteral("pinned");
    case ConversationFilter::archived:
        return QStringLiteral("archived");
    }
    // Reached only by a value outside the enum, such as a bad cast; it then reads as `all`, here
    // as in `label` and `queryItem`.
    return QStringLiteral("all");
}

QString label(ConversationFilter filter) {
    switch (filter) {
    case ConversationFilter::all:
        return QStringLiteral("Toutes");
    case ConversationFilter::favorites:
        return QStringLiteral("Favoris");
    case ConversationFilter::pinned:
        return QStringLiteral("Épinglées");
    case ConversationFilter::archived:
        return QStringLiteral("Archives");
    }
    return QStringLiteral("Toutes");
}

std::optional<std::pair<QString, QString>> queryItem(ConversationFilter filter) {
    const QString on = QStringLiteral("1");
    switch (filter) {
    case ConversationFilter::all:
        return std::nullopt;
    case ConversationFilter::favorites:
        // The server's key is singular.
        return std::pair(QStringLiteral("favorite"), on);
    case ConversationFilter::pinned:
        return std::pair(QStringLiteral("pinned"), on);
    case ConversationFilter::archived:
        return std::pair(QStringLiteral("archived"), on);
    }
    return std::nullopt;
}

} // namespace parlane
