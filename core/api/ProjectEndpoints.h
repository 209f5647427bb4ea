#pragma once
// The owner's projects on the server: list, create, update, delete and export.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "models/Project.h"

#include <optional>

namespace parlane::ProjectEndpoints {

// The creation's optional members: the description and the instructions are sent only when given
// and not empty; the default model and the colour whenever given (an empty text included).
struct NewProject {
    QString name;
    std::optional<QString> description;
    std::optional<QString> instructions;
    std::optional<QString> defaultModel;
    std::optional<QString> color;

    JSONValue requestBody() const;
};

// GET /api/projects → {"projects": [...]} read whole.
Call projects(APIClient& client, QObject* context, APIClient::Done<QList<Project>> done);
// POST /api/projects → {"project": …}.
Call createProject(APIClient& client, const NewProject& project, QObject* context,
                   APIClient::Done<Project> done);
// PATCH /api/projects/<id> with `fields` unchanged → {"project": …}.
Call updateProject(APIClient& client, const QString& id, const JSONValue::Object& fields, QObject* context,
                   APIClient::Done<Project> done);
// DELETE /api/projects/<id>.
Call deleteProject(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);
// GET /api/projects/<id>/export?format=… as a download.
Call exportProject(APIClient& client, const QString& id, const QString& format, QObject* context,
                   APIClient::Done<DownloadedFile> done);

} // namespace parlane::ProjectEndpoints
