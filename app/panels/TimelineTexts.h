#pragma once
// The texts of the "Chronologie" tab: what each kind of event is called and drawn with, the French
// labels of statuses, an answer's metrics line, the row's badge, time, tooltips and spoken label, the
// replay bar's position and speed texts, and where the day headers fall. Pure, main thread only (the
// spoken label reads the catalogue store; times are in the desktop's time zone).
#include "models/TimelineEvent.h"
#include "streaming/ReplayCursor.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {
class CatalogStore;
}

namespace parlane::TimelineTexts {

// "Question", "Réponse", "Changement de modèle", the tool's name (else "Outil"), "Fichier", "Image",
// "Artefact", "Branche"; the raw type for an unknown one.
QString kindLabel(const TimelineEvent& event);
QString kindSymbol(const TimelineEvent& event);
// The French label of a raw answer or tool status; an unknown status unchanged.
QString statusLabel(const QString& status);
// Tokens, cost, latency, first token, route and sources of an answer, joined with " · ".
QString metricsLine(const TimelineEvent& event);

// "2/3" when the event is one of at least two variants, else none.
std::optional<QString> variantBadge(const TimelineEvent& event);
// "Variante 2 sur 3", with " (non affichée)" for an inactive event.
QString variantToolTip(const TimelineEvent& event);
// The time of day of the event, "—" without one.
QString timeText(const TimelineEvent& event);
// What hovering a row says: "Afficher dans la conversation" when its message is in the transcript,
// "Variante non affichée dans le fil" for an inactive event, else the kind's title.
QString rowToolTip(const TimelineEvent& event, bool reachable);
// The row read aloud: title, time, the model's spoken name, the preview (else the title), and
// "variante non affichée" for an inactive event, joined with ", ".
QString spokenLabel(const TimelineEvent& event, const CatalogStore& catalog);

// "12 événements" before the replay starts, else "3 / 12".
QString positionText(const ReplayCursor& cursor);
// "Événement 3 sur 12" once started, else the position text.
QString positionAccessibleLabel(const ReplayCursor& cursor);
// "Vitesse du replay : 2×".
QString speedAccessibleLabel(ReplayCursor::Speed speed);
// The scrubber's value: the progress in whole percent, "50 %".
QString progressValueText(double progress);

// For each event, whether a day header stands before it: it has a time, and no earlier event has one
// or the nearest earlier one with a time lies on another local calendar day. Events without a time
// neither open nor break a day.
QList<bool> dayOpenings(const QList<TimelineEvent>& events);

} // namespace parlane::TimelineTexts
