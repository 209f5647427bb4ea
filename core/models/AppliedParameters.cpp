/*
 * Reads and writes the echo of a turn's parameters with two degrees of strictness: an ignored
 * entry needs all its keys, while the enclosing record tolerates missing or odd members and falls
 * back to empty ones.
 */
#include "models/AppliedParameters.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<AppliedParameters::Ignored> AppliedParameters::Ignored::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    // Keys are read one at a time and the first failure is returned, so a later bad key goes
    // unreported until the earlier ones are right.
    Result<QString> param = fields.require<QString>(QStringLiteral("param"));
    if (!param) {
        return param.error();
    }
    Result<JSONValue> requested = fields.require<JSONValue>(QStringLiteral("requested"));
    if (!requested) {
        return requested.error();
    }
    Result<QString> reason = fields.require<QString>(QStringLiteral("reason"));
    if (!reason) {
        return reason.error();
    }
    return Ignored{*param, *requested, *reason};
}

JSONValue AppliedParameters::Ignored::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("param"), param)
        .set(QStringLiteral("requested"), requested)
        .set(QStringLiteral("reason"), reason)
        .value();
}

Result<AppliedParameters> AppliedParameters::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected an applied parameters object")};
    }
    AppliedParameters parameters;
    // An "applied" member that is missing or not an object leaves the map empty instead of failing
    // the record.
    if (const JSONValue* applied = fields.present(QStringLiteral("applied"))) {
        if (const JSONValue::Object* members = applied->objectRef()) {
            parameters.applied = *members;
        }
    }
    // After this, an absent list, an unreadable one and an empty one all look the same.
    parameters.ignored = fields.list<Ignored>(QStringLiteral("ignored")).value_or(QList<Ignored>());
    return parameters;
}

JSONValue AppliedParameters::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("applied"), JSONValue(applied))
        .set(QStringLiteral("ignored"), ignored)
        .value();
}

} // namespace parlane
