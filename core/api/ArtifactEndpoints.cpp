#include "api/ArtifactEndpoints.h"

#include "api/EndpointSupport.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::ArtifactEndpoints {

Call artifact(APIClient& client, const QString& id, QObject* context, APIClient::Done<Artifact> done) {
    const Result<QString, APIError> path = EndpointSupport::idPath(u"/api/artifacts/"_s, id);
    if (!path) {
        return EndpointSupport::refused<Artifact>(context, std::move(done), path.error());
    }
    return client.request<Artifact>({HTTPMethod::Get, *path}, u"artifact"_s, context, std::move(done));
}

Call updateArtifact(APIClient& client, const QString& id, std::optional<bool> saved,
                    const std::optional<QString>& title, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointSupport::idPath(u"/api/artifacts/"_s, id);
    if (!path) {
        return EndpointSupport::refused<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    request.body = KeyedEncoder().set(u"saved"_s, saved).set(u"title"_s, title).value();
    return EndpointSupport::sendIgnoringAnswer(client, request, context, std::move(done));
}

} // namespace parlane::ArtifactEndpoints
