#pragma once
// The one-line texts a catalogue model is summarised with in pickers, the command palette and message
// details. Pure functions.
#include "models/AIModel.h"

#include <QString>

namespace parlane {

// Up to two parts joined with " · ": the compact context window when known, then the price part:
// "local · 0 $" for a local model, "prix variable" when a price is negative, "gratuit" for category
// "free", else "input / output $ par M" when both prices are known. Empty with neither part.
QString priceSummary(const AIModel& model);

// The short name, followed by " · OpenRouter" or " · local" for those routes.
QString shortNameWithRoute(const AIModel& model);

// A dollar amount without currency sign in the fr_CA number format: decimal comma, no-break space
// between thousands, no trailing zeros, at most 3 decimals below 0.1 and 2 otherwise.
QString formatPrice(double value);

} // namespace parlane
