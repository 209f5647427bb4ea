/*
 * Turns the typed text and the catalogue's lists into the sections to show. Blank text leads to
 * the fixed sections, added in display order and stripped of favourites after the first; other
 * text goes to the search index and gives at most one section. Both paths leave out empty
 * sections, so an empty result means there is nothing to list.
 */
#include "picker/ModelPickerGroups.h"

#include "catalog/ModelQuery.h"
#include "catalog/RecentModels.h"

namespace parlane {

namespace {

// A favourite is listed only under "Favoris"; the list's order stays.
QList<AIModel> withoutFavorites(const QList<AIModel>& models) {
    QList<AIModel> kept;
    kept.reserve(models.size());
    for (const AIModel& model : models) {
        // The model's own flag decides, not membership of lists.favorites, so the two have to
        // agree: a flagged model missing from that list would appear in no fixed group.
        if (!model.favorite) {
            kept.append(model);
        }
    }
    return kept;
}

void appendGroup(QList<ModelPickerGroup>& groups, ModelPickerGroup group) {
    if (!group.models.isEmpty()) {
        groups.append(std::move(group));
    }
}

QList<ModelPickerGroup> searchGroups(const QString& text, const ModelPickerLists& lists) {
    ModelQuery query;
    query.text = text;
    const QList<AIModel> found = lists.index.search(query).toList();
    // No match gives no group at all, rather than a title over an empty list.
    if (found.isEmpty()) {
        return {};
    }
    return {ModelPickerGroup{QStringLiteral("results"), ModelPickerGroups::resultsTitle(found.size()),
                             std::nullopt, found}};
}

} // namespace

QList<ModelPickerGroup> ModelPickerGroups::build(const QString& query, const ModelPickerLists& lists) {
    const QString text = query.trimmed();
    if (!text.isEmpty()) {
        return searchGroups(text, lists);
    }
    QList<ModelPickerGroup> groups;
    appendGroup(groups, {QStringLiteral("fav"), QStringLiteral("Favoris"), std::nullopt, lists.favorites});
    // The cap applies before the favourites leave, so "Récents" may hold fewer than six.
    appendGroup(groups, {QStringLiteral("recent"), QStringLiteral("Récents"), std::nullopt,
                         withoutFavorites(recentModels(recentLimit, lists.selectable))});
    appendGroup(groups,
                {QStringLiteral("direct"), QStringLiteral("Modèles vérifiés"),
                 QStringLiteral("accès direct · testés par le banc"), withoutFavorites(lists.direct)});
    appendGroup(groups, {QStringLiteral("local"), QStringLiteral("Local (Orchane)"),
                         QStringLiteral("ton service d'inférence · 0 $"), withoutFavorites(lists.local)});
    // Filtered before the call because the note states the number left: 300 models with 4
    // favourites among them read "296 modèles".
    const QList<AIModel> openRouter = withoutFavorites(lists.openRouter);
    appendGroup(groups,
                {QStringLiteral("or"), QStringLiteral("OpenRouter"),
                 QString::number(openRouter.size()) + QStringLiteral(" modèles · catalogue non testé"),
                 openRouter});
    return groups;
}

QString ModelPickerGroups::resultsTitle(qsizetype count) {
    return QString::number(count) + QStringLiteral(" résultat") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace parlane
