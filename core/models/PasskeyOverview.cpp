/*
 * Decodes and encodes the owner's passkey list with its recovery state and sign-in details. The
 * outer decode hands the nested values to the decoders of Passkey and Recovery, and the first
 * error met at either level ends the whole read. Encoding mirrors this with the same keys.
 */
#include "models/PasskeyOverview.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<PasskeyOverview::Recovery> PasskeyOverview::Recovery::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<qint64> remaining = fields.require<qint64>(u"remaining"_s);
    if (!remaining) {
        return remaining.error();
    }
    // A missing date is accepted here, while a missing remaining count has already failed above.
    Result<std::optional<QDateTime>> generatedAt = fields.requireOptional<QDateTime>(u"generatedAt"_s);
    if (!generatedAt) {
        return generatedAt.error();
    }
    return Recovery{*remaining, *generatedAt};
}

JSONValue PasskeyOverview::Recovery::encode() const {
    return KeyedEncoder().set(u"remaining"_s, remaining).set(u"generatedAt"_s, generatedAt).value();
}

Result<PasskeyOverview> PasskeyOverview::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QList<Passkey>> passkeys = fields.require<QList<Passkey>>(u"passkeys"_s);
    if (!passkeys) {
        return passkeys.error();
    }
    // The recovery record itself is required: leaving it out is an error, not zero codes left.
    Result<Recovery> recovery = fields.require<Recovery>(u"recovery"_s);
    if (!recovery) {
        return recovery.error();
    }
    Result<bool> recentAuth = fields.require<bool>(u"recentAuth"_s);
    if (!recentAuth) {
        return recentAuth.error();
    }
    Result<QString> rpId = fields.require<QString>(u"rpId"_s);
    if (!rpId) {
        return rpId.error();
    }
    // Reached only once all four results hold a value, which makes the dereferences valid.
    return PasskeyOverview{*passkeys, *recovery, *recentAuth, *rpId};
}

JSONValue PasskeyOverview::encode() const {
    return KeyedEncoder()
        .set(u"passkeys"_s, passkeys)
        .set(u"recovery"_s, recovery)
        .set(u"recentAuth"_s, recentAuth)
        .set(u"rpId"_s, rpId)
        .value();
}

} // namespace parlane
