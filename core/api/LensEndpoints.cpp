/*
 * Builds the lens requests apart from sending them, so that the query and body can be examined
 * without a client. Listing and deleting return a Call that ends through done, whereas a run
 * returns an event stream for the caller to follow. All of them use the same path and differ by
 * method, query and body.
 */
#include "api/LensEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"

namespace parlane::LensEndpoints {

namespace {
const QString lensPath = QStringLiteral("/api/lens");
constexpr int runTimeoutSeconds = 120;
} // namespace

APIRequest lensesRequest(const QString& messageId) {
    APIRequest request{HTTPMethod::Get, lensPath};
    request.query.insert(QStringLiteral("messageId"), messageId);
    return request;
}

Call lenses(APIClient& client, const QString& messageId, QObject* context, APIClient::Done<LensList> done) {
    // No member name is given, so the list is decoded from the whole answer and not from one
    // member of it.
    return client.request<LensList>(lensesRequest(messageId), std::nullopt, context, std::move(done));
}

APIRequest deleteLensRequest(const QString& lensId) {
    APIRequest request{HTTPMethod::Delete, lensPath};
    // The id travels as a query item, so unlike an id placed in a path it needs no check that
    // could fail before sending.
    request.query.insert(QStringLiteral("id"), lensId);
    return request;
}

Call deleteLens(APIClient& client, const QString& lensId, QObject* context, APIClient::Done<void> done) {
    return EndpointCall::withoutAnswer(client, deleteLensRequest(lensId), context, std::move(done));
}

QByteArray runLensBody(const QString& messageId, const QString& kindId,
                       const std::optional<QString>& modelId) {
    const JSONValue body = KeyedEncoder()
                               .set(QStringLiteral("messageId"), messageId)
                               .set(QStringLiteral("lens"), kindId)
                               .set(QStringLiteral("modelId"), modelId)
                               .value();
    // Only strings: the text always encodes.
    return body.encodedData().valueOr(QByteArrayLiteral("{}"));
}

// The raw pointer is not a guarded handle like Call, so a caller that keeps it must allow for the
// stream being deleted.
EventStream* runLens(APIClient& client, const QString& messageId, const QString& kindId,
                     const std::optional<QString>& modelId, QObject* context) {
    return client.openStream(HTTPMethod::Post, lensPath, {}, runLensBody(messageId, kindId, modelId),
                             runTimeoutSeconds, context);
}

} // namespace parlane::LensEndpoints
