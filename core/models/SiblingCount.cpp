/*
 * Maps a sibling count to and from a JSON object with the keys "parent_id", "role" and "n".
 * Decoding checks the keys in that order and returns the error of the first one that fails.
 */
#include "models/SiblingCount.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<SiblingCount> SiblingCount::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    Result<std::optional<QString>> parentId = fields.requireOptional<QString>(QStringLiteral("parent_id"));
    if (!parentId) {
        return parentId.error();
    }
    Result<QString> role = fields.require<QString>(QStringLiteral("role"));
    if (!role) {
        return role.error();
    }
    Result<qint64> n = fields.require<qint64>(QStringLiteral("n"));
    if (!n) {
        return n.error();
    }
    // The Result around parentId is already checked, so *parentId is the inner optional and may
    // itself be empty.
    return SiblingCount{*parentId, *role, *n};
}

JSONValue SiblingCount::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("parent_id"), parentId)
        .set(QStringLiteral("role"), role)
        .set(QStringLiteral("n"), n)
        .value();
}

} // namespace parlane
