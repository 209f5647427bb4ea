/*
 * Converts a journal entry between JSON and the struct, replacing an unreadable id by 0 and an
 * unreadable event name by "?".
 */
#include "models/AuthEvent.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<AuthEvent> AuthEvent::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // The values are matched to members by position, so this order must follow the declaration in
    // the header.
    return AuthEvent{
        fields.decodeLenientInt(u"id"_s).value_or(0),
        fields.date(u"at"_s),
        fields.string(u"event"_s).value_or(u"?"_s),
        fields.string(u"ip"_s),
        fields.json(u"detail"_s),
    };
}

JSONValue AuthEvent::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"at"_s, at)
        .set(u"event"_s, event)
        .set(u"ip"_s, ip)
        .set(u"detail"_s, detail)
        .value();
}

} // namespace parlane
