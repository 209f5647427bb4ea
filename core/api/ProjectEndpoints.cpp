/*
 * Sends the project requests through the client and reports the outcome to done. Calls on one
 * project first build a path from its id, and a refused id ends them with that error before a
 * request is made. Creating and updating read the project from the answer, while an export is
 * spooled to a file instead of being decoded.
 */
#include "api/ProjectEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::ProjectEndpoints {

namespace {

// Treats an empty text as not given: "" and nullopt both come out as nullopt, while "abc" is
// returned unchanged.
std::optional<QString> unlessEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

JSONValue NewProject::requestBody() const {
    // The encoder leaves out absent optionals. The model and the colour bypass unlessEmpty(), so a
    // project named "A" with an empty description and an empty colour gives {"name": "A", "color":
    // ""}.
    return KeyedEncoder()
        .set(u"name"_s, name)
        .set(u"description"_s, unlessEmpty(description))
        .set(u"instructions"_s, unlessEmpty(instructions))
        .set(u"defaultModel"_s, defaultModel)
        .set(u"color"_s, color)
        .value();
}

Call projects(APIClient& client, QObject* context, APIClient::Done<QList<Project>> done) {
    return client.request<QList<Project>>({HTTPMethod::Get, u"/api/projects"_s}, u"projects"_s, context,
                                          std::move(done));
}

Call createProject(APIClient& client, const NewProject& project, QObject* context,
                   APIClient::Done<Project> done) {
    APIRequest request{HTTPMethod::Post, u"/api/projects"_s};
    request.body = project.requestBody();
    return client.request<Project>(request, u"project"_s, context, std::move(done));
}

Call updateProject(APIClient& client, const QString& id, const JSONValue::Object& fields, QObject* context,
                   APIClient::Done<Project> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/projects/"_s, id);
    if (!path) {
        return EndpointCall::failed<Project>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    // Unlike a creation, an update does not filter out empty texts, so a caller can send an empty
    // description.
    request.body = JSONValue(fields);
    return client.request<Project>(request, u"project"_s, context, std::move(done));
}

Call deleteProject(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/projects/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    return EndpointCall::sendIgnoringAnswer(client, {HTTPMethod::Delete, *path}, context, std::move(done));
}

Call exportProject(APIClient& client, const QString& id, const QString& format, QObject* context,
                   APIClient::Done<DownloadedFile> done) {
    // The suffix is passed apart from the id, because a slash encoded as part of the id would no
    // longer separate path levels.
    const Result<QString, APIError> path = EndpointCall::path(u"/api/projects/"_s, id, u"/export"_s);
    if (!path) {
        return EndpointCall::failed<DownloadedFile>(context, std::move(done), path.error());
    }
    // The format is not checked here: an unsupported value is left for the server to answer.
    return downloadSpooled(client, HTTPMethod::Get, *path, {{u"format"_s, format}}, std::nullopt, context,
                           std::move(done));
}

} // namespace parlane::ProjectEndpoints
