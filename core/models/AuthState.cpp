/*
 * Converts the authentication state between JSON and the struct, returning the first field error
 * instead of substituting defaults.
 */
#include "models/AuthState.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<AuthState> AuthState::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> rpId = fields.require<QString>(u"rpId"_s);
    if (!rpId) {
        return rpId.error();
    }
    Result<bool> configOk = fields.require<bool>(u"configOk"_s);
    if (!configOk) {
        return configOk.error();
    }
    Result<bool> signedIn = fields.require<bool>(u"signedIn"_s);
    if (!signedIn) {
        return signedIn.error();
    }
    // The nested type keeps two outcomes apart: an error fails the record, whereas a success may
    // still hold no enrolment.
    Result<std::optional<QString>> enrolment = fields.requireOptional<QString>(u"enrolment"_s);
    if (!enrolment) {
        return enrolment.error();
    }
    // Filled by position: configOk and signedIn are both bool, so swapping them would compile
    // unnoticed.
    return AuthState{*rpId, *configOk, *signedIn, *enrolment};
}

JSONValue AuthState::encode() const {
    return KeyedEncoder()
        .set(u"rpId"_s, rpId)
        .set(u"configOk"_s, configOk)
        .set(u"signedIn"_s, signedIn)
        .set(u"enrolment"_s, enrolment)
        .value();
}

} // namespace parlane
