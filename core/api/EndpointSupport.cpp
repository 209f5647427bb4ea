/*
 * Puts encoded ids into paths and wraps APIClient calls for endpoints that ignore the answer or
 * want JSON. The Result from idPath() is meant to go straight into requestJSONWithId(), which
 * checks it before touching the client.
 */
#include "api/EndpointSupport.h"

#include "api/PathSegment.h"

namespace parlane::EndpointSupport {

Result<QString, APIError> idPath(const QString& prefix, const QString& id, const QString& suffix) {
    Result<QString, APIError> segment = PathSegment::encode(id);
    if (!segment) {
        return segment.error();
    }
    return prefix + *segment + suffix;
}

Call sendIgnoringAnswer(APIClient& client, const APIRequest& request, QObject* context,
                        APIClient::Done<void> done) {
    return client.send(request, context, [done = std::move(done)](Result<HTTPExchange, APIError> sent) {
        if (!sent) {
            done(sent.error());
            return;
        }
        done(Result<void, APIError>());
    });
}

Call requestJSONWithId(APIClient& client, APIRequest request, const Result<QString, APIError>& path,
                       QObject* context, APIClient::Done<JSONValue> done) {
    if (!path) {
        // Nothing is sent; refused() still returns a Call and passes the id's error to `done`.
        return refused<JSONValue>(context, std::move(done), path.error());
    }
    request.path = *path;
    // By now the path holds the encoded id, while query and body stay as the caller set them.
    return client.requestJSON(request, context, std::move(done));
}

} // namespace parlane::EndpointSupport
