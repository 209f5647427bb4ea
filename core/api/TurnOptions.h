#pragma once
// TurnOptions: the settings of one chat turn as the turn's body carries them: the model or routing
// mode, the preset, and the generation parameters. The chat view model merges jsonFields() into the
// top level of the body it posts, beside the turn's own keys (which never overlap these).
#include "models/Effort.h"
#include "models/JSONValue.h"
#include "models/RoutingMode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct TurnOptions {
    std::optional<QString> modelId;
    std::optional<RoutingMode> routingMode;
    std::optional<QString> presetId;
    std::optional<Effort> effort;
    std::optional<qint64> maxOutputTokens;
    std::optional<double> temperature;
    std::optional<bool> reasoningSummary;
    std::optional<bool> toolsEnabled;
    std::optional<QStringList> toolNames;
    std::optional<bool> webSearch;

    // Output limits the server accepts.
    static constexpr qint64 minOutputTokens = 256;
    static constexpr qint64 maxOutputTokensLimit = 128000;

    // Top level: "routingMode", "modelId" (only without a routing mode or in manual routing),
    // "presetId", "settings" (only when not empty: "effort", "maxOutputTokens" clamped to
    // 256…128000, "temperature" clamped to 0…2, "reasoningSummary", "webSearch" only when true),
    // "toolsEnabled", "toolNames". Absent fields write nothing. Never fails.
    JSONValue::Object jsonFields() const;

    bool operator==(const TurnOptions&) const = default;
};

} // namespace parlane
