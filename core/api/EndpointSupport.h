#pragma once
// What the typed endpoint families share: paths holding an id, calls whose answer is not read, and
// calls refused before anything is sent.
#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/Call.h"
#include "api/Pending.h"

#include <QString>

namespace parlane::EndpointSupport {

// prefix + the id as one encoded path segment + suffix; the id's refusal ("", ".", "..") otherwise.
Result<QString, APIError> idPath(const QString& prefix, const QString& id, const QString& suffix = {});

// A call that ends with `error` without reaching the server, delivered from the event loop like
// every other result.
template <typename T> Call refused(QObject* context, APIClient::Done<T> done, APIError error) {
    auto* pending = new Pending<T>(context, std::move(done));
    pending->deliver(std::move(error));
    return Call(pending);
}

// send(), any 2xx answer being success: its body is not read.
Call sendIgnoringAnswer(APIClient& client, const APIRequest& request, QObject* context,
                        APIClient::Done<void> done);

// requestJSON() on a path that holds an id, refused locally when the id cannot be a path segment.
Call requestJSONWithId(APIClient& client, APIRequest request, const Result<QString, APIError>& path,
                       QObject* context, APIClient::Done<JSONValue> done);

} // namespace parlane::EndpointSupport
