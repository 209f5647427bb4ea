#pragma once
// The texts of the lens tab worked out from its values: the usage line of a stored lens, the detail
// line of a saved row, a kind's tooltip and spoken label, a model menu entry, and which source
// addresses may be opened. Pure; the tab's views draw what these give.
#include "models/AIModel.h"
#include "models/LensKind.h"
#include "models/StoredLens.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace parlane::LensTexts {

// Cost ("local · 0 $" for a local model, else the cost with "facturé" or "estimé"), duration, tokens
// and date, joined with " · "; empty when none applies.
QString usageLine(const StoredLens& lens, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The model's name, the age against `now` and the cost, joined with " · ".
QString savedDetail(const StoredLens& lens, const QString& modelName, const QDateTime& now);
QString kindTooltip(const LensKind& kind);
QString kindAccessibleLabel(const LensKind& kind);
// A model as the lens model menu lists it: " · OpenRouter" after a model of exactly that route.
QString modelEntry(const AIModel& model);
// The address to open for a source: only an "http" or "https" address, its scheme written in lower
// case as sent, that parses strictly; nothing otherwise.
std::optional<QUrl> openableSource(const QString& url);
// "« kind » sera retirée du serveur. Cette action est définitive."
QString deleteMessage(const QString& kindLabel);

} // namespace parlane::LensTexts
