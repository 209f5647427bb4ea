#pragma once
// ModelQuery: one catalogue search as a plain value: the typed text, the facet filters and the order.
// Owners keep it, edit it and compare it (a screen skips a search when the new query equals the old).
#include "catalog/ModelSort.h"
#include "models/AIModel.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ModelQuery {
    QString text;                        // as typed; folded and split into tokens when searching
    QSet<QString> makers;                // maker slugs (AIModel::creator); empty = any
    QSet<QString> routes;                // "direct", "openrouter", "local"; empty = any
    QSet<QString> capabilities;          // every one must be supported (JSON true)
    QSet<QString> categories;            // every one must be listed
    std::optional<double> maxInputPrice; // inclusive; a model without an input price fails it
    std::optional<qint64> minContext;    // inclusive, in tokens; a model without a window fails it
    bool freeOnly = false;               // category "free"
    bool openWeightOnly = false;         // category "open-weight"
    bool favoritesOnly = false;
    bool includeNonChat = false; // also hidden, unavailable and non-chat models
    ModelSort sort = ModelSort::relevance;

    // Whether a facet filter is set (fields makers … favoritesOnly); text, includeNonChat and sort
    // do not count.
    bool hasFilters() const;
    // Set members plus one per set price cap, context floor and flag.
    int activeFilterCount() const;
    // Resets the facet filters; text, includeNonChat and sort are kept.
    void clearFilters();

    // The facet filter, tests in a fixed order, the first failure excluding the model.
    bool matches(const AIModel& model) const;

    // The folded text split at spaces and tabs, empty pieces dropped. Other white space (a line
    // break) stays inside its token.
    QStringList tokens() const;

    // Sets compare as sets, optionals both absent or equal.
    bool operator==(const ModelQuery&) const = default;
};

} // namespace parlane
