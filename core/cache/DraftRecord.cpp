/*
 * Reads the server's copy of a draft in two steps, unwrapping the answer's root and then reading
 * the inner object.
 */
#include "cache/DraftRecord.h"

#include "models/KeyedDecoder.h"
#include "models/ServerDate.h"

using namespace Qt::StringLiterals;

namespace parlane {

std::optional<DraftRecord> DraftRecord::fromAnswer(const JSONValue& root) {
    const KeyedDecoder fields(root);
    // A null member counts as missing here, so it yields no record instead of an empty one.
    const JSONValue* draft = fields.present(u"draft"_s);
    if (draft == nullptr) {
        return std::nullopt;
    }
    return fromDraftObject(*draft);
}

DraftRecord DraftRecord::fromDraftObject(const JSONValue& draft) {
    const KeyedDecoder fields(draft);
    DraftRecord record;
    record.text = fields.string(u"text"_s).value_or(QString());
    // The key's presence decides, so an unreadable camel-case date never falls back to the
    // snake-case one.
    if (const JSONValue* camel = fields.member(u"updatedAt"_s)) {
        record.updatedAt = ServerDate::decode(*camel).toOptional();
    } else if (const JSONValue* snake = fields.member(u"updated_at"_s)) {
        record.updatedAt = ServerDate::decode(*snake).toOptional();
    }
    return record;
}

} // namespace parlane
