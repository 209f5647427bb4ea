/*
 * Reduces a model to the values the catalogue orders compare, then compares two such keys.
 * Building a key does the collation work and turns dates into number pairs, so the comparisons
 * read only stored values. primaryOrder settles a sort's own criterion and reports a tie as 0;
 * catalogBefore is the fixed order for such ties and ends in nameBefore, whose last resort is the
 * id.
 */
#include "catalog/ModelSortKey.h"

#include "catalog/CatalogCollation.h"
#include "catalog/CatalogOrder.h"

namespace parlane {
namespace {

ModelSortKey::Moment momentOfSeconds(qint64 seconds) {
    return {seconds, 0};
}

std::optional<ModelSortKey::Moment> momentOf(const std::optional<QDateTime>& date) {
    // An invalid date counts as absent, so it sorts after every real date instead of taking part
    // as a number.
    if (!date || !date->isValid()) {
        return std::nullopt;
    }
    const qint64 milliseconds = date->toMSecsSinceEpoch();
    // Floor division, so that dates before 1970 keep their order.
    qint64 seconds = milliseconds / 1000;
    qint64 remainder = milliseconds % 1000;
    // Division truncates toward zero: -1500 ms gives -1 and -500, adjusted here to -2 and 500,
    // which keeps the milliseconds within 0–999.
    if (remainder < 0) {
        seconds -= 1;
        remainder += 1000;
    }
    return ModelSortKey::Moment{seconds, int(remainder)};
}

// Present values first; two present values by `firstWins`; absent against absent ties.
template <typename T, typename Before>
int presentFirst(const std::optional<T>& left, const std::optional<T>& right, Before firstWins) {
    if (left && right) {
        // Asking in both directions tells a tie from a loss. With prices 2, none and 5, ascending
        // lists 2, 5, none and descending 5, 2, none.
        if (firstWins(*left, *right)) {
            return -1;
        }
        return firstWins(*right, *left) ? 1 : 0;
    }
    if (left.has_value() != right.has_value()) {
        return left ? -1 : 1;
    }
    return 0;
}

} // namespace

ModelSortKey ModelSortKey::of(const AIModel& model) {
    std::optional<Moment> published;
    // A catalogue creation time wins even when the last verification is more recent; the two are
    // never combined.
    if (model.catalog && model.catalog->created) {
        published = momentOfSeconds(*model.catalog->created);
    } else {
        published = momentOf(model.lastVerifiedAt);
    }
    return ModelSortKey{
        catalogRank(model),
        CatalogCollation::caseInsensitive().sortKey(model.creatorName),
        CatalogCollation::standard().sortKey(model.displayName),
        model.id,
        model.combinedPrice(),
        model.contextWindow,
        published,
        momentOf(model.lastUsedAt),
    };
}

bool ModelSortKey::nameBefore(const ModelSortKey& other) const {
    const int byName = name.compare(other.name);
    if (byName != 0) {
        return byName < 0;
    }
    return id < other.id;
}

bool ModelSortKey::catalogBefore(const ModelSortKey& other) const {
    if (rank != other.rank) {
        return rank < other.rank;
    }
    const int byMaker = maker.compare(other.maker);
    if (byMaker != 0) {
        return byMaker < 0;
    }
    return nameBefore(other);
}

int ModelSortKey::primaryOrder(ModelSort sort, const ModelSortKey& other, int score, int otherScore,
                               bool hadTokens) const {
    const auto greater = [](const auto& left, const auto& right) { return left > right; };
    const auto less = [](const auto& left, const auto& right) { return left < right; };
    switch (sort) {
    case ModelSort::relevance:
        // Without tokens the scores are ignored and every pair ties.
        if (!hadTokens || score == otherScore) {
            return 0;
        }
        return score > otherScore ? -1 : 1;
    case ModelSort::name:
        return nameBefore(other) ? -1 : (other.nameBefore(*this) ? 1 : 0);
    case ModelSort::priceAscending:
        return presentFirst(price, other.price, less);
    case ModelSort::priceDescending:
        // Unpriced models stay last in both directions.
        return presentFirst(price, other.price, greater);
    case ModelSort::context:
        return presentFirst(contextWindow, other.contextWindow, greater);
    case ModelSort::newest:
        return presentFirst(published, other.published, greater);
    case ModelSort::recentlyUsed:
        return presentFirst(lastUsed, other.lastUsed, greater);
    }
    return 0;
}

} // namespace parlane
