/*
 * Turns one JSON value into a source record, giving up only when the number or the address cannot
 * be read and letting the other fields fall back to defaults.
 */
#include "models/ResearchSource.h"

#include "models/KeyedDecoder.h"

namespace parlane {

std::optional<ResearchSource> ResearchSource::parse(const JSONValue& value) {
    const KeyedDecoder fields(value);
    const std::optional<qint64> n = fields.decodeLenientInt(QStringLiteral("n"));
    std::optional<QString> url = fields.string(QStringLiteral("url"));
    if (!n || !url) {
        return std::nullopt;
    }
    ResearchSource source;
    source.n = *n;
    source.url = std::move(*url);
    source.title = fields.string(QStringLiteral("title")).value_or(QString());
    source.fetched = fields.boolean(QStringLiteral("fetched")).value_or(false);
    const JSONValue* evidence = fields.present(QStringLiteral("evidence"));
    // An array of three elements gives 3, and so does a plain 3. The key is read as a number only
    // when it holds no array, so a missing one leaves the count absent.
    if (const JSONValue::Array* items = evidence != nullptr ? evidence->arrayRef() : nullptr) {
        source.evidenceCount = items->size(); // whatever the elements hold
    } else {
        source.evidenceCount = fields.decodeLenientInt(QStringLiteral("evidence"));
    }
    source.failed = fields.boolean(QStringLiteral("error")).value_or(false);
    return source;
}

} // namespace parlane
