/*
 * Reads or changes one artifact by its id. Both calls build their path first, and a refused id
 * reaches done as an error without a request being sent. The read decodes the "artifact" member,
 * while the update reports just success or failure.
 */
#include "api/ArtifactEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::ArtifactEndpoints {

Call artifact(APIClient& client, const QString& id, QObject* context, APIClient::Done<Artifact> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/artifacts/"_s, id);
    if (!path) {
        return EndpointCall::failed<Artifact>(context, std::move(done), path.error());
    }
    return client.request<Artifact>({HTTPMethod::Get, *path}, u"artifact"_s, context, std::move(done));
}

Call updateArtifact(APIClient& client, const QString& id, std::optional<bool> saved,
                    const std::optional<QString>& title, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/artifacts/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    // An absent optional leaves its key out, so a call that gives a title alone does not mention
    // "saved".
    request.body = KeyedEncoder().set(u"saved"_s, saved).set(u"title"_s, title).value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

} // namespace parlane::ArtifactEndpoints
