#pragma once
// Preset: a named set of generation settings kept on the server (a "profil"): routing mode, model,
// effort, temperature, output limit, tools and system prompt. Decoded from the server's answers and
// the offline cache, encoded back for the cache, and turned into the body of the create and update
// calls by requestBody().
#include "models/Effort.h"
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/RoutingMode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct Preset {
    QString id;
    QString name = QStringLiteral("Profil");
    std::optional<QString> description;
    std::optional<QString> icon;
    bool builtin = false;
    RoutingMode routingMode = RoutingMode::manual;
    std::optional<QString> modelId;
    std::optional<Effort> effort;
    std::optional<double> temperature;
    std::optional<qint64> maxOutputTokens;
    bool toolsEnabled = true;
    std::optional<QStringList> toolNames;
    std::optional<QString> systemPrompt;
    qint64 sortOrder = 100;

    // Values of the server this client could not interpret (an effort or routing mode of a newer
    // server, a tool list with one bad element…), by their wire key ("routing_mode"), exactly as
    // received. While its field still holds the default the decoder fell back to, such a value is
    // written back unchanged by encode() and requestBody(), so saving a preset never overwrites
    // the server's real value with a default. An editor that lets the owner set such a field to
    // its default value on purpose removes the field's entry. Empty for a preset built here.
    JSONValue::Object unreadValues;

    // Fails only when the value is not an object or its "id" is missing or not a string; every
    // other key is lenient and falls back to the default above.
    static Result<Preset> decode(const JSONValue& value);
    // The snake_case form the server sends, for the cache; absent fields leave their key out.
    JSONValue encode() const;
    // The body of POST /api/presets and PATCH /api/presets/<id>: exactly eleven camelCase keys
    // (name, description, icon, routingMode, modelId, effort, temperature, maxOutputTokens,
    // toolsEnabled, toolNames, systemPrompt), an absent value sent as null.
    JSONValue requestBody() const;

    bool operator==(const Preset&) const = default;
};

} // namespace parlane
