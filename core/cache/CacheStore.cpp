/*
 * Turns each cache operation into a job that calls the matching CacheDatabase method on one worker
 * thread. The public methods only pack their arguments and pass them to perform(), which notes the
 * session epoch, queues the job and routes its result back. Because a single thread runs the jobs
 * in order, the database and the integrity outcome need no lock. The constructor queues the
 * integrity check ahead of everything else, and the destructor queues the thread's stop behind
 * everything else.
 */
#include "cache/CacheStore.h"

#include "api/ServerConfiguration.h"

using namespace Qt::StringLiterals;

namespace parlane {

CacheResult<std::unique_ptr<CacheStore>> CacheStore::open(const std::optional<QString>& filePath,
                                                          const QStringList& keptKeys) {
    CacheResult<std::unique_ptr<CacheDatabase>> database = CacheDatabase::open(filePath, keptKeys);
    if (!database) {
        return database.error();
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<CacheStore>(new CacheStore(std::move(database).value()));
}

QString CacheStore::fileName(const QUrl& server) {
    QString key = ServerConfiguration::storageKey(server);
    // Works on UTF-16 units with ASCII ranges, so an accented letter is replaced too and a
    // surrogate pair gives two underscores. A key "chat.example:8443" would give
    // "cache-chat.example_8443.sqlite".
    for (QChar& character : key) {
        const char16_t unit = character.unicode();
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-' || unit == u'_';
        if (!plain) {
            character = u'_';
        }
    }
    return u"cache-"_s + key + u".sqlite"_s;
}

// One slot per thread, shared by the stores used on it. While it is empty, perform() takes the
// store's current epoch.
thread_local std::optional<quint64> CacheStore::t_askEpoch;

void CacheStore::withEpoch(quint64 epoch, const std::function<void()>& operations) {
    // The previous value is put back afterwards, so calls can nest. perform() copies the epoch
    // when a job is asked, not when it runs: with the cache at epoch 4, a write asked inside
    // withEpoch(3) is refused even though the slot has long been restored.
    const std::optional<quint64> outer = t_askEpoch;
    t_askEpoch = epoch;
    operations();
    t_askEpoch = outer;
}

// Carries code 0, so a refusal reads neither as damage nor as a full disk.
CacheError CacheStore::staleSession() {
    return CacheError{u"Écriture d'une session terminée refusée."_s};
}

CacheStore::CacheStore(std::unique_ptr<CacheDatabase> database)
    : m_database(std::move(database)) {
    m_thread.setObjectName(u"ParlaneCache"_s);
    // Has no parent, because Qt refuses to move an object with a parent to another thread.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // First in the queue: no operation may read or write a file found damaged. Reading every page
    // takes a while on a large cache, which is why it runs here and not while the application starts.
    CacheResult<std::optional<DamagedFile>>* outcome = &m_damagedFile;
    // Without a context or callback no delivery is made; the outcome stays in m_damagedFile for
    // damagedFile() to read.
    perform<void>(nullptr,
                  [outcome](CacheDatabase& db) {
                      *outcome = db.checkIntegrity();
                      // Success here says nothing about the check, whose failure is kept in the
                      // outcome.
                      return CacheStatus();
                  },
                  {});
}

CacheStore::~CacheStore() {
    // Queued behind every job already asked for, so pending writes complete before the thread stops.
    QThread* thread = &m_thread;
    // Posted to the same receiver as the jobs, since Qt keeps posting order per receiver.
    QMetaObject::invokeMethod(
        m_worker, [thread] { thread->quit(); }, Qt::QueuedConnection);
    // Blocks the caller until the queue is drained. Only then may the members go, the database
    // included, as jobs hold raw pointers to them.
    m_thread.wait();
    delete m_worker;
}

void CacheStore::replaceConversations(QList<Conversation> page, bool archived, QObject* context,
                                      Callback<void> done) {
    // The job owns the page, since it runs after this call has returned; a reference to the
    // parameter would dangle. The operations below move their arguments in for the same reason.
    perform<void>(
        context,
        [page = std::move(page), archived](CacheDatabase& db) {
            return db.replaceConversations(page, archived);
        },
        std::move(done));
}

void CacheStore::upsertConversation(Conversation conversation, QObject* context, Callback<void> done) {
    perform<void>(
        context,
        [conversation = std::move(conversation)](CacheDatabase& db) {
            return db.upsertConversation(conversation);
        },
        std::move(done));
}

void CacheStore::upsertConversations(QList<Conversation> list, QObject* context, Callback<void> done) {
    perform<void>(
        context, [list = std::move(list)](CacheDatabase& db) { return db.upsertConversations(list); },
        std::move(done));
}

void CacheStore::conversations(ConversationFilter filter, std::optional<QString> query, qint64 limit,
                               QObject* context, Callback<QList<Conversation>> done) {
    perform<QList<Conversation>>(
        context,
        [filter, query = std::move(query), limit](CacheDatabase& db) {
            return db.conversations(filter, query, limit);
        },
        std::move(done));
}

void CacheStore::conversation(QString id, QObject* context, Callback<std::optional<Conversation>> done) {
    perform<std::optional<Conversation>>(
        context, [id = std::move(id)](CacheDatabase& db) { return db.conversation(id); }, std::move(done));
}

void CacheStore::deleteConversation(QString id, QObject* context, Callback<void> done) {
    perform<void>(
        context, [id = std::move(id)](CacheDatabase& db) { return db.deleteConversation(id); },
        std::move(done));
}

void CacheStore::saveDetail(ConversationDetail detail, QObject* context, Callback<void> done) {
    perform<void>(
        context, [detail = std::move(detail)](CacheDatabase& db) { return db.saveDetail(detail); },
        std::move(done));
}

void CacheStore::detail(QString id, QObject* context, Callback<std::optional<CachedDetail>> done) {
    perform<std::optional<CachedDetail>>(
        context, [id = std::move(id)](CacheDatabase& db) { return db.detail(id); }, std::move(done));
}

void CacheStore::cachedDetailIds(QObject* context, Callback<QSet<QString>> done) {
    perform<QSet<QString>>(
        context, [](CacheDatabase& db) { return db.cachedDetailIds(); }, std::move(done));
}

void CacheStore::search(QString text, qint64 limit, QObject* context, Callback<QList<SearchHit>> done) {
    perform<QList<SearchHit>>(
        context, [text = std::move(text), limit](CacheDatabase& db) { return db.search(text, limit); },
        std::move(done));
}

void CacheStore::set(QString key, JSONValue value, QObject* context, Callback<void> done) {
    perform<void>(
        context,
        [key = std::move(key), value = std::move(value)](CacheDatabase& db) { return db.set(key, value); },
        std::move(done));
}

// Gives the JSON as stored; getAs() makes the same database read but also decodes on the worker
// thread.
void CacheStore::get(QString key, QObject* context, Callback<std::optional<JSONValue>> done) {
    perform<std::optional<JSONValue>>(
        context, [key = std::move(key)](CacheDatabase& db) { return db.get(key); }, std::move(done));
}

void CacheStore::remove(QString key, QObject* context, Callback<void> done) {
    perform<void>(
        context, [key = std::move(key)](CacheDatabase& db) { return db.remove(key); }, std::move(done));
}

// The wipe is itself subject to the epoch check, so the epoch must be advanced before asking for
// it. Asked at epoch 3 and overtaken by an advance to 4 before it runs, it would be refused and
// leave the data in place.
void CacheStore::wipe(QObject* context, Callback<void> done) {
    perform<void>(
        context, [](CacheDatabase& db) { return db.wipe(); }, std::move(done));
}

void CacheStore::stats(QObject* context, Callback<Stats> done) {
    perform<Stats>(
        context, [](CacheDatabase& db) { return db.stats(); }, std::move(done));
}

void CacheStore::damagedFile(QObject* context, Callback<std::optional<DamagedFile>> done) {
    const CacheResult<std::optional<DamagedFile>>* outcome = &m_damagedFile;
    // Queued behind the integrity check, so a caller asking right after open() still gets its
    // outcome. The job returns a copy, so later calls can read it again.
    perform<std::optional<DamagedFile>>(
        context, [outcome](CacheDatabase&) { return *outcome; }, std::move(done));
}

} // namespace parlane
