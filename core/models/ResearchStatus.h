#pragma once
// The statuses of a research run: the four phases of a running run ("planning", "searching",
// "reading", "synthesizing") and its end states ("complete", "error", "cancelled", "interrupted").
// Any other text is shown as it stands. The colour that goes with a status is the application's
// (app/library/ResearchStatusColor.h).
#include <QString>

namespace parlane {

// The French label of `status`, compared exactly (case-sensitive): "planification", "recherche",
// "lecture", "synthèse", "terminé", "erreur", "annulé", "interrompu"; any other text unchanged.
QString researchStatusLabel(const QString& status);

} // namespace parlane
