/*
 * Converts an uploaded file's record between JSON and the struct, and turns it into the message
 * part that displays it. Two counts may arrive under either of two key names but leave under one,
 * so encoding also normalises older or alternative spellings.
 */
#include "models/Attachment.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<Attachment> Attachment::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    // Wraps the decoder's method so that first can apply the same lenient reading to each
    // candidate key. It captures fields by reference and must not outlive this call.
    const auto lenientInt = [&fields](const QString& key) { return fields.decodeLenientInt(key); };
    Attachment a;
    a.id = *id;
    a.filename = fields.string(QStringLiteral("filename")).value_or(a.filename);
    a.mime = fields.string(QStringLiteral("mime")).value_or(a.mime);
    // The preferred key is listed first. A record holding only "size": 2048 gives 2048 here and is
    // encoded with "size_bytes".
    a.sizeBytes = fields.first({QStringLiteral("size_bytes"), QStringLiteral("size")}, lenientInt);
    a.kind = fields.string(QStringLiteral("kind"));
    a.pageCount = fields.first({QStringLiteral("page_count"), QStringLiteral("pages")}, lenientInt);
    a.messageId = fields.string(QStringLiteral("message_id"));
    a.indexStatus = fields.string(QStringLiteral("index_status"));
    a.indexError = fields.string(QStringLiteral("index_error"));
    a.chunkCount = fields.decodeLenientInt(QStringLiteral("chunk_count"));
    a.chars = fields.decodeLenientInt(QStringLiteral("chars"));
    a.conversationId = fields.string(QStringLiteral("conversation_id"));
    a.projectId = fields.string(QStringLiteral("project_id"));
    a.conversationTitle = fields.string(QStringLiteral("conversation_title"));
    a.createdAt = fields.date(QStringLiteral("created_at"));
    return a;
}

JSONValue Attachment::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("filename"), filename)
        .set(QStringLiteral("mime"), mime)
        .set(QStringLiteral("size_bytes"), sizeBytes)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("page_count"), pageCount)
        .set(QStringLiteral("message_id"), messageId)
        .set(QStringLiteral("index_status"), indexStatus)
        .set(QStringLiteral("index_error"), indexError)
        .set(QStringLiteral("chunk_count"), chunkCount)
        .set(QStringLiteral("chars"), chars)
        .set(QStringLiteral("conversation_id"), conversationId)
        .set(QStringLiteral("project_id"), projectId)
        .set(QStringLiteral("conversation_title"), conversationTitle)
        .set(QStringLiteral("created_at"), createdAt)
        .value();
}

MessagePart Attachment::asPart() const {
    // The stored type alone decides, not kind or the filename: "image/png" gives an image part,
    // "IMAGE/PNG" a file part. A record without a type also becomes a file, through its
    // "application/octet-stream" default. The image part carries neither size nor page count.
    if (isImage()) {
        return MessagePart::Image{id, mime, filename};
    }
    return MessagePart::File{id, mime, filename, sizeBytes, pageCount};
}

} // namespace parlane
