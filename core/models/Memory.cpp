/*
 * Converts a memory item to and from JSON. Decoding insists only on the id and fills other
 * unreadable fields with a default or leaves them absent.
 */
#include "models/Memory.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<Memory> Memory::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Memory memory;
    memory.id = *id;
    // The fallback texts here repeat the member defaults in the struct, so a change to one needs
    // the same change in the other.
    memory.category = fields.string(u"category"_s).value_or(u"context"_s);
    memory.content = fields.string(u"content"_s).value_or(QString());
    memory.source = fields.string(u"source"_s).value_or(u"manual"_s);
    memory.status = fields.string(u"status"_s).value_or(u"active"_s);
    memory.projectId = fields.string(u"project_id"_s);
    memory.sourceTitle = fields.string(u"source_title"_s);
    memory.useCount = fields.decodeLenientInt(u"use_count"_s).value_or(0);
    memory.updatedAt = fields.date(u"updated_at"_s);
    return memory;
}

// Defaults are written out like sent values: an item read without a category encodes with
// "context". Absent optionals write no key.
JSONValue Memory::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"category"_s, category)
        .set(u"content"_s, content)
        .set(u"source"_s, source)
        .set(u"status"_s, status)
        .set(u"project_id"_s, projectId)
        .set(u"source_title"_s, sourceTitle)
        .set(u"use_count"_s, useCount)
        .set(u"updated_at"_s, updatedAt)
        .value();
}

} // namespace parlane
