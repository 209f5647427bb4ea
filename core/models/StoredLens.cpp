/*
 * Builds a StoredLens from JSON, in one direction only. Once the value is known to be an object
 * nothing fails: unreadable texts become empty or absent, and the other fields stay absent.
 */
#include "models/StoredLens.h"

#include "models/KeyedDecoder.h"

namespace parlane {
Result<StoredLens> StoredLens::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    const auto text = [&](const QString& key) { return fields.string(key); };
    StoredLens lens;
    lens.id = fields.string(QStringLiteral("id")).value_or(QString());
    lens.lens = fields.string(QStringLiteral("lens")).value_or(QString());
    lens.content = fields.string(QStringLiteral("content")).value_or(QString());
    // first() goes through the keys in the order given, so "model" counts only when "model_id"
    // yields nothing.
    lens.modelId = fields.first({QStringLiteral("model_id"), QStringLiteral("model")}, text);
    lens.sources = fields.lossyList<LensSource>(QStringLiteral("sources"));
    // Must follow the read of the list: an entry can decode well and still have an empty url.
    // Dropping it here keeps isEmpty() from counting it as a source.
    lens.sources.removeIf([](const LensSource& source) { return source.url.isEmpty(); });
    lens.usage = fields.value<TokenUsage>(QStringLiteral("usage"));
    lens.costUsd = fields.first({QStringLiteral("cost_usd"), QStringLiteral("costUsd")},
                                [&](const QString& key) { return fields.decodeLenientDouble(key); });
    lens.exactCost = fields.boolean(QStringLiteral("exactCost"));
    lens.latencyMs = fields.first({QStringLiteral("latency_ms"), QStringLiteral("latencyMs")},
                                  [&](const QString& key) { return fields.decodeLenientInt(key); });
    lens.status = fields.string(QStringLiteral("status"));
    lens.error = fields.string(QStringLiteral("error"));
    lens.createdAt = fields.first({QStringLiteral("created_at"), QStringLiteral("createdAt")},
                                  [&](const QString& key) { return fields.date(key); });
    return lens;
}

} // namespace parlane
