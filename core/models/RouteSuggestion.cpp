/*
 * Converts a route suggestion and its two nested records between JSON and typed values. The outer
 * decode hands each nested object to the nested type's own decode through KeyedDecoder, so a bad
 * part costs only that part: a decision that fails becomes absent, and a candidate that fails is
 * left out of the list. Encoding goes the other way through KeyedEncoder, under the same keys.
 */
#include "models/RouteSuggestion.h"

#include "models/FiniteNumber.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<RouteSuggestion::Decision> RouteSuggestion::Decision::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Decision decision;
    // One loop serves the four text keys by pairing each with the address of its member. The first
    // key of the wrong type ends the decode with its own error, while a missing or null one stores
    // an absent value.
    for (auto [key, field] :
         {std::pair{u"mode"_s, &decision.mode}, std::pair{u"selected"_s, &decision.selected},
          std::pair{u"reason"_s, &decision.reason}, std::pair{u"task"_s, &decision.task}}) {
        Result<std::optional<QString>> text = fields.requireOptional<QString>(key);
        if (!text) {
            return text.error();
        }
        *field = *text;
    }
    Result<std::optional<QList<QString>>> candidates =
        fields.requireOptional<QList<QString>>(u"candidates"_s);
    if (!candidates) {
        return candidates.error();
    }
    // The outer result tells failure and the inner optional tells absence, hence the double
    // dereference. An empty array stays an empty list, distinct from absent.
    if (*candidates) {
        decision.candidates = QStringList(**candidates);
    }
    return decision;
}

JSONValue RouteSuggestion::Decision::encode() const {
    return KeyedEncoder()
        .set(u"mode"_s, mode)
        .set(u"selected"_s, selected)
        .set(u"reason"_s, reason)
        .set(u"task"_s, task)
        .set(u"candidates"_s, candidates ? std::optional<QList<QString>>(*candidates) : std::nullopt)
        .value();
}

Result<RouteSuggestion::Candidate> RouteSuggestion::Candidate::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // No separate object test is needed: a value that is not an object has no "id" to give, so it
    // fails here too.
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Candidate candidate;
    candidate.id = *id;
    candidate.displayName = fields.string(u"displayName"_s);
    candidate.provider = fields.string(u"provider"_s);
    candidate.logo = fields.string(u"logo"_s);
    candidate.qualityScore = fields.decodeLenientDouble(u"qualityScore"_s);
    candidate.p50LatencyMs = fields.decodeLenientDouble(u"p50LatencyMs"_s);
    candidate.blendedPricePerM = fields.decodeLenientDouble(u"blendedPricePerM"_s);
    return candidate;
}

// The three numbers pass through finiteOrAbsent because JSON has no way to write NaN or infinity.
JSONValue RouteSuggestion::Candidate::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"displayName"_s, displayName)
        .set(u"provider"_s, provider)
        .set(u"logo"_s, logo)
        .set(u"qualityScore"_s, finiteOrAbsent(qualityScore))
        .set(u"p50LatencyMs"_s, finiteOrAbsent(p50LatencyMs))
        .set(u"blendedPricePerM"_s, finiteOrAbsent(blendedPricePerM))
        .value();
}

Result<RouteSuggestion> RouteSuggestion::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    RouteSuggestion suggestion;
    suggestion.decision = fields.value<Decision>(u"decision"_s);
    suggestion.candidates = fields.lossyList<Candidate>(u"candidates"_s);
    suggestion.basis = fields.string(u"basis"_s);
    return suggestion;
}

JSONValue RouteSuggestion::encode() const {
    return KeyedEncoder()
        .set(u"decision"_s, decision)
        .set(u"candidates"_s, candidates)
        .set(u"basis"_s, basis)
        .value();
}

} // namespace parlane
