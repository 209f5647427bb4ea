#pragma once
// The groups the model picker lists: one group of ranked results while a search text is typed, else
// the fixed groups (favourites, recently used, verified direct models, local models, OpenRouter
// models), each only when it holds a model. Pure: computed afresh from the catalogue's lists.
#include "catalog/ModelSearchIndex.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ModelPickerGroup {
    QString id; // "results", "fav", "recent", "direct", "local", "or"
    QString title;
    std::optional<QString> note;
    QList<AIModel> models;

    bool operator==(const ModelPickerGroup&) const = default;
};

// What the groups are made of: the catalogue store's selectable models, its search index over them
// and its quick lists, as the store gives them at the moment of drawing.
struct ModelPickerLists {
    QList<AIModel> selectable;
    ModelSearchIndex index;
    QList<AIModel> favorites;
    QList<AIModel> direct;
    QList<AIModel> local;
    QList<AIModel> openRouter;
};

class ModelPickerGroups {
public:
    // How many recently used models "Récents" takes before the favourites leave it.
    static constexpr qsizetype recentLimit = 6;

    // The groups for `query` as typed. A query of spaces only counts as no search.
    static QList<ModelPickerGroup> build(const QString& query, const ModelPickerLists& lists);
    // "1 résultat", "3 résultats".
    static QString resultsTitle(qsizetype count);
};

} // namespace parlane
