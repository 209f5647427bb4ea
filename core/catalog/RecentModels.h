#pragma once
// recentModels: the models the owner used last, for the quick lists of the picker and the composer.
#include "models/AIModel.h"

#include <QList>

namespace parlane {

// Up to `limit` chat-usable, visible models that have a last use, most recent first; models used at
// the same moment keep their list order. A limit of 0 or less gives an empty list.
QList<AIModel> recentModels(qsizetype limit, const QList<AIModel>& models);

} // namespace parlane
