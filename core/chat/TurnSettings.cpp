/*
 * Turns stored preferences into a chat's settings, and those settings into the options a turn is
 * sent with. turnOptions takes one of two paths: a preset returns early, otherwise the settings
 * are copied and requestedToolNames decides which tools to name. An absent list of names is not
 * the same as an empty one.
 */
#include "chat/TurnSettings.h"

#include "shell/Preferences.h"

#include <algorithm>

namespace parlane {

TurnSettings TurnSettings::fromPreferences(const Preferences& preferences) {
    TurnSettings settings;
    settings.modelId = preferences.modelId();
    settings.routingMode = preferences.routingMode();
    settings.effort = preferences.effort();
    settings.toolsEnabled = preferences.toolsEnabled();
    settings.presetId = preferences.presetId();
    settings.webSearch = preferences.webSearch();
    return settings;
}

std::optional<QStringList> TurnSettings::requestedToolNames() const {
    QStringList names;
    if (toolNames) {
        if (toolsEnabled) {
            names = QStringList(toolNames->cbegin(), toolNames->cend());
            if (webSearch && !toolNames->contains(webSearchTool)) {
                names.append(webSearchTool);
            }
        } else if (webSearch) {
            names = {webSearchTool};
        }
    } else if (!toolsEnabled && webSearch) {
        names = {fetchPageTool, webSearchTool};
    } else {
        return std::nullopt;
    }
    // A QSet has no fixed order, so sorting makes equal choices give equal lists.
    std::sort(names.begin(), names.end());
    return names;
}

TurnOptions TurnSettings::turnOptions() const {
    TurnOptions options;
    const std::optional<bool> searching = webSearch ? std::optional<bool>(true) : std::nullopt;
    if (presetId) {
        options.presetId = presetId;
        options.webSearch = searching;
        return options;
    }
    const bool anyTool = toolsEnabled || webSearch;
    options.modelId = modelId;
    options.routingMode = routingMode;
    options.effort = effort;
    options.maxOutputTokens = maxOutputTokens;
    options.temperature = temperature;
    options.reasoningSummary = reasoningSummary;
    options.toolsEnabled = anyTool;
    // The web search alone also counts as a tool. With tools off, search on and no explicit
    // choice, this names fetch_page and web_search; with both off it stays absent.
    options.toolNames = anyTool ? requestedToolNames() : std::nullopt;
    options.webSearch = searching;
    return options;
}

} // namespace parlane
