/*
 * Converts a queued draft to and from JSON and decides whether it wins over the server's copy.
 * Decoding stops at the first member that fails and returns that error, so no partly filled draft
 * gets out.
 */
#include "cache/PendingDraft.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<PendingDraft> PendingDraft::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{u"Type mismatch: expected an object"_s};
    }
    Result<QString> scope = fields.require<QString>(u"scope"_s);
    if (!scope) {
        return scope.error();
    }
    Result<QString> text = fields.require<QString>(u"text"_s);
    if (!text) {
        return text.error();
    }
    Result<QList<QString>> attachmentIds = fields.require<QList<QString>>(u"attachmentIds"_s);
    if (!attachmentIds) {
        return attachmentIds.error();
    }
    Result<QDateTime> updatedAt = fields.require<QDateTime>(u"updatedAt"_s);
    if (!updatedAt) {
        return updatedAt.error();
    }
    // The values follow the declaration order of the fields; scope and text are both strings, so
    // swapping them would still compile.
    return PendingDraft{*scope, *text, *attachmentIds, *updatedAt};
}

JSONValue PendingDraft::encode() const {
    return KeyedEncoder()
        .set(u"scope"_s, scope)
        .set(u"text"_s, text)
        .set(u"attachmentIds"_s, QList<QString>(attachmentIds))
        .set(u"updatedAt"_s, updatedAt)
        .value();
}

bool PendingDraft::shouldReplace(const std::optional<QDateTime>& serverUpdatedAt) const {
    // A local date of 10:00:05 beats 10:00:04 but not 10:00:05.
    return !serverUpdatedAt || updatedAt > *serverUpdatedAt;
}

} // namespace parlane
