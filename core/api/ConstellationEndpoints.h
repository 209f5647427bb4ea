#pragma once
// ConstellationEndpoints: the graph of the owner's most recent conversations, of all projects or of
// one. The answer is the whole body, decoded leniently as a Constellation; a body that is not a JSON
// object fails with "Réponse inattendue du serveur (/api/constellation).".
#include "api/APIClient.h"
#include "models/Constellation.h"

#include <QString>

#include <optional>

namespace parlane::ConstellationEndpoints {

// The server accepts 10 to 300 conversations; a limit outside is brought to the nearer bound.
inline constexpr qint64 minimumLimit = 10;
inline constexpr qint64 maximumLimit = 300;

// GET "/api/constellation" with "limit" (clamped) and "project" only when a project is given.
APIRequest constellationRequest(qint64 limit, const std::optional<QString>& projectId);
Call constellation(APIClient& client, qint64 limit, const std::optional<QString>& projectId, QObject* context,
                   APIClient::Done<Constellation> done);

} // namespace parlane::ConstellationEndpoints
