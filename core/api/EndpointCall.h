#pragma once
// EndpointCall: the few steps every typed endpoint family shares on top of APIClient: a path made
// of encoded identifiers, a call refused before sending, a typed answer and an answer not read.
#include "api/APIClient.h"
#include "api/Pending.h"

#include <QString>

#include <optional>

namespace parlane::EndpointCall {

// `prefix`, then `id` as one encoded path segment, then `suffix`; an id that cannot be a segment
// ("", ".", "..") is refused.
Result<QString, APIError> path(const QString& prefix, const QString& id, const QString& suffix = QString());

// A call that ends with `error` from the event loop, as every other failure does.
template <typename T> Call failed(QObject* context, APIClient::Done<T> done, APIError error) {
    auto* pending = new Pending<T>(context, std::move(done));
    pending->deliver(std::move(error));
    return Call(pending);
}

// The answer decoded as T (from `answerKey` when given); a refused request fails at once.
template <typename T>
Call typed(APIClient& client, const Result<APIRequest, APIError>& request,
           const std::optional<QString>& answerKey, QObject* context, APIClient::Done<T> done) {
    if (!request) {
        return failed<T>(context, std::move(done), request.error());
    }
    return client.request<T>(*request, answerKey, context, std::move(done));
}

// Any 2xx answer is success; its body is not read.
Call withoutAnswer(APIClient& client, const Result<APIRequest, APIError>& request, QObject* context,
                   APIClient::Done<void> done);

// Sends the request; any 2xx answer is success and its body is ignored.
Call sendIgnoringAnswer(APIClient& client, const APIRequest& request, QObject* context,
                        APIClient::Done<void> done);

// Sends the request at `path` (refused locally when the path could not be built) and gives its JSON.
Call requestJSONWithId(APIClient& client, APIRequest request, const Result<QString, APIError>& path,
                       QObject* context, APIClient::Done<JSONValue> done);

} // namespace parlane::EndpointCall
