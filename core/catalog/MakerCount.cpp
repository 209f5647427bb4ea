/*
 * Tallies models per maker in one pass, then sorts the records. Both public functions go through
 * one template, so plain lists and search results follow the same rules.
 */
#include "catalog/MakerCount.h"

#include "catalog/CodePointOrder.h"

#include <QHash>

#include <algorithm>

namespace parlane {
namespace {

template <typename Models> QList<MakerCount> countMakers(const Models& models) {
    QList<MakerCount> counts;
    // Holds positions rather than pointers, because appending may move the records. They are valid
    // only until the sort.
    QHash<QString, qsizetype> positionBySlug;
    for (const AIModel& model : models) {
        const auto found = positionBySlug.constFind(model.creator);
        if (found == positionBySlug.constEnd()) {
            positionBySlug.insert(model.creator, counts.size());
            counts.append({model.creator, model.creatorName, model.logo, 1});
            continue;
        }
        MakerCount& record = counts[*found];
        record.count += 1;
        if (!record.logo) {
            record.logo = model.logo;
        }
    }
    // Stability matters here: makers tied on count and name stay in the order they were first met.
    std::stable_sort(counts.begin(), counts.end(), [](const MakerCount& left, const MakerCount& right) {
        if (left.count != right.count) {
            return left.count > right.count;
        }
        return beforeByCodePoints(left.name, right.name);
    });
    return counts;
}

} // namespace

QList<MakerCount> makerCounts(const QList<AIModel>& models) {
    return countMakers(models);
}

QList<MakerCount> makerCountsOf(const ModelSearchIndex::Results& models) {
    return countMakers(models);
}

} // namespace parlane
