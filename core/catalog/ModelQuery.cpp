/*
 * Implements the query value's filter count, reset, model test and token split. matches() works on
 * the facet fields alone; the typed text goes through tokens() and plays no part in it.
 */
#include "catalog/ModelQuery.h"

#include "catalog/SearchFolding.h"

namespace parlane {

bool ModelQuery::hasFilters() const {
    return activeFilterCount() > 0;
}

int ModelQuery::activeFilterCount() const {
    // Set members count one by one: two makers, a price cap and freeOnly make 4.
    const qsizetype members = makers.size() + routes.size() + capabilities.size() + categories.size();
    return int(members) + int(maxInputPrice.has_value()) + int(minContext.has_value()) + int(freeOnly) +
           int(openWeightOnly) + int(favoritesOnly);
}

void ModelQuery::clearFilters() {
    // Starting from a default query resets every field not copied back, so a new field that should
    // survive must be copied here.
    ModelQuery cleared;
    cleared.text = text;
    cleared.includeNonChat = includeNonChat;
    cleared.sort = sort;
    *this = cleared;
}

bool ModelQuery::matches(const AIModel& model) const {
    if (!includeNonChat && (!model.isChatUsable() || model.hidden)) {
        return false;
    }
    // Makers and routes accept any one of the chosen values, while capabilities and categories
    // below must all be present.
    if (!makers.isEmpty() && !makers.contains(model.creator)) {
        return false;
    }
    if (!routes.isEmpty() && !routes.contains(model.route)) {
        return false;
    }
    for (const QString& capability : capabilities) {
        if (!model.supports(capability)) {
            return false;
        }
    }
    for (const QString& category : categories) {
        if (!model.hasCategory(category)) {
            return false;
        }
    }
    if (maxInputPrice) {
        const std::optional<double> price = model.inputPrice();
        if (!price || *price > *maxInputPrice) {
            return false;
        }
    }
    if (minContext && (!model.contextWindow || *model.contextWindow < *minContext)) {
        return false;
    }
    if (freeOnly && !model.isFree()) {
        return false;
    }
    if (openWeightOnly && !model.isOpenWeight()) {
        return false;
    }
    return !favoritesOnly || model.favorite;
}

QStringList ModelQuery::tokens() const {
    QStringList pieces;
    const QString folded = foldForSearch(text);
    qsizetype start = 0;
    // Runs one step past the end so the last token is closed too. For "ab  cd", the second space
    // finds i equal to start and adds nothing, giving "ab" and "cd".
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        if (i == folded.size() || folded.at(i) == u' ' || folded.at(i) == u'\t') {
            if (i > start) {
                pieces.append(folded.mid(start, i - start));
            }
            start = i + 1;
        }
    }
    return pieces;
}

} // namespace parlane
