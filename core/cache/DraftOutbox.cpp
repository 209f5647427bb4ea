#include "cache/DraftOutbox.h"

#include "api/DraftEndpoints.h"
#include "cache/CacheStore.h"
#include "cache/SyncEndpoints.h"
#include "models/DecodeMap.h"

#include <algorithm>

namespace parlane {

using DraftMap = QMap<QString, PendingDraft>;

const QString DraftOutbox::storageKey = QStringLiteral("drafts.outbox");

DraftOutbox::DraftOutbox(CacheStore* cache, QObject* parent)
    : QObject(parent)
    , m_cache(cache) {}

DraftOutbox::~DraftOutbox() {
    m_call.abort();
}

bool DraftOutbox::dropsDraft(const APIError& error) {
    if (error.kind != APIError::Kind::Server) {
        return false;
    }
    switch (error.httpStatus) {
    case 400:
    case 404:
    case 409:
    case 413:
    case 422:
        return true;
    default:
        return false;
    }
}

void DraftOutbox::load(std::function<void()> done) {
    whenLoaded([done = std::move(done)] {
        if (done) {
            done();
        }
    });
}

void DraftOutbox::whenLoaded(std::function<void()> operation) {
    if (m_loaded) {
        operation();
        return;
    }
    m_waiting.push_back(std::move(operation));
    if (m_loading) {
        return;
    }
    m_loading = true;
    if (m_cache == nullptr) {
        loaded({});
        return;
    }
    m_cache->getAs<DraftMap>(storageKey, this, [this](CacheResult<std::optional<DraftMap>> stored) {
        // A failed read or a document that no longer decodes is an empty outbox.
        loaded(stored ? stored.value().value_or(DraftMap()) : DraftMap());
    });
}

void DraftOutbox::loaded(QMap<QString, PendingDraft> stored) {
    m_loaded = true;
    m_loading = false;
    // Keyed by the draft's own scope, which is where it will be sent.
    for (const PendingDraft& draft : std::as_const(stored)) {
        m_drafts.insert(draft.scope, draft);
    }
    while (!m_waiting.empty()) {
        std::function<void()> operation = std::move(m_waiting.front());
        m_waiting.pop_front();
        operation();
    }
}

QString DraftOutbox::notStoredText(const CacheError& error) {
    const QString kept =
        QStringLiteral("Il reste dans la zone de saisie et partira au retour du réseau, tant "
                       "que Parlane reste ouvert.");
    if (error.isDiskFull()) {
        return QStringLiteral("Le disque est plein : le brouillon hors ligne n'a pas pu être gardé sur cet "
                              "ordinateur. ") +
               kept;
    }
    return QStringLiteral("Le brouillon hors ligne n'a pas pu être gardé sur cet ordinateur (") +
           error.description + QStringLiteral("). ") + kept;
}

void DraftOutbox::store() {
    if (m_cache != nullptr) {
        const bool heldDrafts = !m_drafts.isEmpty();
        m_cache->set(storageKey, Encode<DraftMap>::to(m_drafts), this,
                     [this, heldDrafts](CacheStatus status) { written(status, heldDrafts); });
    }
}

void DraftOutbox::written(const CacheStatus& status, bool heldDrafts) {
    if (status.ok()) {
        m_storingFails = false;
        return;
    }
    // An emptier outbox that could not be written leaves older drafts on the disk, which a flush
    // settles against the server's copies; only drafts held in memory alone are worth a word, and
    // none are once the outbox was cleared at a sign-out.
    if (heldDrafts && !m_drafts.isEmpty() && !m_storingFails) {
        m_storingFails = true;
        emit notStored(notStoredText(status.error()));
    }
}

void DraftOutbox::set(PendingDraft draft) {
    whenLoaded([this, draft = std::move(draft)] {
        m_drafts.insert(draft.scope, draft);
        store();
    });
}

void DraftOutbox::remove(const QString& scope) {
    whenLoaded([this, scope] {
        if (m_drafts.remove(scope) > 0) {
            store();
        }
    });
}

void DraftOutbox::writeBack(QObject* context, std::function<void()> done) {
    whenLoaded([this, context = QPointer<QObject>(context), done = std::move(done)] {
        if (m_cache == nullptr || m_drafts.isEmpty()) {
            // Nothing to put back; answered from the event loop all the same.
            QMetaObject::invokeMethod(
                context ? context.data() : this,
                [context, done] {
                    if (context && done) {
                        done();
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        m_cache->set(storageKey, Encode<DraftMap>::to(m_drafts), context,
                     [self = QPointer<DraftOutbox>(this), done](CacheStatus status) {
                         if (self) {
                             self->written(status, true);
                         }
                         if (done) {
                             done();
                         }
                     });
    });
}

QList<PendingDraft> DraftOutbox::drafts() const {
    QList<PendingDraft> list = m_drafts.values(); // in scope order, so ties stay in a fixed order
    std::stable_sort(list.begin(), list.end(),
                     [](const PendingDraft& a, const PendingDraft& b) { return a.updatedAt < b.updatedAt; });
    return list;
}

void DraftOutbox::clear() {
    const auto forget = [this] {
        m_call.abort();
        if (m_flushing) {
            endFlush(false);
        }
        answer(std::exchange(m_nextWaiters, {}), 0);
        m_drafts.clear();
        if (m_cache != nullptr) {
            m_cache->remove(storageKey);
        }
    };
    // Abandon the flush in flight at once: no draft may reach the server after the sign-out.
    m_call.abort();
    if (m_flushing) {
        endFlush(false);
    }
    whenLoaded(forget);
}

void DraftOutbox::flush(APIClient& api, QObject* context, std::function<void(int)> done) {
    whenLoaded([this, api = &api, context = QPointer<QObject>(context), done = std::move(done)] {
        if (m_flushing) {
            m_nextWaiters.append({context, done});
            m_nextApi = api;
            return;
        }
        m_api = api;
        m_waiters = {{context, done}};
        startFlush();
    });
}

void DraftOutbox::startFlush() {
    m_flushing = true;
    m_saved = 0;
    m_queue = drafts();
    flushNext();
}

void DraftOutbox::flushNext() {
    // A draft removed or replaced since the flush began is not sent: its newer state waits.
    while (!m_queue.isEmpty() && m_drafts.value(m_queue.first().scope) != m_queue.first()) {
        m_queue.removeFirst();
    }
    if (m_queue.isEmpty()) {
        endFlush(true);
        return;
    }
    const PendingDraft draft = m_queue.first();
    m_call = SyncEndpoints::draftRecord(
        *m_api, draft.scope, this, [this, draft](Result<std::optional<DraftRecord>, APIError> record) {
            if (!record) {
                failed(draft, record.error());
                return;
            }
            checked(draft, record.value() ? record.value()->updatedAt : std::nullopt);
        });
}

void DraftOutbox::checked(const PendingDraft& draft, const std::optional<QDateTime>& serverDate) {
    // Removed or replaced while the server was asked: sending it now would put the older text over
    // the composer's own newer save, or date the server's copy after the newer draft waiting here,
    // which the next flush would then drop.
    if (m_drafts.value(draft.scope) != draft) {
        m_queue.removeFirst();
        flushNext();
        return;
    }
    if (!draft.shouldReplace(serverDate)) {
        // The server's copy is at least as new: it wins.
        forgetIfUnchanged(draft);
        m_queue.removeFirst();
        flushNext();
        return;
    }
    m_call = DraftEndpoints::saveDraft(*m_api, draft.scope, draft.text, draft.attachmentIds, draft.updatedAt,
                                       this, [this, draft](Result<void, APIError> saved) {
                                           if (!saved) {
                                               failed(draft, saved.error());
                                               return;
                                           }
                                           forgetIfUnchanged(draft);
                                           ++m_saved;
                                           m_queue.removeFirst();
                                           flushNext();
                                       });
}

void DraftOutbox::failed(const PendingDraft& draft, const APIError& error) {
    if (!dropsDraft(error)) {
        // Offline, busy, locked, asked to re-authenticate or cancelled: a later flush may succeed.
        endFlush(true);
        return;
    }
    forgetIfUnchanged(draft);
    m_queue.removeFirst();
    flushNext();
}

void DraftOutbox::forgetIfUnchanged(const PendingDraft& draft) {
    const auto entry = m_drafts.constFind(draft.scope);
    if (entry != m_drafts.cend() && *entry == draft) {
        m_drafts.erase(entry);
    }
}

void DraftOutbox::answer(const QList<Waiter>& waiters, int saved) {
    for (const Waiter& waiter : waiters) {
        if (waiter.context && waiter.done) {
            QMetaObject::invokeMethod(
                waiter.context, [done = waiter.done, saved] { done(saved); }, Qt::QueuedConnection);
        }
    }
}

void DraftOutbox::endFlush(bool storeOutbox) {
    m_flushing = false;
    m_queue.clear();
    if (storeOutbox) {
        store();
    }
    answer(std::exchange(m_waiters, {}), m_saved);
    if (storeOutbox && !m_nextWaiters.isEmpty()) {
        m_waiters = std::exchange(m_nextWaiters, {});
        m_api = m_nextApi;
        startFlush();
    }
}

} // namespace parlane
