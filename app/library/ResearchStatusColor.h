#pragma once
// The colour role of a research run's status, shared by the run list's rows and the run view:
// the running phases in the accent, "complete" ok, "error" danger, "cancelled" the secondary text,
// "interrupted" warn, any other status the accent. Labels: researchStatusLabel (core/models).
#include "design/DesignTokens.h"

#include <QString>

namespace parlane {

ColorRole researchStatusColor(const QString& status);

} // namespace parlane
