#pragma once
// Generation presets ("profils") on the server: list, create, update, delete.
#include "api/APIClient.h"
#include "models/Preset.h"

namespace parlane::PresetEndpoints {

// GET /api/presets → {"presets": [...]} read whole (one bad preset fails the call).
Call presets(APIClient& client, QObject* context, APIClient::Done<QList<Preset>> done);
// POST /api/presets with the preset's requestBody() → {"preset": …}.
Call createPreset(APIClient& client, const Preset& preset, QObject* context, APIClient::Done<Preset> done);
// PATCH /api/presets/<id> with the preset's requestBody() → {"preset": …}.
Call updatePreset(APIClient& client, const Preset& preset, QObject* context, APIClient::Done<Preset> done);
// DELETE /api/presets/<id>.
Call deletePreset(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);

} // namespace parlane::PresetEndpoints
