/*
 * Builds the preset requests and hands them to the client, which reports through done. Creating
 * and updating send the same kind of body. Updating and deleting first turn the id into a path,
 * and go no further if it is refused.
 */
#include "api/PresetEndpoints.h"

#include "api/EndpointCall.h"

using namespace Qt::StringLiterals;

namespace parlane::PresetEndpoints {

Call presets(APIClient& client, QObject* context, APIClient::Done<QList<Preset>> done) {
    return client.request<QList<Preset>>({HTTPMethod::Get, u"/api/presets"_s}, u"presets"_s, context,
                                         std::move(done));
}

Call createPreset(APIClient& client, const Preset& preset, QObject* context, APIClient::Done<Preset> done) {
    // The path carries no id here: the caller gets the created preset from the answer.
    APIRequest request{HTTPMethod::Post, u"/api/presets"_s};
    request.body = preset.requestBody();
    return client.request<Preset>(request, u"preset"_s, context, std::move(done));
}

Call updatePreset(APIClient& client, const Preset& preset, QObject* context, APIClient::Done<Preset> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/presets/"_s, preset.id);
    // A refused id ends the call with the path's own error, before any request is built.
    if (!path) {
        return EndpointCall::failed<Preset>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    request.body = preset.requestBody();
    return client.request<Preset>(request, u"preset"_s, context, std::move(done));
}

Call deletePreset(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/presets/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    // A deletion has no preset to hand back, so done learns only of success or failure.
    return EndpointCall::sendIgnoringAnswer(client, {HTTPMethod::Delete, *path}, context, std::move(done));
}

} // namespace parlane::PresetEndpoints
