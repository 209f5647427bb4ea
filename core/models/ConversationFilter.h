#pragma once
// ConversationFilter: which conversations a list shows. Favourites and pinned narrow the non-archived
// conversations; archived shows the archived ones alone. The preferences keep it as its raw value; the
// list call turns it into at most one query item.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace parlane {

// Cases in the order of the filter menu.
enum class ConversationFilter { all, favorites, pinned, archived };

const QList<ConversationFilter>& allConversationFilters();

// The case whose raw value is exactly `text`; absent for anything else.
std::optional<ConversationFilter> conversationFilterFromRawValue(QStringView text);

// "all", "favorites", "pinned", "archived".
QString rawValue(ConversationFilter filter);
// "Toutes", "Favoris", "Épinglées", "Archives".
QString label(ConversationFilter filter);

// The query item the list call sends for the filter ("favorite"/"pinned"/"archived" with "1");
// none for `all`.
std::optional<std::pair<QString, QString>> queryItem(ConversationFilter filter);

} // namespace parlane
