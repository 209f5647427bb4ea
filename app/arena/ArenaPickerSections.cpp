/*
 * Sorts the matches of a search text and route into the sections the picker shows. A real search
 * puts every match in one section and returns early. Otherwise favourites and recent models are
 * taken out first, their ids collected on the way, and the rest is what those ids leave over.
 */
#include "arena/ArenaPickerSections.h"

#include "catalog/ModelQuery.h"
#include "catalog/RecentModels.h"

#include <QSet>

#include <algorithm>

namespace parlane {

namespace {

bool isHorizontalSpace(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

bool ArenaPickerSections::isSearch(const QString& text) {
    // Empty text and a lone space both give false, so the sections stay on show.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar character) { return !isHorizontalSpace(character); });
}

ArenaPickerSections ArenaPickerSections::build(const QString& text, const QString& route,
                                               const ModelSearchIndex& index,
                                               const QList<AIModel>& selectable) {
    ModelQuery query;
    query.text = text;
    if (!route.isEmpty()) {
        query.routes = {route};
    }
    ArenaPickerSections sections;
    sections.results = index.search(query);
    sections.searching = isSearch(text);
    if (sections.searching) {
        sections.rest = sections.results;
        return sections;
    }
    QSet<QString> listed;
    for (const AIModel& model : sections.results) {
        if (model.favorite) {
            sections.favorites.append(model);
            listed.insert(model.id);
        }
    }
    // Recent models come from the selectable list, not from the matches, so the route is checked
    // again here. The limit applies before the filter: if two of six recent models are favourites,
    // at most four are listed.
    for (const AIModel& model : recentModels(recentLimit, selectable)) {
        if ((route.isEmpty() || model.route == route) && !model.favorite) {
            sections.recents.append(model);
            listed.insert(model.id);
        }
    }
    sections.rest =
        sections.results.without([&listed](const AIModel& model) { return listed.contains(model.id); });
    return sections;
}

} // namespace parlane
