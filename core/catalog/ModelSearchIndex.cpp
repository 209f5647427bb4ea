#include "catalog/ModelSearchIndex.h"

#include "catalog/FacetFilter.h"
#include "catalog/ModelSortKey.h"
#include "catalog/SearchFolding.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace parlane {
namespace {

constexpr size_t kSortCases = size_t(ModelSort::recentlyUsed) + 1;

} // namespace

struct ModelSearchIndex::Data {
    QList<Entry> entries;
    FacetFilter filter;
    // By sort case, then by entry: the entry's position in that sort's order (its own criterion,
    // then catalogue order), equal for entries that tie. Every order but relevance with tokens is
    // fixed per model, so a search sorts its hits by one integer.
    std::array<std::vector<int>, kSortCases> sortRanks;
};

namespace {

ModelSearchIndex::Entry entryOf(const AIModel& model) {
    const QString slug = model.catalog ? model.catalog->slug : QString();
    const QString name = foldForSearch(model.displayName);
    const QString haystack = name + u' ' + foldForSearch(model.id) + u' ' + foldForSearch(model.creatorName) +
                             u' ' + foldForSearch(model.creator) + u' ' + foldForSearch(slug);
    return {model, name, haystack};
}

// Each position's rank in the order `before` (over positions 0 … count − 1) defines, equal for
// positions that tie, so that a search compares two integers instead of collating two names.
template <typename Before> std::vector<int> ranksBy(size_t count, Before before) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), before);
    std::vector<int> ranks(count);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Sorted by a strict weak order: neighbours that are not in order are equivalent.
        if (i > 0 && before(order[i - 1], order[i])) {
            ++rank;
        }
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

// The ranks of every sort case, through the same comparisons as areInIncreasingOrder.
std::array<std::vector<int>, kSortCases> sortRanksOf(const std::vector<ModelSortKey>& keys) {
    const std::vector<int> catalogRanks =
        ranksBy(keys.size(), [&](int left, int right) { return keys[left].catalogBefore(keys[right]); });
    std::array<std::vector<int>, kSortCases> ranks;
    for (const ModelSort sort : allModelSorts()) {
        if (sort == ModelSort::name) {
            ranks[size_t(sort)] =
                ranksBy(keys.size(), [&](int left, int right) { return keys[left].nameBefore(keys[right]); });
            continue;
        }
        ranks[size_t(sort)] = ranksBy(keys.size(), [&](int left, int right) {
            const int primary = keys[left].primaryOrder(sort, keys[right], 0, 0, false);
            return primary != 0 ? primary < 0 : catalogRanks[left] < catalogRanks[right];
        });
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
    std::vector<ModelSortKey> keys;
    keys.reserve(size_t(models.size()));
    for (const AIModel& model : models) {
        data->entries.append(entryOf(model));
        keys.push_back(ModelSortKey::of(model));
    }
    data->filter = FacetFilter(models);
    data->sortRanks = sortRanksOf(keys);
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
    const std::vector<Hit> hits = hitsFor(query, tokens);

    // Relevance with tokens: higher score first, then catalogue order (relevance's rank without
    // tokens). Every other order is the sort's precomputed rank.
    const std::vector<int>& ranks = data.sortRanks[size_t(query.sort)];
    const bool byScore = query.sort == ModelSort::relevance && !tokens.isEmpty();
    std::vector<std::pair<qint64, int>> ordered; // (order key, entry)
    ordered.reserve(hits.size());
    for (const Hit& hit : hits) {
        const qint64 rank = ranks[size_t(hit.entry)];
        ordered.emplace_back(byScore ? -qint64(hit.score) * (qint64(1) << 32) + rank : rank, hit.entry);
    }
    std::sort(ordered.begin(), ordered.end());

    Results results;
    results.m_entries = data.entries;
    results.m_positions.reserve(ordered.size());
    for (const auto& [order, entry] : ordered) {
        results.m_positions.push_back(entry);
    }
    return results;
}

QList<AIModel> ModelSearchIndex::search(const QList<AIModel>& models, const ModelQuery& query) {
    return ModelSearchIndex(models).search(query).toList();
}

bool ModelSearchIndex::Results::operator==(const Results& other) const {
    if (m_positions.size() != other.m_positions.size()) {
        return false;
    }
    if (m_entries.isSharedWith(other.m_entries) && m_positions == other.m_positions) {
        return true;
    }
    for (qsizetype i = 0; i < size(); ++i) {
        if (!(at(i) == other.at(i))) {
            return false;
        }
    }
    return true;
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
