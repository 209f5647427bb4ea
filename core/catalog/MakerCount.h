#pragma once
// MakerCount: how many models of a list one maker has, for the catalogue screen's maker facets.
#include "catalog/ModelSearchIndex.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct MakerCount {
    QString slug;                // the models' creator
    QString name;                // creatorName of the maker's first model
    std::optional<QString> logo; // the first logo any of its models carries
    int count = 0;

    bool operator==(const MakerCount&) const = default;
};

// One record per maker of `models`, most models first; equal counts by name in plain code point
// order (not localized: "Zeta" before "alpha"); makers whose counts and names tie keep the order in
// which the list first shows them.
QList<MakerCount> makerCounts(const QList<AIModel>& models);
// The same over a search's results, in their order, without copying a model.
QList<MakerCount> makerCountsOf(const ModelSearchIndex::Results& models);

} // namespace parlane
