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
    return client.send(*request, context, [done = std::move(done)](Result<HTTPExchange, APIError> sent) {
        if (!sent) {
            done(sent.error());
            return;
        }
        done({});
    });
}

} // namespace parlane::EndpointCall
