#pragma once
// ModelSortKey: what the catalogue orders compare of one model, computed once (collation keys,
// combined price, dates as numbers) so that sorting thousands of results costs no text collation.
// The public comparators (catalogOrder, areInIncreasingOrder) and the search index both order through
// these keys, so the index's precomputed ranks agree with them by construction.
#include "catalog/ModelSort.h"
#include "models/AIModel.h"

#include <QCollatorSortKey>
#include <QString>

#include <optional>
#include <utility>

namespace parlane {

struct ModelSortKey {
    // A moment as whole seconds since 1970 plus milliseconds (0–999): a catalogue's creation time
    // (seconds, possibly huge) and a server date (milliseconds) then compare without overflow.
    using Moment = std::pair<qint64, int>;

    int rank = 0;           // catalogRank of the model
    QCollatorSortKey maker; // creatorName, letter case ignored
    QCollatorSortKey name;  // displayName, natural order
    QString id;
    std::optional<double> price; // input + output, only when both are known
    std::optional<qint64> contextWindow;
    std::optional<Moment> published; // the catalogue's creation time, else the last verification
    std::optional<Moment> lastUsed;

    static ModelSortKey of(const AIModel& model);

    // The fixed tie-break order: rank, then maker name, then name and id as in nameBefore.
    bool catalogBefore(const ModelSortKey& other) const;
    // Display name in natural order, then id in plain order; equal ids are never before each other.
    bool nameBefore(const ModelSortKey& other) const;
    // The first criterion of `sort` for every case but `name`: negative when this model comes first,
    // positive when the other does, 0 for a tie that catalogue order settles.
    int primaryOrder(ModelSort sort, const ModelSortKey& other, int score, int otherScore,
                     bool hadTokens) const;
};

} // namespace parlane
