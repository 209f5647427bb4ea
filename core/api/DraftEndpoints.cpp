/*
 * Reads and replaces one draft per scope on a single path: the scope travels as a query item on
 * the GET and as a body field on the PUT. Each operation is split in two, a function that only
 * builds the APIRequest and needs no client, and one that sends that request and reports the
 * outcome through `done`.
 */
#include "api/DraftEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"

namespace parlane::DraftEndpoints {

namespace {
const QString draftsPath = QStringLiteral("/api/drafts");
}

APIRequest draftRequest(const QString& scope) {
    APIRequest request{HTTPMethod::Get, draftsPath};
    request.query.insert(QStringLiteral("scope"), scope);
    return request;
}

Call draft(APIClient& client, const QString& scope, QObject* context,
           APIClient::Done<std::optional<ServerDraft>> done) {
    return client.requestJSON(draftRequest(scope), context,
                              [done = std::move(done)](Result<JSONValue, APIError> json) {
                                  // A failed exchange and a body that is not JSON both end here,
                                  // so ServerDraft::fromAnswer only ever sees parsed JSON.
                                  if (!json) {
                                      done(json.error());
                                      return;
                                  }
                                  done(ServerDraft::fromAnswer(*json));
                              });
}

APIRequest saveDraftRequest(const QString& scope, const QString& text, const QStringList& attachmentIds,
                            const QDateTime& updatedAt) {
    APIRequest request{HTTPMethod::Put, draftsPath};
    request.body = KeyedEncoder()
                       .set(QStringLiteral("scope"), scope)
                       .set(QStringLiteral("text"), text)
                       .set(QStringLiteral("attachmentIds"), QList<QString>(attachmentIds))
                       .set(QStringLiteral("updatedAt"), updatedAt)
                       .value();
    return request;
}

Call saveDraft(APIClient& client, const QString& scope, const QString& text, const QStringList& attachmentIds,
               const QDateTime& updatedAt, QObject* context, APIClient::Done<void> done) {
    // The plain APIRequest converts to a successful Result, so the branch of withoutAnswer that
    // refuses before sending is not taken for drafts.
    return EndpointCall::withoutAnswer(client, saveDraftRequest(scope, text, attachmentIds, updatedAt),
                                       context, std::move(done));
}

} // namespace parlane::DraftEndpoints
