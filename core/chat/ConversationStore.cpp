/*
 * Keeps the shared conversation list in step with the server and the offline cache. refresh()
 * shows the cached list when it has nothing fresh, then askServer() sends the request and
 * refreshAnswered() either applies and caches the answer or, without network, falls back to the
 * cache. refreshQuietly() takes a shorter path through the same accept() check and the same
 * writeList(). The caller's completion is handed from step to step, so code added to a path must
 * call it or pass it on.
 */
#include "chat/ConversationStore.h"

#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "cache/CacheStore.h"
#include "shell/Preferences.h"

#include <QMetaObject>

#include <algorithm>

namespace parlane {

// Only the filter is restored here; the list stays empty until a load is asked for.
ConversationStore::ConversationStore(APIClient& api, CacheStore* cache, Preferences& preferences,
                                     QObject* parent)
    : QObject(parent)
    , m_api(&api)
    , m_cache(cache)
    , m_preferences(&preferences)
    , m_filter(preferences.listFilter()) {}

ConversationStore::~ConversationStore() = default;

// An equal list changes nothing and emits nothing. Otherwise the hashes and the order flag are
// brought up to date before the announcement, because a directly connected listener may query the
// store from inside the signal.
void ConversationStore::setItems(QList<Conversation> items) {
    if (items != m_items) {
        m_items = std::move(items);
        hashIds();
        m_inListOrder = std::is_sorted(m_items.cbegin(), m_items.cend(), &ConversationStore::comesBefore);
        announceItems();
    }
}

void ConversationStore::hashIds() {
    m_idHashes.resize(m_items.size());
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        m_idHashes[position] = qHash(m_items.at(position).id);
    }
}

void ConversationStore::announceItems() {
    // Counted before the signal, so a listener reading itemsVersion() gets the number of this
    // change.
    ++m_itemsVersion;
    emit itemsChanged();
}

void ConversationStore::setLoading(bool loading) {
    if (loading != m_loading) {
        m_loading = loading;
        emit isLoadingChanged();
    }
}

void ConversationStore::setStale(bool stale) {
    if (stale != m_stale) {
        m_stale = stale;
        emit isStaleChanged();
    }
}

void ConversationStore::setFilter(ConversationFilter filter) {
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    m_preferences->setListFilter(filter);
    emit filterChanged();
    // Queued, so the setter returns before any loading starts. Two quick filter changes queue two
    // refreshes; both read the latest filter when they run, and the second supersedes the first.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void ConversationStore::reset() {
    ++m_resets;
    m_changes.clear();
    setItems({});
    setStale(false);
    // Every load in flight is superseded and none will end the flag: it ends here.
    setLoading(false);
    ++m_generation;
}

// ---- loading ----

void ConversationStore::refresh(QObject* context, Finished finished) {
    // Taking a new ticket supersedes the loads already in flight: if A holds 1 and B then takes 2,
    // A's answer finds 1 != 2 and is dropped.
    const quint64 ticket = ++m_generation;
    const ConversationFilter filter = m_filter; // the whole load uses the filter of its start
    // Read at the start and carried to writeList(), so the write is tied to the session the load
    // began in. The 0 used without a cache never reaches a write.
    const quint64 epoch = m_cache != nullptr ? m_cache->sessionEpoch() : 0;
    const ContextCallback<> callback(context, std::move(finished));
    const Finished end = [callback] { callback(); };
    // A list that is filled and not stale skips the cache, which could only replace it with
    // something older.
    if (m_cache == nullptr || (!m_items.isEmpty() && !m_stale)) {
        askServer(ticket, filter, epoch, end);
        return;
    }
    // The cached list shows only while nothing newer has: no newer load, no server answer applied.
    const quint64 appliedBefore = m_appliedRequest;
    m_cache->conversations(
        filter, std::nullopt, cacheLimit, this,
        [this, ticket, filter, epoch, appliedBefore, end](CacheResult<QList<Conversation>> cached) {
            // An empty cached list is not shown at this stage: the server is about to be asked,
            // and blanking a stale list would gain nothing.
            if (cached.ok() && ticket == m_generation && m_appliedRequest == appliedBefore &&
                !cached.value().isEmpty()) {
                setItems(std::move(cached).value());
            }
            askServer(ticket, filter, epoch, end);
        });
}

void ConversationStore::askServer(quint64 ticket, ConversationFilter filter, quint64 epoch,
                                  const Finished& end) {
    if (ticket != m_generation) {
        end(); // superseded while the cache was read: its answer could only be dropped
        return;
    }
    // Numbered when sent, not when refresh() began, so a quiet reload sent during the cache read
    // has a lower number and cannot replace this answer.
    const quint64 request = ++m_requests;
    setLoading(true);
    ConversationEndpoints::listConversations(
        *m_api, filter, std::nullopt, Nullable<QString>(), serverLimit, this,
        [this, ticket, request, filter, epoch, end](ListAnswer answer) {
            refreshAnswered(ticket, request, filter, epoch, std::move(answer), end);
        });
}

void ConversationStore::refreshAnswered(quint64 ticket, quint64 request, ConversationFilter filter,
                                        quint64 epoch, ListAnswer answer, const Finished& end) {
    // A superseded refresh leaves the flag to the newer one.
    const Finished finish = [this, ticket, end] {
        if (ticket == m_generation) {
            setLoading(false);
        }
        end();
    };
    if (answer.ok()) {
        // accept() must come before the list is touched, as it also records this request as the
        // newest applied.
        if (!accept(ticket, request)) {
            finish();
            return;
        }
        QList<Conversation> list = std::move(answer).value();
        setItems(list);
        setStale(false);
        // The completion travels with the cache write, so the loading flag falls after that write
        // has answered, not as soon as the list shows.
        writeList(filter, list, epoch, finish);
        return;
    }
    // Only a network failure marks the list stale and turns to the cache. Any other error leaves
    // the items and the stale flag as they were.
    if (ticket == m_generation && answer.error().isNetwork()) {
        setStale(true);
        fallBackToCache(ticket, request, filter, finish);
        return;
    }
    finish();
}

void ConversationStore::fallBackToCache(quint64 ticket, quint64 request, ConversationFilter filter,
                                        const Finished& end) {
    if (m_cache == nullptr) {
        end();
        return;
    }
    // The failed request was never recorded as applied, so the check compares against its number.
    // If request 5 failed and a quiet reload numbered 6 landed during this read, 6 < 5 is false
    // and the newer list stays.
    m_cache->conversations(filter, std::nullopt, cacheLimit, this,
                           [this, ticket, request, end](CacheResult<QList<Conversation>> cached) {
                               // Looked at again on return: a filter change, a reset or a newer answer
                               // meanwhile must not bring this list back.
                               if (cached.ok() && ticket == m_generation && m_appliedRequest < request) {
                                   // An empty result is applied here because no server answer will
                                   // follow from this load, and the items shown may still belong
                                   // to the previous filter.
                                   setItems(std::move(cached).value()); // even when empty
                               }
                               end();
                           });
}

void ConversationStore::refreshQuietly(QObject* context, Finished finished) {
    // The ticket is read without being advanced: a quiet reload does not cancel a refresh in
    // flight, but a refresh started after it makes its answer stale.
    const quint64 ticket = m_generation;
    const ConversationFilter filter = m_filter;
    const quint64 epoch = m_cache != nullptr ? m_cache->sessionEpoch() : 0;
    const quint64 request = ++m_requests;
    const ContextCallback<> callback(context, std::move(finished));
    ConversationEndpoints::listConversations(
        *m_api, filter, std::nullopt, Nullable<QString>(), serverLimit, this,
        [this, ticket, request, filter, epoch, callback](ListAnswer answer) {
            const Finished end = [callback] { callback(); };
            if (!answer.ok() || !accept(ticket, request)) {
                end();
                return;
            }
            QList<Conversation> list = std::move(answer).value();
            setItems(list);
            setStale(false);
            if (filter == ConversationFilter::all) {
                writeList(filter, list, epoch, end);
            } else {
                end();
            }
        });
}

// Not a plain test: a success uses up the request number, so a second call for the same answer
// returns false. With requests 7 and 8 in flight, 8 arriving first records 8, and 7 is then
// refused because 7 <= 8.
bool ConversationStore::accept(quint64 ticket, quint64 request) {
    if (ticket != m_generation || request <= m_appliedRequest) {
        return false;
    }
    m_appliedRequest = request;
    return true;
}

void ConversationStore::writeList(ConversationFilter filter, const QList<Conversation>& list, quint64 epoch,
                                  Finished next) {
    if (m_cache == nullptr) {
        next();
        return;
    }
    // Replacing evicts every cached conversation of the kind that the list lacks: only a list that is
    // the whole of its kind may do it. A full page may have left some out; those are only updated.
    const bool wholeKind = (filter == ConversationFilter::all || filter == ConversationFilter::archived) &&
                           list.size() < serverLimit;
    // The lambda borrows the locals by reference, so it must run before writeList() returns.
    m_cache->withEpoch(epoch, [&] {
        // Under "all", 299 conversations replace the cached ones, while 300 may be a cut-off page
        // and are only upserted. Twelve favourites are upserted too, since they say nothing about
        // the rest. Either way `next` runs whatever the write's status, as the list is already on
        // show.
        if (wholeKind) {
            m_cache->replaceConversations(list, filter == ConversationFilter::archived, this,
                                          [next](CacheStatus) { next(); });
        } else {
            m_cache->upsertConversations(list, this, [next](CacheStatus) { next(); });
        }
    });
}

} // namespace parlane
