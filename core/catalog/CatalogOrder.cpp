/*
 * Ranks models by their flags first and collates names only when two ranks are equal.
 */
#include "catalog/CatalogOrder.h"

#include "catalog/ModelSortKey.h"

namespace parlane {

int catalogRank(const AIModel& model) {
    // The step of 4 exceeds the largest route rank, 2, so any favourite precedes any other model.
    const int flagRank = model.favorite ? 0 : 4;
    const int routeRank = model.isVerified() ? 0 : (model.isLocal() ? 1 : 2);
    return flagRank + routeRank;
}

bool catalogOrder(const AIModel& left, const AIModel& right) {
    const int leftRank = catalogRank(left);
    const int rightRank = catalogRank(right);
    if (leftRank != rightRank) {
        return leftRank < rightRank;
    }
    return ModelSortKey::of(left).catalogBefore(ModelSortKey::of(right));
}

} // namespace parlane
