#pragma once
// Acting on all the owner's data at once: its summary, its full export and its deletion.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "models/OwnerSummary.h"

namespace parlane::OwnerEndpoints {

// The phrase the server asks for before deleting everything; the data pane makes the owner type it.
inline const QString deletionPhrase = QStringLiteral("SUPPRIMER TOUT");

// GET /api/owner?summary=1 → {"summary": …}.
Call ownerSummary(APIClient& client, QObject* context, APIClient::Done<OwnerSummary> done);
// GET /api/owner as a download spooled to a temporary file (no repeat after a re-authentication).
Call exportOwnerData(APIClient& client, QObject* context, APIClient::Done<DownloadedFile> done);
// DELETE /api/owner {"confirm": "SUPPRIMER TOUT", "usage": alsoUsage}.
Call deleteOwnerData(APIClient& client, bool alsoUsage, QObject* context, APIClient::Done<void> done);

} // namespace parlane::OwnerEndpoints
