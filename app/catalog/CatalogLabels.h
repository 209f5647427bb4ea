#pragma once
// The French texts, colours and symbols the model catalogue screens show for catalogue values: a
// model's status, a reasoning effort, the price units of a price table, a model's kind and the tests
// of the server's bench. Pure functions over fixed tables; a key that no table holds is shown as it
// stands, never hidden. The number and date formats they go with are in design/LocaleFormat.h.
#include "design/DesignTokens.h"
#include "models/AIModel.h"
#include "models/JSONValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace parlane {

// How a model's status reads: a text, the colour it is drawn in and the symbol beside it.
struct ModelStatusLabel {
    QString text;
    ColorRole color = ColorRole::muted;
    QString symbol;

    bool operator==(const ModelStatusLabel&) const = default;
};

// By the exact status (case-sensitive): "verified", "catalog" (worded by the route: local or not),
// "unavailable", "unsupported", "untested"; any other status as it stands, muted.
ModelStatusLabel modelStatusLabel(const AIModel& model);

// The lower-case French name of a raw effort ("xhigh" → "très élevé"); any other text unchanged.
QString effortLabel(const QString& raw);

// The text of a price in US dollars: "variable" below zero, "0 $" at zero, else the price in the
// fr_CA format followed by " $".
QString priceText(double price);

// The twelve price units the screens know, in display order ("input", "output", "cachedInput"…).
const QStringList& priceUnitOrder();
// The keys of `pricing` to show, in display order: those holding a number (or a numeric text), the
// known units first in priceUnitOrder(), then the others by code point.
QStringList orderedPriceUnits(const JSONValue::Object& pricing);
// The French label of a price unit; any other key as it stands.
QString priceUnitLabel(const QString& key);

// Model kind → French label (13 kinds), and the lookup that falls back to the kind itself.
const QHash<QString, QString>& kindLabels();
QString kindLabel(const QString& kind);

// Bench test key → French label (17 tests), and the lookup that falls back to the key itself.
const QHash<QString, QString>& benchTestLabels();
QString benchTestLabel(const QString& test);

} // namespace parlane
