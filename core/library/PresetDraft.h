#pragma once
// PresetDraft: the editable copy of a preset ("profil") in the preset editor, and the editor's rules:
// the checked tools that count (those the server lists), the limits checked in a fixed order, whether
// the draft may be saved, and its conversion into the preset to send.
//
// Controls write the draft's fields; hidden controls keep their values (a temperature, a token limit,
// checked tools, a model for another routing mode), and the conversion decides what is sent. The
// conversion starts from a copy of the original preset, so an edit keeps its id, icon, built-in flag
// and order, and values this client could not read travel back unchanged. Pure value.
#include "models/Preset.h"
#include "models/ToolInfo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace parlane {

struct PresetDraft {
    static constexpr qsizetype nameLimit = 40;
    static constexpr qsizetype descriptionLimit = 200;
    static constexpr qsizetype systemPromptLimit = 8000;
    static constexpr qint64 minimumTokens = 256;
    static constexpr qint64 maximumTokens = 128000;
    static constexpr qsizetype toolLimit = 20;
    static constexpr double defaultTemperature = 0.7;
    static constexpr qint64 defaultTokens = 4096;

    QUuid id = QUuid::createUuid();
    std::optional<Preset> original;
    QString name;
    QString description;
    RoutingMode routingMode = RoutingMode::auto_;
    std::optional<QString> modelId;
    std::optional<Effort> effort;
    bool useTemperature = false;
    double temperature = defaultTemperature;
    bool useMaxTokens = false;
    qint64 maxTokens = defaultTokens;
    bool toolsEnabled = true;
    bool restrictTools = false;
    QSet<QString> toolNames;
    QString systemPrompt;

    static PresetDraft makeNew();
    static PresetDraft fromPreset(const Preset& preset);

    bool isNew() const { return !original.has_value(); }
    // The checked names among `serverTools`, in the server's order.
    QStringList selectedToolNames(const QList<ToolInfo>& serverTools) const;
    // The message of the first broken rule: name, description, system prompt, output tokens, tools.
    std::optional<QString> validationError(const QList<ToolInfo>& serverTools) const;
    // A name that is not blank and no broken rule.
    bool canSave(const QList<ToolInfo>& serverTools) const;
    // The preset to create or update.
    Preset toPreset(const QList<ToolInfo>& serverTools) const;

    // A temperature as saved: two decimals (halves away from zero), then kept within 0 to 2.
    static double savedTemperature(double temperature);

    bool operator==(const PresetDraft&) const = default;
};

} // namespace parlane
