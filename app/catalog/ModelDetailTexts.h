#pragma once
// The texts of a model's detail page sections, as pure functions: price texts of units, tiers and
// catalogue unit prices, the capabilities shown, the accepted parameters, the measured and bench
// figures, the cells of the live endpoints, the twins' prices, test results and the sections' source
// lines. The widgets that show them are ModelDetailSections and ModelDetailLiveSections.
#include "design/DesignTokens.h"
#include "design/Fact.h"
#include "models/AIModel.h"
#include "models/JSONValue.h"
#include "models/ModelDetail.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace parlane {

// A labelled figure of a figure grid.
struct FigureEntry {
    QString label;
    QString value;
    bool operator==(const FigureEntry&) const = default;
};

// A double rounded to the nearest whole number, halves away from zero; absent when it is not finite
// or the rounded value lies outside the signed 64-bit range (converting it would be undefined).
std::optional<qint64> wholeNumber(std::optional<double> value);

// "variable" below zero; else the amount ("0 $" or the price and " $"), a space and the unit: "/ min"
// for "perMinute", "/ M car." for "perMillionCharacters", "/ M" for any other key.
QString unitPriceText(double amount, const QString& key);
// One price tier: its minimum prompt, input and output parts, then its other numeric members by key;
// empty for a tier that is not an object.
QString tierLine(const JSONValue& tier);
// A catalogue unit price: "variable", "0 $", the price from 0.01 up, else three significant digits.
QString catalogUnitPriceText(double amount);

// What the published-prices section is made of.
struct PriceInputs {
    JSONValue::Object table;
    QStringList unitKeys;
    QList<JSONValue> tiers;
    QList<std::pair<QString, double>> catalogPrices; // by key, ascending
    std::optional<QString> unitName;                 // the "unit" entry when it is a text
    std::optional<QString> notes;                    // AIModel::pricingNotes
    // Shown with a unit, a tier, a catalogue price or a notes text (even empty).
    bool shown() const {
        return !unitKeys.isEmpty() || !tiers.isEmpty() || !catalogPrices.isEmpty() || notes;
    }
};
PriceInputs priceInputs(const AIModel& model);

// The capability ids the page shows: the facet capabilities in their order, then "audioOutput" and
// "streaming", each only when the model supports it.
QStringList supportedCapabilities(const AIModel& model);

// "très élevé → élevé".
QString effortAliasText(const QString& from, const QString& to);
// The accepted-parameter rows; the notes' texts by key.
QList<Fact> parameterRows(const ModelDetail::Params& params);
QStringList parameterNotes(const ModelDetail::Params& params);
// Whether the "Paramètres acceptés" section shows at all.
bool showsParameters(const ModelDetail::Params& params);

// The measured figures (none when no request was recorded) and the local bench figures.
QList<FigureEntry> measuredFigures(const ModelDetail::Measured& measured,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());
QList<FigureEntry> localBenchFigures(const AIModel::Benchmark& benchmark);
// The bench's test keys: the eleven known tests it holds in their order, then the others ascending.
QStringList orderedTestKeys(const QMap<QString, QString>& perTest);

// How a test result reads: symbol, colour and word.
struct TestResultLook {
    QString symbol;
    ColorRole color = ColorRole::muted;
    QString word;
    bool operator==(const TestResultLook&) const = default;
};
TestResultLook testResultLook(const std::optional<QString>& result);

// The quantization worth showing: present, not empty and not "unknown".
std::optional<QString> endpointQuantization(const ModelDetail::Endpoint& endpoint);
// The tag line under the provider: the tag, then " · " and the quantization; absent without a tag.
std::optional<QString> endpointTagLine(const ModelDetail::Endpoint& endpoint);
// The five figure cells after the provider: context, output, input and output price, uptime.
QStringList endpointFigureCells(const ModelDetail::Endpoint& endpoint);

// "3 $ / 15 $ par M" when both prices are given.
std::optional<QString> twinPriceText(const ModelDetail::Twin& twin);

// The sections' source lines.
std::optional<QString> descriptionSource(const AIModel& model);
QString factsSource(const AIModel& model);
QString pricesSource(const AIModel& model);
QString localBenchSource(const AIModel& model, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace parlane
