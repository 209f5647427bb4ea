/*
 * Decodes and encodes the detail sheet of one model: the model itself, its parameters, measured
 * figures, provider endpoints and twins. Only the model is required, and a twin needs its id; the
 * other blocks ask no more than to be objects. Missing members become defaults or stay absent.
 * Encoding mirrors decoding key by key, and optional floating-point figures pass through
 * finiteOrAbsent() on the way out, since JSON has no form for infinity or NaN.
 */
#include "models/ModelDetail.h"

#include "models/KeyedDecoder.h"

#include "models/DecodeMap.h"
#include "models/FiniteNumber.h"
#include "models/NumericText.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<ModelDetail::Params> ModelDetail::Params::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Params params;
    // Missing lists and maps become empty, so readers can loop over them without a test. The
    // booleans below stay optional, which keeps "not stated" apart from false.
    params.effort = fields.stringList(u"effort"_s).value_or(QStringList());
    params.effortAlias =
        fields.value<QMap<QString, QString>>(u"effortAlias"_s).value_or(QMap<QString, QString>());
    params.temperature = fields.boolean(u"temperature"_s);
    params.reasoningSummary = fields.boolean(u"reasoningSummary"_s);
    params.notes = fields.value<QMap<QString, QString>>(u"notes"_s).value_or(QMap<QString, QString>());
    return params;
}

JSONValue ModelDetail::Params::encode() const {
    return KeyedEncoder()
        .set(u"effort"_s, QList<QString>(effort))
        .set(u"effortAlias"_s, effortAlias)
        .set(u"temperature"_s, temperature)
        .set(u"reasoningSummary"_s, reasoningSummary)
        .set(u"notes"_s, notes)
        .value();
}

// The keys of this block are in snake case, unlike the camel case of Params and Endpoint. The
// request and error counts default to 0, but latencies, speed, cost and tokens stay absent,
// because a 0 there would read as a real measurement.
Result<ModelDetail::Measured> ModelDetail::Measured::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Measured measured;
    measured.source = fields.string(u"source"_s).value_or(QString());
    measured.requests = fields.decodeLenientInt(u"requests"_s).value_or(0);
    measured.errors = fields.decodeLenientInt(u"errors"_s).value_or(0);
    measured.p50LatencyMs = fields.decodeLenientDouble(u"p50_latency_ms"_s);
    measured.p50TtftMs = fields.decodeLenientDouble(u"p50_ttft_ms"_s);
    measured.tokensPerSec = fields.decodeLenientDouble(u"tokens_per_sec"_s);
    measured.costUsd = fields.decodeLenientDouble(u"cost_usd"_s);
    measured.inputTokens = fields.decodeLenientInt(u"input_tokens"_s);
    measured.outputTokens = fields.decodeLenientInt(u"output_tokens"_s);
    measured.firstUsed = fields.date(u"first_used"_s);
    measured.lastUsed = fields.date(u"last_used"_s);
    return measured;
}

// The filter is applied here and not in decode(), so it also covers figures set in code after
// decoding.
JSONValue ModelDetail::Measured::encode() const {
    return KeyedEncoder()
        .set(u"source"_s, source)
        .set(u"requests"_s, requests)
        .set(u"errors"_s, errors)
        .set(u"p50_latency_ms"_s, finiteOrAbsent(p50LatencyMs))
        .set(u"p50_ttft_ms"_s, finiteOrAbsent(p50TtftMs))
        .set(u"tokens_per_sec"_s, finiteOrAbsent(tokensPerSec))
        .set(u"cost_usd"_s, finiteOrAbsent(costUsd))
        .set(u"input_tokens"_s, inputTokens)
        .set(u"output_tokens"_s, outputTokens)
        .set(u"first_used"_s, firstUsed)
        .set(u"last_used"_s, lastUsed)
        .value();
}

Result<ModelDetail::Endpoint> ModelDetail::Endpoint::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Endpoint endpoint;
    // An endpoint without a provider is still listed, under "?". encode() writes that placeholder
    // like any other name, so after a round trip it can no longer be told from a received one.
    endpoint.provider = fields.string(u"provider"_s).value_or(u"?"_s);
    endpoint.tag = fields.string(u"tag"_s);
    endpoint.contextLength = fields.decodeLenientInt(u"contextLength"_s);
    endpoint.maxCompletionTokens = fields.decodeLenientInt(u"maxCompletionTokens"_s);
    endpoint.quantization = fields.string(u"quantization"_s);
    endpoint.uptimeLast30m = fields.decodeLenientDouble(u"uptimeLast30m"_s);
    // A number here, whereas the status of a Twin is a text.
    endpoint.status = fields.decodeLenientInt(u"status"_s);
    endpoint.inputPerM = fields.decodeLenientDouble(u"inputPerM"_s);
    endpoint.outputPerM = fields.decodeLenientDouble(u"outputPerM"_s);
    endpoint.supportsTools = fields.boolean(u"supportsTools"_s);
    return endpoint;
}

JSONValue ModelDetail::Endpoint::encode() const {
    return KeyedEncoder()
        .set(u"provider"_s, provider)
        .set(u"tag"_s, tag)
        .set(u"contextLength"_s, contextLength)
        .set(u"maxCompletionTokens"_s, maxCompletionTokens)
        .set(u"quantization"_s, quantization)
        .set(u"uptimeLast30m"_s, finiteOrAbsent(uptimeLast30m))
        .set(u"status"_s, status)
        .set(u"inputPerM"_s, finiteOrAbsent(inputPerM))
        .set(u"outputPerM"_s, finiteOrAbsent(outputPerM))
        .set(u"supportsTools"_s, supportsTools)
        .value();
}

Result<ModelDetail::Endpoints> ModelDetail::Endpoints::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Endpoints endpoints;
    endpoints.source = fields.string(u"source"_s).value_or(QString());
    // Endpoints are decoded one by one, and the lossy list keeps one bad entry from costing the
    // others.
    endpoints.list = fields.lossyList<Endpoint>(u"list"_s);
    return endpoints;
}

JSONValue ModelDetail::Endpoints::encode() const {
    return KeyedEncoder().set(u"source"_s, source).set(u"list"_s, list).value();
}

// A price may arrive as a JSON number or as a text, so both forms are accepted. With pricing
// {"input": 2.5, "output": "10"}, "input" gives 2.5 directly and "output" is parsed to 10. A
// missing map, a missing key, an unparsable text or another JSON type such as true gives an absent
// price, never 0, which would mean free.
std::optional<double> ModelDetail::Twin::price(const QString& key) const {
    if (!pricing) {
        return std::nullopt;
    }
    const auto found = pricing->constFind(key);
    // The end test must come before `found` is dereferenced below.
    if (found == pricing->cend()) {
        return std::nullopt;
    }
    if (const double* number = found->numberRef()) {
        return *number;
    }
    if (const QString* text = found->stringRef()) {
        return finiteOrAbsent(parseNumericText(*text));
    }
    return std::nullopt;
}

Result<ModelDetail::Twin> ModelDetail::Twin::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Stands in for the isObject() test of the other blocks: a value that is not an object has no
    // "id" to give.
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Twin twin;
    // Set before the route and the display name, which both fall back on it.
    twin.id = *id;
    // A received route wins whatever the id looks like. Without one, the prefix decides: "or:x/y"
    // gives "openrouter" and "x-y" gives "direct". The test is case-sensitive, so "OR:x/y" counts
    // as direct.
    twin.route =
        fields.string(u"route"_s).value_or(twin.id.startsWith(u"or:"_s) ? u"openrouter"_s : u"direct"_s);
    twin.provider = fields.string(u"provider"_s);
    twin.displayName = fields.string(u"display_name"_s).value_or(twin.id);
    // The values stay raw JSON and are interpreted only in price(), so encode() hands back a text
    // price as a text.
    twin.pricing = fields.value<QMap<QString, JSONValue>>(u"pricing"_s);
    twin.status = fields.string(u"status"_s);
    return twin;
}

JSONValue ModelDetail::Twin::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"route"_s, route)
        .set(u"provider"_s, provider)
        .set(u"display_name"_s, displayName)
        .set(u"pricing"_s, pricing)
        .set(u"status"_s, status)
        .value();
}

Result<ModelDetail> ModelDetail::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // The one member whose error is passed on, since the rest describes this model and means
    // nothing without it.
    Result<AIModel> model = fields.require<AIModel>(u"model"_s);
    if (!model) {
        return model.error();
    }
    ModelDetail detail;
    detail.model = *model;
    // These three blocks stay absent when missing, while `twins` becomes an empty list, so readers
    // must test the blocks before use but can loop over the twins directly.
    detail.params = fields.value<Params>(u"params"_s);
    detail.measured = fields.value<Measured>(u"measured"_s);
    detail.endpoints = fields.value<Endpoints>(u"endpoints"_s);
    detail.twins = fields.lossyList<Twin>(u"twins"_s);
    return detail;
}

JSONValue ModelDetail::encode() const {
    return KeyedEncoder()
        .set(u"model"_s, model)
        .set(u"params"_s, params)
        .set(u"measured"_s, measured)
        .set(u"endpoints"_s, endpoints)
        .set(u"twins"_s, twins)
        .value();
}

} // namespace parlane
