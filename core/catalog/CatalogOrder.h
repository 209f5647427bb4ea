#pragma once
// The catalogue's fixed order, the tie-break of every sort: favourites first; within each half
// verified models, then local ones, then the rest; then maker name (letter case ignored), display
// name (natural order) and id. A strict weak order: only models with identical ids can tie.
#include "models/AIModel.h"

namespace parlane {

// 0 favourite verified, 1 favourite local, 2 favourite other, 4 verified, 5 local, 6 other. A
// verified local model counts as verified.
int catalogRank(const AIModel& model);

// Whether `left` comes before `right` in catalogue order. Collates the names on each call: to order
// many models, sort their ModelSortKeys instead.
bool catalogOrder(const AIModel& left, const AIModel& right);

} // namespace parlane
