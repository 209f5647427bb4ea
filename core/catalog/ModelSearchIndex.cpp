#include "catalog/ModelSearchIndex.h"

#include "catalog/FacetFilter.h"
#include "catalog/ModelSortKey.h"
#include "catalog/SearchFolding.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace parlane {

struct ModelSearchIndex::Data {
    QList<Entry> entries;
    FacetFilter filter;
    std::vector<ModelSortKey> keys; // by entry
    std::vector<int> catalogRanks;  // position in catalogue order; models that tie share one
    std::vector<int> nameRanks;     // the same under the name order
};

namespace {

ModelSearchIndex::Entry entryOf(const AIModel& model) {
    const QString slug = model.catalog ? model.catalog->slug : QString();
    const QString name = foldForSearch(model.displayName);
    const QString haystack = name + u' ' + foldForSearch(model.id) + u' ' + foldForSearch(model.creatorName) +
                             u' ' + foldForSearch(model.creator) + u' ' + foldForSearch(slug);
    return {model, name, haystack};
}

// Each entry's position in the order `before` defines, equal for entries that tie, so a sort can
// compare two integers instead of collating two names.
template <typename Before> std::vector<int> ranksBy(const std::vector<ModelSortKey>& keys, Before before) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int left, int right) { return before(keys[left], keys[right]); });
    std::vector<int> ranks(keys.size());
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Sorted by a strict weak order: neighbours that are not in order are equivalent.
        if (i > 0 && before(keys[order[i - 1]], keys[order[i]])) {
            ++rank;
        }
        ranks[order[i]] = rank;
    }
    return ranks;
}

// A token with the two texts rule 2 looks for, built once per search.
struct Needle {
    QString token;
    QString afterSpace;
    QString afterHyphen;
};

// The points one token scores on an entry; 0 when it is found nowhere.
int scoreOf(const Needle& needle, const ModelSearchIndex::Entry& entry) {
    // The haystack begins with the name, so a token it lacks is in none of the texts: one test
    // settles most entries, and the rules below only rank the ones that match.
    if (!entry.haystack.contains(needle.token)) {
        return 0;
    }
    if (entry.name.startsWith(needle.token)) {
        return 40;
    }
    if (entry.name.contains(needle.afterSpace) || entry.name.contains(needle.afterHyphen)) {
        return 25;
    }
    if (entry.name.contains(needle.token)) {
        return 15;
    }
    return 6;
}

} // namespace

ModelSearchIndex::ModelSearchIndex()
    : m_data(std::make_shared<const Data>()) {}

ModelSearchIndex::ModelSearchIndex(const QList<AIModel>& models) {
    auto data = std::make_shared<Data>();
    data->entries.reserve(models.size());
    data->keys.reserve(size_t(models.size()));
    for (const AIModel& model : models) {
        data->entries.append(entryOf(model));
        data->keys.push_back(ModelSortKey::of(model));
    }
    data->catalogRanks = ranksBy(data->keys, [](const ModelSortKey& left, const ModelSortKey& right) {
        return left.catalogBefore(right);
    });
    data->nameRanks = ranksBy(data->keys, [](const ModelSortKey& left, const ModelSortKey& right) {
        return left.nameBefore(right);
    });
    data->filter = FacetFilter(models);
    m_data = std::move(data);
}

const QList<ModelSearchIndex::Entry>& ModelSearchIndex::entries() const {
    return m_data->entries;
}

qsizetype ModelSearchIndex::count() const {
    return m_data->entries.size();
}

std::vector<ModelSearchIndex::Hit> ModelSearchIndex::hitsFor(const ModelQuery& query,
                                                             const QStringList& tokens) const {
    std::vector<Needle> needles;
    for (const QString& token : tokens) {
        needles.push_back({token, u' ' + token, u'-' + token});
    }
    const QList<Entry>& entries = m_data->entries;
    const FacetFilter::Compiled filter = m_data->filter.compile(query);
    std::vector<Hit> hits;
    hits.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The filter is cheap and usually excludes more than the text does: it runs first.
        if (!m_data->filter.passes(filter, i, entries[i].model)) {
            continue;
        }
        int score = 0;
        bool found = true;
        for (const Needle& needle : needles) {
            const int points = scoreOf(needle, entries[i]);
            if (points == 0) {
                found = false;
                break;
            }
            score += points;
        }
        if (found) {
            hits.push_back({int(i), score});
        }
    }
    return hits;
}

QList<ScoredModel> ModelSearchIndex::scoredResults(const ModelQuery& query) const {
    QList<ScoredModel> results;
    for (const Hit& hit : hitsFor(query, query.tokens())) {
        results.append({m_data->entries[hit.entry].model, hit.score});
    }
    return results;
}

ModelSearchIndex::Results ModelSearchIndex::search(const ModelQuery& query) const {
    const Data& data = *m_data;
    const QStringList tokens = query.tokens();
    std::vector<Hit> hits = hitsFor(query, tokens);

    const bool hadTokens = !tokens.isEmpty();
    const ModelSort sort = query.sort;
    std::sort(hits.begin(), hits.end(), [&](const Hit& left, const Hit& right) {
        if (sort == ModelSort::name) {
            return data.nameRanks[left.entry] < data.nameRanks[right.entry];
        }
        const int primary = data.keys[left.entry].primaryOrder(sort, data.keys[right.entry], left.score,
                                                               right.score, hadTokens);
        if (primary != 0) {
            return primary < 0;
        }
        return data.catalogRanks[left.entry] < data.catalogRanks[right.entry];
    });

    Results results;
    results.m_entries = data.entries;
    results.m_positions.reserve(hits.size());
    for (const Hit& hit : hits) {
        results.m_positions.push_back(hit.entry);
    }
    return results;
}

QList<AIModel> ModelSearchIndex::search(const QList<AIModel>& models, const ModelQuery& query) {
    return ModelSearchIndex(models).search(query).toList();
}

QList<AIModel> ModelSearchIndex::Results::toList() const {
    QList<AIModel> models;
    models.reserve(size());
    for (const int position : m_positions) {
        models.append(m_entries[position].model);
    }
    return models;
}

} // namespace parlane
