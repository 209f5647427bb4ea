/*
 * Maps a saved prompt to and from its snake_case JSON. Past the required id, unreadable texts,
 * tags, flag and use count become empty, false or zero, while the two dates stay absent.
 */
#include "models/Prompt.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<Prompt> Prompt::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Prompt prompt;
    prompt.id = *id;
    prompt.title = fields.string(u"title"_s).value_or(QString());
    prompt.body = fields.string(u"body"_s).value_or(QString());
    // Read whole: one element that is not a string leaves no tags at all.
    prompt.tags = fields.stringList(u"tags"_s).value_or(QStringList());
    prompt.favorite = fields.boolean(u"favorite"_s).value_or(false);
    // Unlike the counts of a project, a missing use count becomes 0, so encode() then writes a 0
    // the server never sent.
    prompt.useCount = fields.decodeLenientInt(u"use_count"_s).value_or(0);
    prompt.lastUsedAt = fields.date(u"last_used_at"_s);
    prompt.updatedAt = fields.date(u"updated_at"_s);
    return prompt;
}

// Uses the keys decode() reads; a key changed on one side only would quietly decode to its
// default.
JSONValue Prompt::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"title"_s, title)
        .set(u"body"_s, body)
        .set(u"tags"_s, tags)
        .set(u"favorite"_s, favorite)
        .set(u"use_count"_s, useCount)
        .set(u"last_used_at"_s, lastUsedAt)
        .set(u"updated_at"_s, updatedAt)
        .value();
}

} // namespace parlane
