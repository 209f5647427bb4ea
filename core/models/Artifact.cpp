/*
 * Maps an artifact between its JSON record, with snake_case keys, and the struct. Only a bad id
 * stops decoding; other fields become a default or stay absent.
 */
#include "models/Artifact.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<Artifact> Artifact::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    Artifact a;
    a.id = *id;
    a.rootId = fields.string(QStringLiteral("root_id"));
    // A record without a readable version counts as the first one.
    a.version = fields.decodeLenientInt(QStringLiteral("version")).value_or(1);
    // The fallback is the member's own initial value, here and for title, so a default is changed
    // in the header alone.
    a.type = fields.string(QStringLiteral("type")).value_or(a.type);
    a.language = fields.string(QStringLiteral("language"));
    a.title = fields.string(QStringLiteral("title")).value_or(a.title);
    a.saved = fields.boolean(QStringLiteral("saved")).value_or(false);
    a.messageId = fields.string(QStringLiteral("message_id"));
    a.content = fields.string(QStringLiteral("content"));
    a.createdAt = fields.date(QStringLiteral("created_at"));
    return a;
}

JSONValue Artifact::encode() const {
    // Defaults filled in by decode are written out as ordinary values, so a record sent without a
    // title gains one after a round trip.
    return KeyedEncoder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("root_id"), rootId)
        .set(QStringLiteral("version"), version)
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("language"), language)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("saved"), saved)
        .set(QStringLiteral("message_id"), messageId)
        .set(QStringLiteral("content"), content)
        .set(QStringLiteral("created_at"), createdAt)
        .value();
}

} // namespace parlane
