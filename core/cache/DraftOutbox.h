#pragma once
// DraftOutbox: the composer drafts whose save on the server failed because the network was down.
// It keeps them in the offline cache (key "drafts.outbox": one JSON object, scope → PendingDraft) so
// they survive a restart, and sends them when the connection is back. At most one draft per scope.
//
// Lives on the main thread. The stored drafts are read once, by the first operation; operations asked
// for meanwhile wait for that read and then run in order, so nothing set before the read finishes is
// overwritten by it. The memory copy is authoritative: cache failures are ignored.
//
// flush() sends the drafts oldest first, asking the server for its copy of each scope before: a
// server copy at least as new wins and the local draft is dropped unsent. A draft is dropped only for
// a reason that no retry can change — the server's copy won, or the server refused it as a bad
// request (400, 404, 409, 413, 422). Any other failure (offline, rate limited, server errors, a locked
// session, a re-authentication request, a cancelled request) keeps the draft and every later one and
// stops the flush. A draft queued for a scope while its older draft is being sent is kept: the flush
// only removes the entry it handled. A draft removed or replaced before it is sent (before its turn,
// or while the server is asked about it) is not sent; its newer state waits for the next flush.
//
// clear() is for the sign-out: it forgets every draft in memory and in storage and abandons a flush
// in flight, so drafts the owner believed wiped never reappear or reach the server.
//
// A write of the drafts that fails (a full disk) leaves them in memory only, where a restart would lose
// them: notStored() says so, once, when writing starts failing while drafts are queued, and again only
// after a write has succeeded.
#include "api/APIClient.h"
#include "cache/CacheError.h"
#include "cache/PendingDraft.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace parlane {

class CacheStore;

class DraftOutbox final : public QObject {
    Q_OBJECT

public:
    static const QString storageKey; // "drafts.outbox"

    // Without a cache the outbox lives in memory only. `cache` must outlive the outbox.
    explicit DraftOutbox(CacheStore* cache, QObject* parent = nullptr);
    ~DraftOutbox() override;

    // Reads the stored drafts once; `done` (optional) runs when they are in memory.
    void load(std::function<void()> done = {});
    // Queues `draft` under its scope, replacing an earlier draft of that scope, and stores the outbox.
    void set(PendingDraft draft);
    // Forgets the scope's draft and stores the outbox; nothing is written when it has none.
    void remove(const QString& scope);
    // Sends every queued draft; `done` gets the number saved on the server, from the event loop, while
    // `context` lives. A flush asked for while one runs starts when that one ends.
    void flush(APIClient& api, QObject* context, std::function<void(int saved)> done);
    // Empties the outbox in memory and in storage and abandons a flush in flight (its callers get the
    // count saved so far).
    void clear();
    // Stores the drafts in memory again, for a cache emptied under the outbox (read first when not yet
    // read: the read must be asked before the cache is emptied). `done` runs once they are written (or
    // at once without a cache), from the event loop, while `context` lives.
    void writeBack(QObject* context, std::function<void()> done);

    // The drafts in memory, oldest first (ties by scope). Empty until the first read finished.
    QList<PendingDraft> drafts() const;
    bool isLoaded() const { return m_loaded; }
    bool isFlushing() const { return m_flushing; }

    // Whether a failed save of a draft is final: the server refused the draft itself.
    static bool dropsDraft(const APIError& error);
    // What the owner is told when the drafts could not be written.
    static QString notStoredText(const CacheError& error);

signals:
    // The queued drafts could not be written to the cache; `message` is notStoredText().
    void notStored(const QString& message);

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(int)> done;
    };

    // Runs `operation` now when the drafts are in memory, else after the first read.
    void whenLoaded(std::function<void()> operation);
    void loaded(QMap<QString, PendingDraft> stored);
    void store();
    // Follows the outcome of a write of the outbox, made while it held drafts or not.
    void written(const CacheStatus& status, bool heldDrafts);
    void startFlush();
    void flushNext();
    void checked(const PendingDraft& draft, const std::optional<QDateTime>& serverDate);
    void failed(const PendingDraft& draft, const APIError& error);
    // Removes `draft`'s scope only while its entry is still `draft`.
    void forgetIfUnchanged(const PendingDraft& draft);
    // Ends the flush in flight: stores the outbox (unless cleared) and answers its callers.
    void endFlush(bool storeOutbox);
    // Tells each caller still alive the count saved, from the event loop.
    static void answer(const QList<Waiter>& waiters, int saved);

    CacheStore* m_cache;
    QMap<QString, PendingDraft> m_drafts;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_storingFails = false; // the last write failed and the owner was told
    std::deque<std::function<void()>> m_waiting;

    // the flush in flight
    bool m_flushing = false;
    APIClient* m_api = nullptr;
    QList<PendingDraft> m_queue;
    int m_saved = 0;
    Call m_call;
    QList<Waiter> m_waiters;
    QList<Waiter> m_nextWaiters;
    APIClient* m_nextApi = nullptr;
};

} // namespace parlane
