/*
 * Builds the sync requests and passes their outcome to the caller's callback. The feed is decoded
 * by the API client, whereas the draft arrives as plain JSON and is converted here, because its
 * absence is a valid answer.
 */
#include "cache/SyncEndpoints.h"

#include "api/DraftEndpoints.h"

#include <algorithm>

namespace parlane::SyncEndpoints {

APIRequest feedRequest(qint64 after) {
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/sync")};
    // A cursor of -1 is sent as 0, and 42 stays 42.
    request.query.insert(QStringLiteral("after"), QString::number(std::max<qint64>(after, 0)));
    return request;
}

Call pull(APIClient& client, qint64 after, QObject* context, APIClient::Done<SyncFeed> done) {
    // decodeAnswer's failure is exactly the feed's: "Réponse inattendue du serveur (/api/sync).".
    return client.request<SyncFeed>(feedRequest(after), std::nullopt, context, std::move(done));
}

QueryItems eventsQuery(qint64 cursor) {
    QueryItems query;
    query.insert(QStringLiteral("after"), QString::number(std::max<qint64>(cursor, 0)));
    return query;
}

Call draftRecord(APIClient& client, const QString& scope, QObject* context,
                 APIClient::Done<std::optional<DraftRecord>> done) {
    // The callback moves into the lambda, which keeps it alive until the answer arrives.
    return client.requestJSON(DraftEndpoints::draftRequest(scope), context,
                              [done = std::move(done)](Result<JSONValue, APIError> json) {
                                  if (!json) {
                                      done(json.error());
                                      // Without this return, the callback would run twice and the
                                      // missing JSON would be dereferenced.
                                      return;
                                  }
                                  // An answer without a draft is a success holding an empty
                                  // optional, distinct from the error above.
                                  done(DraftRecord::fromAnswer(*json));
                              });
}

} // namespace parlane::SyncEndpoints
