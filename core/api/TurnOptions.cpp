#include "api/TurnOptions.h"

#include "models/KeyedEncoder.h"

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// Clamped to 0…2. An infinite value clamps like any other; not-a-number has no place in the range
// and could not be written as JSON, so it is left out rather than guessed.
std::optional<double> clampedTemperature(const std::optional<double>& temperature) {
    if (!temperature || std::isnan(*temperature)) {
        return std::nullopt;
    }
    return std::clamp(*temperature, 0.0, 2.0);
}

JSONValue::Object settingsOf(const TurnOptions& options) {
    KeyedEncoder settings;
    settings.set(QStringLiteral("effort"), options.effort);
    if (options.maxOutputTokens) {
        settings.set(QStringLiteral("maxOutputTokens"),
                     std::clamp(*options.maxOutputTokens, TurnOptions::minOutputTokens,
                                TurnOptions::maxOutputTokensLimit));
    }
    settings.set(QStringLiteral("temperature"), clampedTemperature(options.temperature));
    settings.set(QStringLiteral("reasoningSummary"), options.reasoningSummary);
    if (options.webSearch.value_or(false)) {
        settings.set(QStringLiteral("webSearch"), true);
    }
    return settings.object();
}

} // namespace

JSONValue::Object TurnOptions::jsonFields() const {
    KeyedEncoder fields;
    fields.set(QStringLiteral("routingMode"), routingMode);
    // Any routing mode but manual lets the server choose: a model id would contradict it.
    if (!routingMode || *routingMode == RoutingMode::manual) {
        fields.set(QStringLiteral("modelId"), modelId);
    }
    fields.set(QStringLiteral("presetId"), presetId);
    if (const JSONValue::Object settings = settingsOf(*this); !settings.isEmpty()) {
        fields.set(QStringLiteral("settings"), JSONValue(settings));
    }
    fields.set(QStringLiteral("toolsEnabled"), toolsEnabled);
    if (toolNames) {
        fields.set(QStringLiteral("toolNames"), QList<QString>(*toolNames));
    }
    return fields.object();
}

} // namespace parlane
