#pragma once
// Artifact: one version of a document an assistant turn produced (code, Markdown, a table…).
// Decoding is lenient: only "id" is required.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Artifact {
    QString id;
    std::optional<QString> rootId; // the root artifact of its versions
    qint64 version = 1;
    QString type = QStringLiteral("text"); // the server's kind; the preview is chosen from it
    std::optional<QString> language;       // of code content
    QString title = QStringLiteral("Artefact");
    bool saved = false;
    std::optional<QString> messageId;
    std::optional<QString> content;
    std::optional<QDateTime> createdAt;

    static Result<Artifact> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Artifact&) const = default;
};

} // namespace parlane
