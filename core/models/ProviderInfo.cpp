/*
 * Converts one provider record between the server's JSON and the C++ structs, with its model
 * counts and health as nested records. Decoding reads each key on its own and puts a default where
 * no usable value is found, so one odd field does not cost the whole provider. Encoding writes the
 * same key names that decoding reads, so a key renamed on one side must be renamed on the other.
 */
#include "models/ProviderInfo.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<ProviderInfo::Counts> ProviderInfo::Counts::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Every field below has a fallback, so without this check a text or an array would pass as a
    // record full of defaults instead of failing.
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Counts counts;
    // A count that was not sent reads as 0 and cannot be told apart from a real zero afterwards.
    counts.total = fields.decodeLenientInt(u"total"_s).value_or(0);
    counts.chat = fields.decodeLenientInt(u"chat"_s).value_or(0);
    return counts;
}

JSONValue ProviderInfo::Counts::encode() const {
    return KeyedEncoder().set(u"total"_s, total).set(u"chat"_s, chat).value();
}

Result<ProviderInfo::Health> ProviderInfo::Health::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Health health;
    // value_or writes over the member's initialiser, so the default given here is the one a
    // decoded record ends up with. Keep it equal to the one in the struct.
    health.state = fields.string(u"state"_s).value_or(u"unknown"_s);
    health.recentFailures = fields.decodeLenientInt(u"recentFailures"_s).value_or(0);
    health.retryInSec = fields.decodeLenientInt(u"retryInSec"_s).value_or(0);
    health.active = fields.decodeLenientInt(u"active"_s).value_or(0);
    return health;
}

JSONValue ProviderInfo::Health::encode() const {
    return KeyedEncoder()
        .set(u"state"_s, state)
        .set(u"recentFailures"_s, recentFailures)
        .set(u"retryInSec"_s, retryInSec)
        .set(u"active"_s, active)
        .value();
}

QString ProviderInfo::keySourceLabel() const {
    if (keySource == u"stored") {
        return u"Clé enregistrée sur le serveur (chiffrée)"_s;
    }
    if (keySource == u"env") {
        return u"Clé de l'environnement du serveur"_s;
    }
    if (keySource == u"none") {
        return u"Aucune clé"_s;
    }
    return keySource;
}

Result<ProviderInfo> ProviderInfo::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // This one call covers both failures, a value that is not an object and an id that is missing
    // or not a string, so there is no separate isObject test.
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    ProviderInfo provider;
    provider.id = *id;
    // The fallback reads provider.id, so the id has to be assigned before this line.
    provider.name = fields.string(u"name"_s).value_or(provider.id);
    provider.kind = fields.string(u"kind"_s).value_or(u"models"_s);
    provider.route = fields.string(u"route"_s);
    provider.logo = fields.string(u"logo"_s);
    provider.configured = fields.boolean(u"configured"_s).value_or(false);
    provider.keySource = fields.string(u"keySource"_s).value_or(u"none"_s);
    provider.keyHint = fields.string(u"keyHint"_s);
    provider.manageable = fields.boolean(u"manageable"_s).value_or(false);
    provider.validatedAt = fields.date(u"validatedAt"_s);
    provider.info = fields.json(u"info"_s);
    // Counts and health stay optional, so a provider sent without them differs from one whose
    // counts are all 0 or whose state is "unknown".
    provider.models = fields.value<Counts>(u"models"_s);
    provider.catalog = fields.json(u"catalog"_s);
    provider.health = fields.value<Health>(u"health"_s);
    return provider;
}

JSONValue ProviderInfo::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"name"_s, name)
        .set(u"kind"_s, kind)
        .set(u"route"_s, route)
        .set(u"logo"_s, logo)
        .set(u"configured"_s, configured)
        .set(u"keySource"_s, keySource)
        .set(u"keyHint"_s, keyHint)
        .set(u"manageable"_s, manageable)
        .set(u"validatedAt"_s, validatedAt)
        .set(u"info"_s, info)
        .set(u"models"_s, models)
        .set(u"catalog"_s, catalog)
        .set(u"health"_s, health)
        .value();
}

} // namespace parlane
