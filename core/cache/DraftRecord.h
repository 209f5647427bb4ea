#pragma once
// DraftRecord: what the outbox needs of the server's copy of a draft: its text and when it was last
// saved, to decide whether a queued draft is newer. Reading never fails.
#include "models/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct DraftRecord {
    QString text;
    std::optional<QDateTime> updatedAt;

    // The record of a draft answer's root: none when its "draft" member is missing or null (or the
    // root is not an object); otherwise the draft object read by fromDraftObject().
    static std::optional<DraftRecord> fromAnswer(const JSONValue& root);
    // "text" when it is a string, else empty. The date comes from "updatedAt" when that key is there
    // at all (even with an unreadable value, which gives no date); only otherwise from "updated_at".
    // A value that is not an object gives the empty text and no date.
    static DraftRecord fromDraftObject(const JSONValue& draft);

    bool operator==(const DraftRecord&) const = default;
};

} // namespace parlane
