/*
 * Turns each memory operation into one API request. Listing decodes the answer, the changes report
 * only success or failure, and the export goes through the spooled download. Calls that put an id
 * in the path first have that path built and checked, and end with an error without sending
 * anything when it is refused.
 */
#include "api/MemoryEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::MemoryEndpoints {

Call memories(APIClient& client, const std::optional<QString>& status, const std::optional<QString>& search,
              QObject* context, APIClient::Done<QList<Memory>> done) {
    APIRequest request{HTTPMethod::Get, u"/api/memories"_s};
    // Both filters are optional and independent: with status "active" and no search, only the
    // status item is sent.
    request.query = {{u"status"_s, status}, {u"q"_s, search}};
    // The name selects the member of the answer that holds the array; the rest of the answer is
    // not handed on.
    return client.request<QList<Memory>>(request, u"memories"_s, context, std::move(done));
}

Call createMemory(APIClient& client, const QString& content, const QString& category,
                  const std::optional<QString>& projectId, QObject* context, APIClient::Done<void> done) {
    APIRequest request{HTTPMethod::Post, u"/api/memories"_s};
    request.body = KeyedEncoder()
                       .set(u"content"_s, content)
                       .set(u"category"_s, category)
                       .set(u"projectId"_s, projectId)
                       .value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call updateMemory(APIClient& client, const QString& id, const std::optional<QString>& content,
                  const std::optional<QString>& category, const std::optional<QString>& status,
                  QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/memories/"_s, id);
    // The refusal is reported through done and a Call, as a failed request would be, so callers
    // need no separate path for a bad id.
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    // Absent and empty differ here: a nullopt content is left out of the body, while an empty
    // string is sent as "content":"".
    request.body = KeyedEncoder()
                       .set(u"content"_s, content)
                       .set(u"category"_s, category)
                       .set(u"status"_s, status)
                       .value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call deleteMemory(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    // The path is checked before the request exists, so a refused id never turns into a DELETE on
    // some other path.
    const Result<QString, APIError> path = EndpointCall::path(u"/api/memories/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    return EndpointCall::sendIgnoringAnswer(client, {HTTPMethod::Delete, *path}, context, std::move(done));
}

Call exportMemories(APIClient& client, const QString& format, QObject* context,
                    APIClient::Done<DownloadedFile> done) {
    // Takes a file as its answer, so it bypasses the JSON decoding used for the list.
    return downloadSpooled(client, HTTPMethod::Get, u"/api/memories/export"_s, {{u"format"_s, format}},
                           std::nullopt, context, std::move(done));
}

} // namespace parlane::MemoryEndpoints
