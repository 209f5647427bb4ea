/*
 * Maps a raw server-sent event to a typed one, choosing by event name after parsing the data once
 * for all branches.
 */
#include "cache/SyncEvent.h"

#include "models/KeyedDecoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

qint64 headOf(const KeyedDecoder& fields) {
    const JSONValue* head = fields.member(u"head"_s);
    // A missing or non-integer head becomes 0.
    return head ? head->intValue().value_or(0) : 0;
}

} // namespace

SyncEvent SyncEvent::fromSSE(const SSEEvent& event) {
    const QByteArray bytes = event.data.toUtf8();
    const JSONValue data = JSONValue::parse(bytes).value_or(JSONValue());
    const KeyedDecoder fields(data);
    if (event.event == u"hello"_s) {
        Hello hello;
        hello.head = headOf(fields);
        // Anything but an array leaves the list of runs empty, and the greeting still counts.
        if (const JSONValue* runs = fields.member(u"runs"_s); runs != nullptr && runs->arrayRef() != nullptr) {
            hello.runs = *runs->arrayRef();
        }
        return SyncEvent{hello};
    }
    if (event.event == u"resync"_s) {
        return SyncEvent{Resync{headOf(fields)}};
    }
    if (event.event == u"change"_s) {
        Result<SyncChange> change = SyncChange::decode(data);
        // A failed decode falls through to the last line, giving Unknown with the name "change".
        if (change) {
            return SyncEvent{Change{std::move(change).value()}};
        }
    }
    return SyncEvent{Unknown{event.event}};
}

} // namespace parlane
