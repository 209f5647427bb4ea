/*
 * Turns the feed's JSON answer into a SyncFeed and back, under the same five key names. Reading is
 * lenient below the top level, so one bad field costs its own value and not the whole feed.
 */
#include "cache/SyncFeed.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<SyncFeed> SyncFeed::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return Error{u"Type mismatch: expected an object"_s};
    }
    SyncFeed feed;
    // The events come first: the head's default is taken from the changes that were kept.
    feed.events = fields.lossyList<SyncChange>(u"events"_s);
    // With kept changes of seq 7, 12 and 9 the fallback is 9, the last one's.
    const qint64 lastSeq = feed.events.isEmpty() ? 0 : feed.events.last().seq;
    feed.head = fields.decodeLenientInt(u"head"_s).value_or(lastSeq);
    feed.truncated = fields.boolean(u"truncated"_s).value_or(false);
    // A missing or non-array value leaves the list empty.
    if (const JSONValue* runs = fields.present(u"runs"_s); runs != nullptr && runs->arrayRef() != nullptr) {
        feed.runs = *runs->arrayRef();
    }
    feed.serverTime = fields.date(u"serverTime"_s);
    return feed;
}

JSONValue SyncFeed::encode() const {
    return KeyedEncoder()
        .set(u"events"_s, events)
        .set(u"head"_s, head)
        .set(u"truncated"_s, truncated)
        .set(u"runs"_s, runs)
        .set(u"serverTime"_s, serverTime)
        .value();
}

} // namespace parlane
