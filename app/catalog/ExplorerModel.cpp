/*
 * Holds the explorer's query and derives the universe count, the makers and the results from it.
 * The toggles and clears edit a copy of the query and hand it to setQuery(), which stores it,
 * emits queryChanged and calls recompute(). recompute() searches the index twice, once for the
 * universe and once for the answer, then emits a signal for each value that changed. The
 * comparison list and the category rules take a separate path through assign() and start no
 * search.
 */
#include "catalog/ExplorerModel.h"

#include "catalog/MakerCount.h"

namespace parlane {

namespace {

// Inserts `value` into `set`, or removes it when present.
QSet<QString> toggled(QSet<QString> set, const QString& value) {
    // QSet::remove() returns false when the value was absent, which is the case where it is
    // inserted. The set is taken by value, so the caller's stays as it was.
    if (!set.remove(value)) {
        set.insert(value);
    }
    return set;
}

} // namespace

QString ExplorerModel::compareLimitMessage() {
    return QStringLiteral("La comparaison est limitée à %1 modèles.").arg(compareLimit);
}

ExplorerModel::ExplorerModel(QObject* parent)
    : QObject(parent) {}

void ExplorerModel::setQuery(const ModelQuery& query) {
    if (m_query == query) {
        return;
    }
    m_query = query;
    // Slots of this signal see the new query but still the old results; the signals from
    // recompute() tell when those have changed.
    emit queryChanged();
    recompute();
}

void ExplorerModel::setCompare(const QStringList& ids) {
    assign(m_compare, ids, &ExplorerModel::compareChanged);
}

void ExplorerModel::setCategoryRules(const QMap<QString, QString>& rules) {
    assign(m_categoryRules, rules, &ExplorerModel::categoryRulesChanged);
}

void ExplorerModel::recompute() {
    ModelQuery universeQuery;
    universeQuery.includeNonChat = m_query.includeNonChat;
    const ModelSearchIndex::Results universe = m_index.search(universeQuery);

    QList<MakerFacet> makers;
    const QList<MakerCount> counts = makerCountsOf(universe);
    makers.reserve(counts.size());
    for (const MakerCount& count : counts) {
        makers.append({count.slug, count.name, count.logo, count.count});
    }

    ModelSearchIndex::Results results = m_index.search(m_query);
    const auto variablePrice = [](const AIModel& model) { return model.hasNegativePrice(); };
    if (m_query.maxInputPrice) {
        // A negative price would pass under any cap, so these models are taken out explicitly.
        results = results.without(variablePrice);
    }
    if (m_query.sort == ModelSort::priceAscending || m_query.sort == ModelSort::priceDescending) {
        // Without this, a negative price would put the model first in ascending order. It goes
        // last in both directions.
        results = results.withLast(variablePrice);
    }

    // Everything is stored before anything is announced, so a slot reads one consistent state.
    const bool countChanged = m_universeCount != int(universe.size());
    const bool makersChanged = m_makers != makers;
    const bool resultsChanged = !(m_results == results);
    m_universeCount = int(universe.size());
    m_makers = std::move(makers);
    m_results = std::move(results);
    if (countChanged) {
        emit universeCountChanged();
    }
    if (makersChanged) {
        // `this->` is needed because the local bool of the same name hides the signal.
        emit this->makersChanged();
    }
    if (resultsChanged) {
        emit this->resultsChanged();
    }
}

void ExplorerModel::toggleMaker(const QString& slug) {
    ModelQuery next = m_query;
    next.makers = toggled(next.makers, slug);
    setQuery(next);
}

void ExplorerModel::toggleRoute(const QString& route) {
    ModelQuery next = m_query;
    next.routes = toggled(next.routes, route);
    setQuery(next);
}

void ExplorerModel::toggleCapability(const QString& capability) {
    ModelQuery next = m_query;
    next.capabilities = toggled(next.capabilities, capability);
    setQuery(next);
}

void ExplorerModel::toggleCategory(const QString& category) {
    ModelQuery next = m_query;
    next.categories = toggled(next.categories, category);
    setQuery(next);
}

void ExplorerModel::clearFilters() {
    ModelQuery next = m_query;
    next.clearFilters();
    setQuery(next);
}

void ExplorerModel::clearSearchAndFilters() {
    ModelQuery next = m_query;
    next.clearFilters();
    next.text.clear();
    // Text and filters are cleared in one write, so there is a single queryChanged and a single
    // recompute().
    setQuery(next);
}

bool ExplorerModel::toggleCompare(const QString& id) {
    QStringList next = m_compare;
    // Removal is tried before the limit is checked, so a full list can still shrink: with a, b, c,
    // d, toggling b leaves a, c, d and returns true, while toggling e returns false.
    if (next.removeOne(id)) {
        setCompare(next);
        return true;
    }
    if (next.size() >= compareLimit) {
        return false;
    }
    next.append(id);
    setCompare(next);
    return true;
}

} // namespace parlane
