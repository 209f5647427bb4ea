#pragma once
// TurnSettings: the settings of a chat's next turn — model, routing, effort, tools and web search, an
// optional preset and a few generation parameters — and their wire form, TurnOptions. A plain value:
// the chat view model holds one and announces it only when it changes.
#include "api/TurnOptions.h"
#include "models/Effort.h"
#include "models/RoutingMode.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

class Preferences;

struct TurnSettings {
    std::optional<QString> modelId;
    // Only manual routing takes `modelId` as the owner's choice.
    RoutingMode routingMode = RoutingMode::manual;
    std::optional<Effort> effort;
    bool toolsEnabled = true;
    // A preset replaces every other setting but web search on the wire.
    std::optional<QString> presetId;
    bool webSearch = false;
    // An explicit choice of tools; none means no explicit choice.
    std::optional<QSet<QString>> toolNames;
    std::optional<double> temperature;
    std::optional<qint64> maxOutputTokens;
    std::optional<bool> reasoningSummary;

    // The tool names of the web search, and of reading a page it found.
    static inline const QString webSearchTool = QStringLiteral("web_search");
    static inline const QString fetchPageTool = QStringLiteral("fetch_page");

    // The defaults of new chats: model, routing, effort, tools, preset and web search from the
    // preferences; the generation parameters none.
    static TurnSettings fromPreferences(const Preferences& preferences);

    // The tools to name in the turn, sorted: the explicit choice (with the web search when it is on and
    // tools are on), the web search alone when only it is on, or its two tools when no choice was made
    // and tools are off; none when nothing needs naming.
    std::optional<QStringList> requestedToolNames() const;
    // The wire form: under a preset only the preset and a web search that is on; otherwise every
    // setting, "toolsEnabled" true when tools or the web search are on, and "webSearch" only when on.
    TurnOptions turnOptions() const;

    bool operator==(const TurnSettings&) const = default;
};

} // namespace parlane
