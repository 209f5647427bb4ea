/*
 * Reads one passkey from JSON and writes it back under the same camelCase keys. Decoding goes
 * field by field and returns at the first one that fails, so the caller gets that field's error
 * and never a half-filled record.
 */
#include "models/Passkey.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<Passkey> Passkey::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // With no separate object test, this required read is also where a value that is not an object
    // fails.
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Result<std::optional<QString>> label = fields.requireOptional<QString>(u"label"_s);
    if (!label) {
        return label.error();
    }
    Result<std::optional<QDateTime>> createdAt = fields.requireOptional<QDateTime>(u"createdAt"_s);
    if (!createdAt) {
        return createdAt.error();
    }
    Result<std::optional<QDateTime>> lastUsedAt = fields.requireOptional<QDateTime>(u"lastUsedAt"_s);
    if (!lastUsedAt) {
        return lastUsedAt.error();
    }
    Result<std::optional<bool>> synced = fields.requireOptional<bool>(u"synced"_s);
    if (!synced) {
        return synced.error();
    }
    Result<std::optional<QString>> deviceType = fields.requireOptional<QString>(u"deviceType"_s);
    if (!deviceType) {
        return deviceType.error();
    }
    Result<std::optional<QString>> createdVia = fields.requireOptional<QString>(u"createdVia"_s);
    if (!createdVia) {
        return createdVia.error();
    }
    Result<bool> current = fields.require<bool>(u"current"_s);
    if (!current) {
        return current.error();
    }
    // Filled by position, so the order must match the declaration: exchanging the two dates, or
    // two of the optional texts, would compile and silently mix them up.
    return Passkey{*id, *label, *createdAt, *lastUsedAt, *synced, *deviceType, *createdVia, *current};
}

// The keys must stay identical to those decode() asks for, or an encoded passkey would not read
// back.
JSONValue Passkey::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"label"_s, label)
        .set(u"createdAt"_s, createdAt)
        .set(u"lastUsedAt"_s, lastUsedAt)
        .set(u"synced"_s, synced)
        .set(u"deviceType"_s, deviceType)
        .set(u"createdVia"_s, createdVia)
        .set(u"current"_s, current)
        .value();
}

} // namespace parlane
