#pragma once
// Attachment: a file the owner uploaded into a conversation or a project, with what the server
// learned about it. Decoding is lenient: only "id" is required.
#include "models/JSONValue.h"
#include "models/MessagePart.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Attachment {
    QString id;
    QString filename = QStringLiteral("fichier");
    QString mime = QStringLiteral("application/octet-stream");
    std::optional<qint64> sizeBytes; // read from "size_bytes", else "size"; written as "size_bytes"
    std::optional<QString> kind;
    std::optional<qint64> pageCount; // read from "page_count", else "pages"; written as "page_count"
    std::optional<QString> messageId;
    // The server's indexing texts, kept as sent.
    std::optional<QString> indexStatus;
    std::optional<QString> indexError;
    std::optional<qint64> chunkCount;
    std::optional<qint64> chars;
    std::optional<QString> conversationId;
    std::optional<QString> projectId;
    std::optional<QString> conversationTitle;
    std::optional<QDateTime> createdAt;

    static Result<Attachment> decode(const JSONValue& value);
    JSONValue encode() const;

    // A case-sensitive "image/" prefix on the type as stored.
    bool isImage() const { return mime.startsWith(QLatin1String("image/")); }
    // The part that shows this attachment in a message: an image part, else a file part.
    MessagePart asPart() const;

    bool operator==(const Attachment&) const = default;
};

} // namespace parlane
