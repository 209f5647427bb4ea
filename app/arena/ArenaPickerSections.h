#pragma once
// What the Arena's model picker lists for a search text and a route: the matches of both in search
// order, and, without a search, the favourites, the recently used models (never a favourite) and the
// rest of the matches, so that no model shows twice. While searching only the matches are listed. Pure:
// computed afresh from the catalogue store's index and selectable models at each keystroke; the
// matches are views over the index, so a long catalogue costs no copy.
#include "catalog/ModelSearchIndex.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>

namespace parlane {

struct ArenaPickerSections {
    // How many recently used models are looked at before the route and the favourites leave.
    static constexpr qsizetype recentLimit = 6;

    bool searching = false;
    ModelSearchIndex::Results results; // every match of the text and the route
    QList<AIModel> favorites;
    QList<AIModel> recents;
    ModelSearchIndex::Results rest;

    // `text` as typed (not trimmed); `route` empty for every route, else "direct", "local" or
    // "openrouter"; `selectable` the catalogue's selectable models, which the index covers.
    static ArenaPickerSections build(const QString& text, const QString& route, const ModelSearchIndex& index,
                                     const QList<AIModel>& selectable);
    // Whether `text` asks for a search: something besides spaces, tabs and the other horizontal
    // white space (a line break counts as text).
    static bool isSearch(const QString& text);
};

} // namespace parlane
