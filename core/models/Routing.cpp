/*
 * Reads and writes the four optional texts of a routing record, stopping at the first one of the
 * wrong type.
 */
#include "models/Routing.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {

Result<Routing> Routing::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected a routing object")};
    }
    Routing routing;
    // Ties each key to the address of its member in the local `routing`, so the loop fills the
    // object in place. Given {"mode": "auto", "reason": 5}, it stores the mode, then fails at the
    // reason, and the half-filled object is dropped.
    const std::pair<const char16_t*, std::optional<QString>*> members[] = {
        {u"mode", &routing.mode},
        {u"selected", &routing.selected},
        {u"reason", &routing.reason},
        {u"servedBy", &routing.servedBy},
    };
    for (const auto& [key, field] : members) {
        Result<std::optional<QString>> read = fields.requireOptional<QString>(QString::fromUtf16(key));
        if (!read) {
            return read.error();
        }
        *field = *read;
    }
    return routing;
}

JSONValue Routing::encode() const {
    return KeyedEncoder()
        .set(QStringLiteral("mode"), mode)
        .set(QStringLiteral("selected"), selected)
        .set(QStringLiteral("reason"), reason)
        .set(QStringLiteral("servedBy"), servedBy)
        .value();
}

} // namespace parlane
