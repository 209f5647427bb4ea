#pragma once
// ScoredModel: one search result before ordering, a model with the points its text scored (0 when the
// query had no text).
#include "models/AIModel.h"

namespace parlane {

struct ScoredModel {
    AIModel model;
    int score = 0;
};

} // namespace parlane
