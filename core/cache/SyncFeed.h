#pragma once
// SyncFeed: the answer of the change feed, the changes after the client's position. `truncated`
// tells the client the feed does not hold every change after that position, so all of its data is
// stale. `runs` is carried for the server's sake and read by nothing here.
#include "cache/SyncChange.h"
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

namespace parlane {

struct SyncFeed {
    SyncFeed() = default;
    // A feed without runs or server time.
    SyncFeed(QList<SyncChange> changes, qint64 feedHead, bool isTruncated)
        : events(std::move(changes)), head(feedHead), truncated(isTruncated) {}

    QList<SyncChange> events;
    qint64 head = 0;
    bool truncated = false;
    QList<JSONValue> runs;
    std::optional<QDateTime> serverTime;

    // Fails only when the body is not a JSON object. An unreadable change is dropped alone; without a
    // readable "head" the head is the seq of the last kept change (not the largest), else 0.
    static Result<SyncFeed> decode(const JSONValue& value);
    // All five keys; "serverTime" only when present.
    JSONValue encode() const;

    bool operator==(const SyncFeed&) const = default;
};

} // namespace parlane
