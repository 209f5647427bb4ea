#pragma once
// SyncEndpoints: the one-shot requests of the sync protocol: the change feed, and the server's copy
// of a draft as the outbox needs it (its text and date). The live stream is SyncStream's.
#include "api/APIClient.h"
#include "cache/DraftRecord.h"
#include "cache/SyncFeed.h"

#include <QString>

#include <optional>

namespace parlane::SyncEndpoints {

// GET "/api/sync" with "after" = max(after, 0).
APIRequest feedRequest(qint64 after);
// The changes after `after`. A body that does not read as a feed fails with
// "Réponse inattendue du serveur (/api/sync)." (decoding, no code); other errors pass unchanged.
Call pull(APIClient& client, qint64 after, QObject* context, APIClient::Done<SyncFeed> done);

// The query of an event-stream opening: "after" = max(cursor, 0).
QueryItems eventsQuery(qint64 cursor);

// The server's draft of `scope`: none when "draft" is missing or null. A body that is not JSON fails
// with "Réponse illisible du serveur.".
Call draftRecord(APIClient& client, const QString& scope, QObject* context,
                 APIClient::Done<std::optional<DraftRecord>> done);

} // namespace parlane::SyncEndpoints
