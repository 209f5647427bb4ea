/*
 * Reads the model catalogue from JSON, writes it back under the same keys, and answers lookups on
 * the decoded list. Decoding is nested: the catalogue holds the OpenRouter state, which holds the
 * figures of the last synchronisation. At each of these levels only a value that is not an object
 * is an error; missing members become defaults or stay absent. The lookups scan the list in its
 * stored order and return copies.
 */
#include "models/ModelCatalog.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {
// The four counts fall back to 0, so a missing count looks the same as a real zero. Only syncedAt
// can show that a figure was not given.
Result<ModelCatalog::OpenRouterState::Sync>
ModelCatalog::OpenRouterState::Sync::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Sync sync;
    sync.syncedAt = fields.date(QStringLiteral("syncedAt"));
    sync.total = fields.decodeLenientInt(QStringLiteral("total")).value_or(0);
    sync.chat = fields.decodeLenientInt(QStringLiteral("chat")).value_or(0);
    sync.added = fields.decodeLenientInt(QStringLiteral("added")).value_or(0);
    sync.removed = fields.decodeLenientInt(QStringLiteral("removed")).value_or(0);
    return sync;
}

JSONValue ModelCatalog::OpenRouterState::Sync::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("syncedAt"), syncedAt)
        .set(QStringLiteral("total"), total)
        .set(QStringLiteral("chat"), chat)
        .set(QStringLiteral("added"), added)
        .set(QStringLiteral("removed"), removed)
        .value();
}

Result<ModelCatalog::OpenRouterState> ModelCatalog::OpenRouterState::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // Positional initialisation in declaration order: configured, then catalog. No error from the
    // inner figures is looked at, so they cannot make the whole state fail.
    return OpenRouterState{fields.boolean(QStringLiteral("configured")).value_or(false),
                           fields.value<Sync>(QStringLiteral("catalog"))};
}

JSONValue ModelCatalog::OpenRouterState::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("configured"), configured)
        .set(QStringLiteral("catalog"), catalog)
        .value();
}

Result<ModelCatalog> ModelCatalog::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    ModelCatalog catalog;
    // The list is lossy so that one unreadable model does not cost the user the rest of the
    // catalogue.
    catalog.models = fields.lossyList<AIModel>(QStringLiteral("models"));
    catalog.defaultModel = fields.string(QStringLiteral("defaultModel"));
    // Kept as raw JSON, with no fixed shape imposed, so encode() can write it back with members
    // this client does not interpret.
    catalog.registry = fields.json(QStringLiteral("registry"));
    catalog.dock = fields.stringList(QStringLiteral("dock")).value_or(QStringList());
    catalog.openrouter = fields.value<OpenRouterState>(QStringLiteral("openrouter"));
    return catalog;
}

JSONValue ModelCatalog::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("models"), models)
        .set(QStringLiteral("defaultModel"), defaultModel)
        .set(QStringLiteral("registry"), registry)
        .set(QStringLiteral("dock"), dock)
        .set(QStringLiteral("openrouter"), openrouter)
        .value();
}

QList<AIModel> ModelCatalog::chatModels() const {
    QList<AIModel> usable;
    for (const AIModel& candidate : models) {
        if (candidate.isChatUsable()) {
            usable.append(candidate);
        }
    }
    return usable;
}

// A linear scan where the first match wins: with ids "a", "b", "a", asking for "a" returns the
// first entry. The result is a copy, so changing it leaves the catalogue as it was.
std::optional<AIModel> ModelCatalog::model(const std::optional<QString>& id) const {
    if (!id) {
        return std::nullopt;
    }
    for (const AIModel& candidate : models) {
        if (candidate.id == *id) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> ModelCatalog::registryRefreshedAt() const {
    // The pointer refers to a value inside `registry` and is used only within this call. A missing
    // registry and a missing key both give null, and a date that does not read gives an absent
    // result too.
    const JSONValue* refreshedAt = registry ? registry->find(QStringLiteral("refreshedAt")) : nullptr;
    return refreshedAt ? ServerDate::decode(*refreshedAt).toOptional() : std::nullopt;
}

} // namespace parlane
