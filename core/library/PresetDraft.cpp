#include "library/PresetDraft.h"

#include "library/EditorText.h"
#include "library/FormValidation.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

std::optional<QString> presetDraftUnlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Drops the unread server value of a field the owner has set on purpose, so that the value chosen
// here is the one sent even when it is the field's default.
void forgetUnread(Preset& preset, const QString& wireKey, bool changed) {
    if (changed) {
        preset.unreadValues.remove(wireKey);
    }
}

} // namespace

PresetDraft PresetDraft::makeNew() {
    return {};
}

PresetDraft PresetDraft::fromPreset(const Preset& preset) {
    PresetDraft draft;
    draft.original = preset;
    draft.name = preset.name;
    draft.description = preset.description.value_or(QString());
    draft.routingMode = preset.routingMode;
    draft.modelId = preset.modelId;
    draft.effort = preset.effort;
    draft.useTemperature = preset.temperature.has_value();
    draft.temperature = preset.temperature.value_or(defaultTemperature);
    draft.useMaxTokens = preset.maxOutputTokens.has_value();
    draft.maxTokens = preset.maxOutputTokens.value_or(defaultTokens);
    draft.toolsEnabled = preset.toolsEnabled;
    draft.restrictTools = preset.toolNames.has_value();
    const QStringList names = preset.toolNames.value_or(QStringList());
    draft.toolNames = QSet<QString>(names.cbegin(), names.cend());
    draft.systemPrompt = preset.systemPrompt.value_or(QString());
    return draft;
}

QStringList PresetDraft::selectedToolNames(const QList<ToolInfo>& serverTools) const {
    QStringList selected;
    for (const ToolInfo& tool : serverTools) {
        if (toolNames.contains(tool.name)) {
            selected.append(tool.name);
        }
    }
    return selected;
}

std::optional<QString> PresetDraft::validationError(const QList<ToolInfo>& serverTools) const {
    FormValidation check;
    check.limit(u"Nom : "_s, EditorText::trimmed(name), nameLimit)
        .limit(u"Description : "_s, description, descriptionLimit)
        .limit(u"Prompt système : "_s, systemPrompt, systemPromptLimit)
        .rule(useMaxTokens && (maxTokens < minimumTokens || maxTokens > maximumTokens),
              u"Jetons de sortie : entre 256 et 128 000."_s)
        .rule(toolsEnabled && restrictTools && selectedToolNames(serverTools).size() > toolLimit,
              QString::number(toolLimit) + u" outils au maximum."_s);
    return check.message();
}

bool PresetDraft::canSave(const QList<ToolInfo>& serverTools) const {
    return !EditorText::isBlank(name) && !validationError(serverTools).has_value();
}

double PresetDraft::savedTemperature(double temperature) {
    const double rounded = std::round(temperature * 100) / 100;
    if (!(rounded > 0)) {
        return 0;
    }
    return rounded > 2 ? 2 : rounded;
}

Preset PresetDraft::toPreset(const QList<ToolInfo>& serverTools) const {
    Preset preset;
    if (original) {
        preset = *original;
    } else {
        preset.id = QString();
        preset.routingMode = RoutingMode::manual;
        preset.toolsEnabled = true;
        preset.sortOrder = 100;
    }
    const Preset before = preset;
    preset.name = EditorText::trimmed(name);
    preset.description = presetDraftUnlessEmpty(EditorText::trimmed(description));
    preset.routingMode = routingMode;
    preset.modelId = routingMode == RoutingMode::manual ? modelId : std::nullopt;
    preset.effort = effort;
    preset.temperature = useTemperature ? std::optional<double>(savedTemperature(temperature)) : std::nullopt;
    preset.maxOutputTokens = useMaxTokens ? std::optional<qint64>(maxTokens) : std::nullopt;
    preset.toolsEnabled = toolsEnabled;
    if (!toolsEnabled || !restrictTools) {
        preset.toolNames = std::nullopt;
    } else if (serverTools.isEmpty() && original && original->toolNames) {
        // With no tool list from the server (settings not loaded, a failed fetch, one bad tool
        // emptying the list) nothing can be checked against it: the stored choice stays as it was
        // rather than becoming "no tool at all".
        preset.toolNames = original->toolNames;
    } else {
        preset.toolNames = selectedToolNames(serverTools);
    }
    preset.systemPrompt = presetDraftUnlessEmpty(EditorText::trimmed(systemPrompt));
    // A field the owner changed from what was read is sent as chosen.
    forgetUnread(preset, u"routing_mode"_s, preset.routingMode != before.routingMode);
    forgetUnread(preset, u"effort"_s, preset.effort != before.effort);
    forgetUnread(preset, u"tools_enabled"_s, preset.toolsEnabled != before.toolsEnabled);
    return preset;
}

} // namespace parlane
