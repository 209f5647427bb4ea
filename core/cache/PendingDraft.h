#pragma once
// PendingDraft: a composer draft waiting to reach the server (the outbox's element) or coming from
// it. Unlike the sync readers this record is strict: all four keys are required, since a stored
// draft that lost its scope or date could be sent to the wrong place or overwrite a newer one.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct PendingDraft {
    QString scope;
    QString text;
    QStringList attachmentIds;
    QDateTime updatedAt;

    // Fails when a key is missing or null, of another type, or the date does not read.
    static Result<PendingDraft> decode(const JSONValue& value);
    JSONValue encode() const;

    // Whether this draft should overwrite the server's copy: always when the server's copy has no
    // date, otherwise only when this one is strictly later (equal dates keep the server's copy).
    bool shouldReplace(const std::optional<QDateTime>& serverUpdatedAt) const;

    bool operator==(const PendingDraft&) const = default;
};

} // namespace parlane
