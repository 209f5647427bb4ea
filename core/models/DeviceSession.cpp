/*
 * Turns a JSON object into a device session and back. Decoding reads one key at a time through a
 * single KeyedDecoder and returns the first error it meets, so a partly read session is not handed
 * out. Encoding chains the same keys through a KeyedEncoder; the two key lists must stay in step,
 * or a field would be lost on a round trip.
 */
#include "models/DeviceSession.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<DeviceSession> DeviceSession::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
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
    Result<std::optional<QDateTime>> lastSeen = fields.requireOptional<QDateTime>(u"lastSeen"_s);
    if (!lastSeen) {
        return lastSeen.error();
    }
    Result<std::optional<QDateTime>> expiresAt = fields.requireOptional<QDateTime>(u"expiresAt"_s);
    if (!expiresAt) {
        return expiresAt.error();
    }
    Result<std::optional<QString>> ip = fields.requireOptional<QString>(u"ip"_s);
    if (!ip) {
        return ip.error();
    }
    Result<bool> current = fields.require<bool>(u"current"_s);
    if (!current) {
        return current.error();
    }
    // The values are matched to the fields by position, so they must follow the declaration order
    // of the struct. The three neighbouring dates share a type: swapping two of them would still
    // compile.
    return DeviceSession{*id, *label, *createdAt, *lastSeen, *expiresAt, *ip, *current};
}

JSONValue DeviceSession::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"label"_s, label)
        .set(u"createdAt"_s, createdAt)
        .set(u"lastSeen"_s, lastSeen)
        .set(u"expiresAt"_s, expiresAt)
        .set(u"ip"_s, ip)
        .set(u"current"_s, current)
        .value();
}

} // namespace parlane
