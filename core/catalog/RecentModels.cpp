/*
 * Filters models down to the visible, chat-usable ones with a last use, sorts them and cuts the
 * list to the limit.
 */
#include "catalog/RecentModels.h"

#include <algorithm>

namespace parlane {

QList<AIModel> recentModels(qsizetype limit, const QList<AIModel>& models) {
    if (limit <= 0) {
        return {};
    }
    QList<AIModel> kept;
    for (const AIModel& model : models) {
        if (model.lastUsedAt && model.isChatUsable() && !model.hidden) {
            kept.append(model);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const AIModel& left, const AIModel& right) {
        // The filter above guarantees both dates are present.
        return *left.lastUsedAt > *right.lastUsedAt;
    });
    if (kept.size() > limit) {
        kept.resize(limit);
    }
    return kept;
}

} // namespace parlane
