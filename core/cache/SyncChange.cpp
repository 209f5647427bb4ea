/*
 * Translates one change between JSON and its struct. Decoding insists on the position alone and
 * fills the rest with defaults, while encoding writes the same keys back, passing the operation
 * through the two name functions.
 */
#include "cache/SyncChange.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

std::optional<SyncChange::Operation> SyncChange::operationFromRaw(const QString& raw) {
    if (raw == u"upsert"_s) {
        return Operation::upsert;
    }
    if (raw == u"delete"_s) {
        return Operation::remove;
    }
    return std::nullopt;
}

QString SyncChange::rawOperation(Operation operation) {
    return operation == Operation::remove ? u"delete"_s : u"upsert"_s;
}

Result<SyncChange> SyncChange::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    const std::optional<qint64> seq = fields.decodeLenientInt(u"seq"_s);
    // Falling back to a default position would make the change look like number 0.
    if (!seq) {
        return Error{u"missing seq"_s};
    }
    SyncChange change;
    change.seq = *seq;
    change.entity = fields.string(u"entity"_s).value_or(u"unknown"_s);
    change.entityId = fields.string(u"id"_s);
    const std::optional<QString> op = fields.string(u"op"_s);
    // A missing operation and an unrecognised one both end as an upsert: "purge" gives absent from
    // operationFromRaw, then the default. Only the exact text "delete" can produce a removal.
    change.op = op ? operationFromRaw(*op).value_or(Operation::upsert) : Operation::upsert;
    change.at = fields.date(u"at"_s);
    change.origin = fields.string(u"origin"_s);
    return change;
}

JSONValue SyncChange::encode() const {
    return KeyedEncoder()
        .set(u"seq"_s, seq)
        .set(u"entity"_s, entity)
        .set(u"op"_s, rawOperation(op))
        .set(u"at"_s, at)
        .set(u"origin"_s, origin)
        .set(u"id"_s, entityId)
        .value();
}

} // namespace parlane
