/*
 * Reads both lists element by element, so one bad kind or lens does not fail the whole, and finds
 * the label for a kind id.
 */
#include "models/LensList.h"

#include "models/KeyedDecoder.h"

namespace parlane {

QString LensList::kindLabel(const QString& kindId) const {
    for (const LensKind& kind : kinds) {
        if (kind.id == kindId) {
            return kind.label;
        }
    }
    return kindId;
}

Result<LensList> LensList::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    LensList list;
    list.kinds = fields.lossyList<LensKind>(QStringLiteral("kinds"));
    list.lenses = fields.lossyList<StoredLens>(QStringLiteral("lenses"));
    // Runs after the lossy read to keep the rule on empty ids; kinds get no such filter.
    list.lenses.removeIf([](const StoredLens& lens) { return lens.id.isEmpty(); });
    return list;
}

} // namespace parlane
