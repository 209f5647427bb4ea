/*
 * Reads a lens kind from JSON: only the id can fail the decode, while an unreadable label becomes
 * the id and an unreadable usesWeb becomes false.
 */
#include "models/LensKind.h"

#include "models/KeyedDecoder.h"

namespace parlane {

Result<LensKind> LensKind::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    return LensKind{*id, fields.string(QStringLiteral("label")).value_or(*id),
                    fields.boolean(QStringLiteral("usesWeb")).value_or(false)};
}

} // namespace parlane
