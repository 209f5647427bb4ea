#pragma once
// The facts a model's detail page lists under "Faits": maker, route, kind, limits and dates, then
// either the efforts its capabilities name or, when the model comes with catalogue facts, those facts
// (identifiers, modalities, publication, licence, reasoning settings, rankings). Pure functions.
#include "design/Fact.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace parlane {

// The French word of a modality id ("text" → "texte", "video" → "vidéo"); any other id unchanged.
QString modalityLabel(const QString& modality);
// The modalities in French, joined with ", ".
QString modalityList(const QStringList& modalities);

// The fact rows of `model`, in display order, each present only when its value is. Dates are written
// in `zone`.
QList<Fact> modelFactRows(const AIModel& model, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace parlane
