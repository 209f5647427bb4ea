#pragma once
// CacheStore: the application's offline cache, one SQLite database per server, owned by a worker
// thread of its own so that a VACUUM or a large write never blocks the interface.
//
// Every operation returns at once. Operations run on the worker thread one after another, in the
// order they were asked for, each whole (with its transaction) before the next. The result reaches
// `done` on the thread of `context`, from its event loop, and only while `context` lives: a receiver
// destroyed in the meantime is never called. A null context or an empty callback asks for no result
// (the operation still runs). See CacheDatabase for what each operation does.
#include "cache/CacheDatabase.h"
#include "cache/CacheDelivery.h"
#include "models/KeyedDecoder.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace parlane {

class CacheStore {
public:
    template <typename T> using Callback = std::function<void(CacheResult<T>)>;
    using Stats = CacheDatabase::Stats;
    using CachedDetail = CacheDatabase::CachedDetail;
    using DamagedFile = CacheDatabase::DamagedFile;

    // Opens the file at `filePath` (or a private in-memory database) on the calling thread, then hands
    // the connection to the worker thread, whose first job is the file's integrity check: a damaged
    // file is replaced (see CacheDatabase) before any operation reaches it, carrying over the
    // key-value documents under `keptKeys`. A failure means the application runs without a cache.
    static CacheResult<std::unique_ptr<CacheStore>> open(const std::optional<QString>& filePath,
                                                         const QStringList& keptKeys = {});

    // The cache file's name for a server address: "cache-" + the server's storage key + ".sqlite"
    // (see ServerConfiguration::storageKey), so that two servers on one host never share a file.
    // Characters other than ASCII letters, digits, ".", "-" and "_" in the host become "_", so the name
    // stays one plain file name.
    static QString fileName(const QUrl& server);

    // Lets every operation already asked for finish, then stops the worker thread. Results of those
    // operations still reach contexts that are alive.
    ~CacheStore();
    CacheStore(const CacheStore&) = delete;
    CacheStore& operator=(const CacheStore&) = delete;

    // `page` must be the complete, unfiltered list of its kind: see CacheDatabase.
    void replaceConversations(QList<Conversation> page, bool archived, QObject* context = nullptr,
                              Callback<void> done = {});
    void upsertConversation(Conversation conversation, QObject* context = nullptr, Callback<void> done = {});
    void upsertConversations(QList<Conversation> list, QObject* context = nullptr, Callback<void> done = {});
    void conversations(ConversationFilter filter, std::optional<QString> query, qint64 limit,
                       QObject* context, Callback<QList<Conversation>> done);
    void conversation(QString id, QObject* context, Callback<std::optional<Conversation>> done);
    void deleteConversation(QString id, QObject* context = nullptr, Callback<void> done = {});
    void saveDetail(ConversationDetail detail, QObject* context = nullptr, Callback<void> done = {});
    void detail(QString id, QObject* context, Callback<std::optional<CachedDetail>> done);
    void cachedDetailIds(QObject* context, Callback<QSet<QString>> done);
    void search(QString text, qint64 limit, QObject* context, Callback<QList<SearchHit>> done);
    void set(QString key, JSONValue value, QObject* context = nullptr, Callback<void> done = {});
    void get(QString key, QObject* context, Callback<std::optional<JSONValue>> done);
    // The document under `key` decoded as T (through Decode<T>); absent when missing or of another shape.
    template <typename T> void getAs(QString key, QObject* context, Callback<std::optional<T>> done);
    void remove(QString key, QObject* context = nullptr, Callback<void> done = {});
    void wipe(QObject* context = nullptr, Callback<void> done = {});
    void stats(QObject* context, Callback<Stats> done);
    // The damaged file set aside when the cache opened (at once, or by the integrity check), or none.
    // A check that could not run gives its failure.
    void damagedFile(QObject* context, Callback<std::optional<DamagedFile>> done);

    // ---- session epoch ----
    // Ending a session advances the epoch before wiping. Every operation carries the epoch it was
    // asked under and is refused (a CacheError, nothing changed) when the cache's epoch has moved on
    // by the time it runs, so work begun under the previous session cannot put that session's data
    // back into the wiped cache. A writer whose work may outlive a session (a load, a stream) takes
    // sessionEpoch() when the work begins and asks its writes inside withEpoch(); other operations
    // carry the epoch current when they are asked.
    quint64 sessionEpoch() const { return m_epoch.load(); }
    void advanceSessionEpoch() { m_epoch.fetch_add(1); }
    // Asks the operations that `operations` makes on this thread under `epoch`.
    void withEpoch(quint64 epoch, const std::function<void()>& operations);
    // The text of a refused operation.
    static CacheError staleSession();

private:
    explicit CacheStore(std::unique_ptr<CacheDatabase> database);

    // Runs `job` on the worker thread and hands its result to `done` through `context`.
    template <typename T>
    void perform(QObject* context, std::function<CacheResult<T>(CacheDatabase&)> job, Callback<T> done);

    std::unique_ptr<CacheDatabase> m_database; // used on the worker thread only
    // The integrity check's outcome, written by the worker's first job and read only by later jobs.
    CacheResult<std::optional<DamagedFile>> m_damagedFile{std::optional<DamagedFile>()};
    QThread m_thread;
    QObject* m_worker = nullptr; // lives on m_thread; every job is queued to it
    std::atomic<quint64> m_epoch{0};
    // The epoch withEpoch() asks under on this thread, if any.
    static thread_local std::optional<quint64> t_askEpoch;
};

template <typename T>
void CacheStore::perform(QObject* context, std::function<CacheResult<T>(CacheDatabase&)> job,
                         Callback<T> done) {
    auto outcome = std::make_shared<std::optional<CacheResult<T>>>();
    CacheDelivery* delivery = nullptr;
    if (context != nullptr && done) {
        delivery = new CacheDelivery;
        // Connected here, on the caller's thread, while `context` is known to be alive.
        QObject::connect(
            delivery, &CacheDelivery::delivered, context,
            [outcome, done = std::move(done)] { done(std::move(**outcome)); }, Qt::QueuedConnection);
        delivery->moveToThread(&m_thread);
    }
    CacheDatabase* database = m_database.get();
    const std::atomic<quint64>* epoch = &m_epoch;
    const quint64 askedUnder = t_askEpoch.value_or(m_epoch.load());
    QMetaObject::invokeMethod(
        m_worker,
        [database, outcome, delivery, epoch, askedUnder, job = std::move(job)] {
            if (askedUnder < epoch->load()) {
                outcome->emplace(staleSession());
            } else {
                outcome->emplace(job(*database));
            }
            if (delivery != nullptr) {
                emit delivery->delivered();
                delivery->deleteLater();
            }
        },
        Qt::QueuedConnection);
}

template <typename T> void CacheStore::getAs(QString key, QObject* context, Callback<std::optional<T>> done) {
    perform<std::optional<T>>(
        context,
        [key = std::move(key)](CacheDatabase& database) -> CacheResult<std::optional<T>> {
            CacheResult<std::optional<JSONValue>> stored = database.get(key);
            if (!stored) {
                return stored.error();
            }
            if (!stored.value()) {
                return std::optional<T>();
            }
            return Decode<T>::from(*stored.value()).toOptional();
        },
        std::move(done));
}

} // namespace parlane
