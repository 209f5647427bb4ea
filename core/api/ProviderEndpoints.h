#pragma once
// The providers the server reaches models through, and their API keys. A key is sent once and
// never comes back.
#include "api/APIClient.h"
#include "models/ProviderKeyRemoval.h"
#include "models/ProviderTestResult.h"
#include "models/ProvidersOverview.h"

namespace parlane::ProviderEndpoints {

// GET /api/providers, the whole body.
Call providers(APIClient& client, QObject* context, APIClient::Done<ProvidersOverview> done);
// PUT /api/providers/<id>/key {"key"}; 125 s. A 422 refusal without a message of its own reads
// "Le fournisseur a refusé cette clé." with the code "key_refused" unless the server gave one.
Call setProviderKey(APIClient& client, const QString& id, const QString& key, QObject* context,
                    APIClient::Done<void> done);
// DELETE /api/providers/<id>/key.
Call removeProviderKey(APIClient& client, const QString& id, QObject* context,
                       APIClient::Done<ProviderKeyRemoval> done);
// POST /api/providers/<id>/test; 60 s.
Call testProvider(APIClient& client, const QString& id, QObject* context,
                  APIClient::Done<ProviderTestResult> done);

} // namespace parlane::ProviderEndpoints
