#pragma once
// FacetFilter: ModelQuery::matches for a whole search index at keystroke speed. The facts each test
// reads are taken from every model once, when the index is built: makers and routes as small
// numbers, capabilities that are JSON true and categories as bit masks, prices and flags as values.
// A query is then compiled once per search, and each entry costs a few integer tests. Its answer is
// ModelQuery::matches's for every query and model.
#include "catalog/ModelQuery.h"
#include "models/AIModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace parlane {

class FacetFilter {
public:
    // One query, translated into the filter's numbers.
    struct Compiled {
        const ModelQuery* query = nullptr;
        bool impossible = false;  // a wanted capability or category no model has
        std::vector<char> makers; // by maker number; empty = any maker
        std::vector<char> routes; // by route number; empty = any route
        quint64 capabilityMask = 0;
        quint64 categoryMask = 0;
        QStringList slowCapabilities; // beyond the 64 bits: tested on the model itself
        QStringList slowCategories;
    };

    FacetFilter() = default;
    explicit FacetFilter(const QList<AIModel>& models);

    Compiled compile(const ModelQuery& query) const;
    // Whether the model at `position` of the list the filter was built from passes the query.
    bool passes(const Compiled& compiled, qsizetype position, const AIModel& model) const;

private:
    struct Facts {
        bool chatVisible = false; // chat-usable and not hidden
        bool favorite = false;
        int maker = 0;
        int route = 0;
        quint64 capabilities = 0;
        quint64 categories = 0;
        std::optional<double> inputPrice;
        std::optional<qint64> contextWindow;
    };

    std::vector<Facts> m_facts;
    QHash<QString, int> m_makers;
    QHash<QString, int> m_routes;
    QHash<QString, int> m_capabilityBits; // capability key → bit, for keys some model has as JSON true
    QHash<QString, int> m_categoryBits;
};

} // namespace parlane
