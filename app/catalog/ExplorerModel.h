#pragma once
// ExplorerModel: the state of one window's model explorer: the catalogue query the header and its
// filter popovers build, the models that answer it, the makers offered as a facet, the size of the
// searchable universe, the models chosen for comparison (at most four, in the order chosen) and the
// server's category rules. The models screen owns one while it is shown and keeps it in step with
// the catalogue store by replacing the index.
//
// Main thread only. Every observed field has its signal, emitted only when a write changes it
// (lists model by model, the query and the rules by equality). A query that differs from the
// current one is stored, announced, then recomputed; the toggles and clears are one such write.
// The searching itself (scoring, facet filters, orders) is the catalogue index's.
#include "catalog/ModelQuery.h"
#include "catalog/ModelSearchIndex.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

class ExplorerModel final : public QObject {
    Q_OBJECT

public:
    // A maker offered by the maker filter, with the number of its models in the universe.
    struct MakerFacet {
        QString slug; // AIModel::creator, the value kept in query().makers
        QString name;
        std::optional<QString> logo; // the first logo among the maker's models
        int count = 0;

        bool operator==(const MakerFacet&) const = default;
    };

    // The most models a comparison holds, and the error a fifth one gets.
    static constexpr qsizetype compareLimit = 4;
    static QString compareLimitMessage();

    // The default query, nothing found, nothing compared, no rules, an index over no models.
    explicit ExplorerModel(QObject* parent = nullptr);

    const ModelQuery& query() const { return m_query; }
    // An equal query does nothing; another is stored, announced, then recomputed.
    void setQuery(const ModelQuery& query);

    // The models that answer the query, in display order (a view over the index: nothing copied).
    const ModelSearchIndex::Results& results() const { return m_results; }
    // The universe's makers, most models first, equal counts by name in code point order.
    const QList<MakerFacet>& makers() const { return m_makers; }
    // The models searched at all: the available, chat-kind, visible ones, or every model of the
    // catalogue while the query includes non-chat models.
    int universeCount() const { return m_universeCount; }

    const QStringList& compare() const { return m_compare; }
    // Used to empty the comparison and to drop ids the catalogue no longer holds.
    void setCompare(const QStringList& ids);

    const QMap<QString, QString>& categoryRules() const { return m_categoryRules; }
    void setCategoryRules(const QMap<QString, QString>& rules);

    // Replaced on every catalogue change, silently: the caller recomputes next.
    const ModelSearchIndex& index() const { return m_index; }
    void setIndex(ModelSearchIndex index) { m_index = std::move(index); }

    // Rebuilds universeCount(), makers() and results() from the query and the index: the universe
    // (the default query keeping only includeNonChat) gives the count and the makers, whatever the
    // text and the facets; the query's own answer loses every model with a negative price under a
    // price cap, and, sorted by price, lists such models after all the others.
    void recompute();

    // Each inserts the value into its set of the query, or removes it when present.
    void toggleMaker(const QString& slug);
    void toggleRoute(const QString& route);
    void toggleCapability(const QString& capability);
    void toggleCategory(const QString& category);
    // Clears the facets, the two limits and the three flags; keeps the text, includeNonChat and the
    // sort. clearSearchAndFilters() empties the text as well.
    void clearFilters();
    void clearSearchAndFilters();

    // Removes a compared id (also from a full list) or appends a new one; false, changing nothing,
    // when the list already holds compareLimit ids.
    bool toggleCompare(const QString& id);

signals:
    void queryChanged();
    void resultsChanged();
    void makersChanged();
    void universeCountChanged();
    void compareChanged();
    void categoryRulesChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (ExplorerModel::*signal)()) {
        if (field == value) {
            return;
        }
        field = value;
        emit(this->*signal)();
    }

    ModelQuery m_query;
    ModelSearchIndex::Results m_results;
    QList<MakerFacet> m_makers;
    int m_universeCount = 0;
    QStringList m_compare;
    QMap<QString, QString> m_categoryRules;
    ModelSearchIndex m_index;
};

} // namespace parlane
