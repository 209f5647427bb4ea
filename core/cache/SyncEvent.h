#pragma once
// SyncEvent: one event of the live event stream. Reading never fails: data that is not JSON reads
// as JSON null, a member that cannot be read takes its default, and a name the client does not know
// (or a "change" whose change cannot be read) becomes `Unknown` carrying the name.
#include "cache/SyncChange.h"
#include "models/JSONValue.h"
#include "models/SSEEvent.h"

#include <QList>
#include <QString>

#include <variant>

namespace parlane {

struct SyncEvent {
    // The stream's greeting: the server's position and its running turns.
    struct Hello {
        qint64 head = 0;
        QList<JSONValue> runs;
        bool operator==(const Hello&) const = default;
    };
    struct Change {
        SyncChange change;
        bool operator==(const Change&) const = default;
    };
    // The server lost track of what this client missed: everything is stale up to `head`.
    struct Resync {
        qint64 head = 0;
        bool operator==(const Resync&) const = default;
    };
    struct Unknown {
        QString name;
        bool operator==(const Unknown&) const = default;
    };

    std::variant<Hello, Change, Resync, Unknown> value;

    // Uses the event's name (compared exactly, case included) and data; the SSE id is ignored.
    static SyncEvent fromSSE(const SSEEvent& event);

    bool operator==(const SyncEvent&) const = default;
};

} // namespace parlane
