#pragma once
// Artifacts produced by a turn: reading one and renaming or saving it.
#include "api/APIClient.h"
#include "models/Artifact.h"

#include <optional>

namespace parlane::ArtifactEndpoints {

// GET /api/artifacts/<id> → {"artifact": …}.
Call artifact(APIClient& client, const QString& id, QObject* context, APIClient::Done<Artifact> done);
// PATCH /api/artifacts/<id> {"saved", "title": each only when given}.
Call updateArtifact(APIClient& client, const QString& id, std::optional<bool> saved,
                    const std::optional<QString>& title, QObject* context, APIClient::Done<void> done);

} // namespace parlane::ArtifactEndpoints
