/*
 * Builds paths around an encoded id and sends requests whose answer is ignored or handed over as
 * JSON. A path or request that could not be built arrives as a failed Result and is turned by
 * failed() into a Call that reports the error through `done`, so callers handle local refusals and
 * network failures in one place.
 */
#include "api/EndpointCall.h"

#include "api/PathSegment.h"

namespace parlane::EndpointCall {

Result<QString, APIError> path(const QString& prefix, const QString& id, const QString& suffix) {
    Result<QString, APIError> segment = PathSegment::encode(id);
    if (!segment) {
        return segment.error();
    }
    return prefix + *segment + suffix;
}

Call withoutAnswer(APIClient& client, const Result<APIRequest, APIError>& request, QObject* context,
                   APIClient::Done<void> done) {
    if (!request) {
        return failed<void>(context, std::move(done), request.error());
    }
    return sendIgnoringAnswer(client, *request, context, std::move(done));
}

Call sendIgnoringAnswer(APIClient& client, const APIRequest& request, QObject* context,
                        APIClient::Done<void> done) {
    return client.send(request, context, [done = std::move(done)](Result<HTTPExchange, APIError> sent) {
        if (!sent) {
            done(sent.error());
            return;
        }
        // A default-built Result<void> is the success value; the exchange received is dropped
        // here.
        done(Result<void, APIError>());
    });
}

Call requestJSONWithId(APIClient& client, APIRequest request, const Result<QString, APIError>& path,
                       QObject* context, APIClient::Done<JSONValue> done) {
    if (!path) {
        return failed<JSONValue>(context, std::move(done), path.error());
    }
    // Replaces whatever path the request carried; the request was taken by value, so the caller's
    // own is untouched.
    request.path = *path;
    return client.requestJSON(request, context, std::move(done));
}

} // namespace parlane::EndpointCall
