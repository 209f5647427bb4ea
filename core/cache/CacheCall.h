#pragma once
// CacheCall: offline-cache operations as Calls, so that a load waiting on the cache is held, replaced
// and aborted exactly like one waiting on the server. The cache cannot take back an operation it has
// queued: aborting the Call only guarantees that its result never reaches the caller.
#include "api/Pending.h"
#include "cache/CacheStore.h"

#include <functional>
#include <utility>

namespace parlane::CacheCall {

template <typename T> using Done = std::function<void(CacheResult<T>)>;

// Starts one CacheStore operation through `ask`, which gets the receiver and the callback to hand to
// the store. `done` runs from the event loop while `context` lives, unless the call was aborted.
template <typename T>
Call of(QObject* context, const std::function<void(QObject* receiver, CacheStore::Callback<T> deliver)>& ask,
        Done<T> done) {
    auto* pending = new Pending<T, CacheError>(context, std::move(done));
    ask(pending, [pending](CacheResult<T> result) { pending->deliver(std::move(result)); });
    return Call(pending);
}

// The stored detail of a conversation, if any.
inline Call detail(CacheStore& cache, const QString& id, QObject* context,
                   Done<std::optional<CacheStore::CachedDetail>> done) {
    return of<std::optional<CacheStore::CachedDetail>>(
        context, [&cache, id](QObject* receiver, auto deliver) { cache.detail(id, receiver, deliver); },
        std::move(done));
}

// Stores a detail with its messages and its conversation row.
inline Call saveDetail(CacheStore& cache, ConversationDetail detail, QObject* context, Done<void> done) {
    return of<void>(
        context,
        [&cache, detail = std::move(detail)](QObject* receiver, auto deliver) {
            cache.saveDetail(detail, receiver, deliver);
        },
        std::move(done));
}

} // namespace parlane::CacheCall
