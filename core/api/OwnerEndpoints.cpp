/*
 * Reads, exports and deletes the owner's data through one path, told apart by method and query.
 */
#include "api/OwnerEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::OwnerEndpoints {

Call ownerSummary(APIClient& client, QObject* context, APIClient::Done<OwnerSummary> done) {
    APIRequest request{HTTPMethod::Get, u"/api/owner"_s};
    // This item is what separates the summary from the export below, which sends a GET to the same
    // path without it.
    request.query = {{u"summary"_s, u"1"_s}};
    return client.request<OwnerSummary>(request, u"summary"_s, context, std::move(done));
}

Call exportOwnerData(APIClient& client, QObject* context, APIClient::Done<DownloadedFile> done) {
    return downloadSpooled(client, HTTPMethod::Get, u"/api/owner"_s, {}, std::nullopt, context,
                           std::move(done));
}

Call deleteOwnerData(APIClient& client, bool alsoUsage, QObject* context, APIClient::Done<void> done) {
    APIRequest request{HTTPMethod::Delete, u"/api/owner"_s};
    // The usage flag is sent even when false, so the body states the choice either way. The
    // confirmation phrase is filled in here, so asking the owner to confirm is up to the caller.
    request.body = KeyedEncoder().set(u"confirm"_s, deletionPhrase).set(u"usage"_s, alsoUsage).value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

} // namespace parlane::OwnerEndpoints
