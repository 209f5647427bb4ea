#include "cache/DraftRecord.h"

#include "models/KeyedDecoder.h"
#include "models/ServerDate.h"

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

std::optional<QDateTime> dateOf(const JSONValue& value) {
    const QString* text = value.stringRef();
    return text ? ServerDate::parse(*text) : std::nullopt;
}

} // namespace

std::optional<DraftRecord> DraftRecord::fromAnswer(const JSONValue& root) {
    const KeyedDecoder fields(root);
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
    if (const JSONValue* camel = fields.member(u"updatedAt"_s)) {
        record.updatedAt = dateOf(*camel);
    } else if (const JSONValue* snake = fields.member(u"updated_at"_s)) {
        record.updatedAt = dateOf(*snake);
    }
    return record;
}

} // namespace parlane
