/*
 * Translates one model's catalogue facts between JSON and CatalogInfo. Both decoders refuse a
 * value that is not an object, but CatalogInfo::decode then lets a bad field fall back to absent
 * or empty, while Reasoning::decode returns the error of the first bad key. The outer decoder
 * turns such an error into absent reasoning, so the strict part never fails the whole. The
 * encoders write the same key names that the decoders read, and availableBenchmarks works on the
 * benchmarks JSON that decode keeps as it came.
 */
#include "models/CatalogInfo.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"
#include "models/NumericDictionary.h"

#include <algorithm>

namespace parlane {
namespace {

// An empty map gives an empty object, so prices that are present but empty stay distinct from
// absent ones.
JSONValue encodedPrices(const QMap<QString, double>& prices) {
    JSONValue::Object object;
    for (auto it = prices.constBegin(); it != prices.constEnd(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

} // namespace

Result<CatalogInfo::Reasoning> CatalogInfo::Reasoning::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Result<std::optional<bool>> mandatory = fields.requireOptional<bool>(QStringLiteral("mandatory"));
    if (!mandatory) {
        return mandatory.error();
    }
    // The list reader returns nothing both for a missing key and for a value it cannot read, so
    // presence is checked separately. A missing "efforts" passes as none, while "efforts": "high"
    // is an error.
    const QString effortsKey = QStringLiteral("efforts");
    std::optional<QStringList> efforts = fields.stringList(effortsKey);
    if (!efforts && fields.present(effortsKey) != nullptr) {
        return Error{QStringLiteral("efforts: Type mismatch: expected an array of strings")};
    }
    Result<std::optional<QString>> defaultEffort =
        fields.requireOptional<QString>(QStringLiteral("defaultEffort"));
    if (!defaultEffort) {
        return defaultEffort.error();
    }
    return Reasoning{*mandatory, std::move(efforts), *defaultEffort};
}

JSONValue CatalogInfo::Reasoning::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("mandatory"), mandatory)
        .set(QStringLiteral("efforts"), efforts)
        .set(QStringLiteral("defaultEffort"), defaultEffort)
        .value();
}

Result<CatalogInfo> CatalogInfo::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    CatalogInfo info;
    // Texts and lists without an optional type fall back to empty, so for them a missing key and
    // an empty value look the same afterwards. The optional fields keep that difference.
    info.source = fields.string(QStringLiteral("source"));
    info.slug = fields.string(QStringLiteral("slug")).value_or(QString());
    info.inputModalities = fields.stringList(QStringLiteral("inputModalities")).value_or(QStringList());
    info.outputModalities = fields.stringList(QStringLiteral("outputModalities")).value_or(QStringList());
    info.supportedParameters =
        fields.stringList(QStringLiteral("supportedParameters")).value_or(QStringList());
    info.tokenizer = fields.string(QStringLiteral("tokenizer"));
    info.huggingFaceId = fields.string(QStringLiteral("huggingFaceId"));
    info.moderated = fields.boolean(QStringLiteral("moderated"));
    info.expirationDate = fields.string(QStringLiteral("expirationDate"));
    info.aliasOf = fields.string(QStringLiteral("aliasOf"));
    info.created = fields.decodeLenientInt(QStringLiteral("created"));
    info.reasoning = fields.value<Reasoning>(QStringLiteral("reasoning"));
    // A "prices" value that is not an object is passed over, which leaves the field absent instead
    // of failing the decode.
    if (const JSONValue* prices = fields.present(QStringLiteral("prices"))) {
        if (const JSONValue::Object* object = prices->objectRef()) {
            info.prices = numericDictionary(*object);
        }
    }
    info.benchmarks = fields.json(QStringLiteral("benchmarks"));
    info.rankedIn = fields.stringList(QStringLiteral("rankedIn")).value_or(QStringList());
    info.quantization = fields.string(QStringLiteral("quantization"));
    info.license = fields.string(QStringLiteral("license"));
    info.revision = fields.string(QStringLiteral("revision"));
    info.servedBy = fields.string(QStringLiteral("servedBy"));
    return info;
}

JSONValue CatalogInfo::encode() const {
    KeyedEncoder encoder;
    // Each key must stay spelled as in decode, since a mismatch would drop the field silently when
    // the result is read back.
    encoder.set(QStringLiteral("source"), source)
        .set(QStringLiteral("slug"), slug)
        .set(QStringLiteral("inputModalities"), inputModalities)
        .set(QStringLiteral("outputModalities"), outputModalities)
        .set(QStringLiteral("supportedParameters"), supportedParameters)
        .set(QStringLiteral("tokenizer"), tokenizer)
        .set(QStringLiteral("huggingFaceId"), huggingFaceId)
        .set(QStringLiteral("moderated"), moderated)
        .set(QStringLiteral("expirationDate"), expirationDate)
        .set(QStringLiteral("aliasOf"), aliasOf)
        .set(QStringLiteral("created"), created)
        .set(QStringLiteral("reasoning"), reasoning)
        .set(QStringLiteral("benchmarks"), benchmarks)
        .set(QStringLiteral("rankedIn"), rankedIn)
        .set(QStringLiteral("quantization"), quantization)
        .set(QStringLiteral("license"), license)
        .set(QStringLiteral("revision"), revision)
        .set(QStringLiteral("servedBy"), servedBy);
    // Prices go through encodedPrices, which builds the JSON object from the map, and only when
    // there are any to write.
    if (prices) {
        encoder.set(QStringLiteral("prices"), encodedPrices(*prices));
    }
    return encoder.value();
}

QStringList CatalogInfo::availableBenchmarks() const {
    const JSONValue::Object* object = benchmarks ? benchmarks->objectRef() : nullptr;
    if (object == nullptr) {
        return {};
    }
    // An array under "available" wins even when it is empty, with no fallback to the keys. Its
    // strings keep their order and duplicates, and other elements are skipped: ["b", 3, "a"] gives
    // "b", "a". When "available" is not an array, it is listed as a key like the others: {"x": {},
    // "available": true} gives "available", "x".
    const auto available = object->constFind(QStringLiteral("available"));
    if (available != object->constEnd() && available->isArray()) {
        QStringList names;
        for (const JSONValue& element : *available->arrayRef()) {
            if (const QString* name = element.stringRef()) {
                names.append(*name);
            }
        }
        return names;
    }
    // QMap keeps its keys in UTF-16 code-unit order; sort anyway so the rule does not hang on the map type.
    QStringList names = object->keys();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace parlane
