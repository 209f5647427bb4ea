#pragma once
// CacheDatabase: the offline cache's tables over one SQLite connection: the conversation list, the
// last fetched detail of each opened conversation with its messages, a full-text index over the
// active messages' text, and key-value JSON documents.
//
// Synchronous and owned by one thread at a time: the application reaches it only through CacheStore,
// which runs every call on the cache's worker thread, one whole call (with its transaction) after
// another. Reads never fail on stored JSON that no longer decodes: the row or value reads as absent.
// Writes that belong together run in one transaction and leave the previous content on failure.
//
// A file SQLite finds damaged (not a database, or malformed), when opening it or in the integrity
// check, is never used again nor deleted: it is moved aside, under a new name beside its old one, with
// its write-ahead log and shared-memory files, and a new empty file takes its place. The key-value
// documents named at open (the queued drafts) that can still be read from the damaged file are carried
// into the new one. A file that cannot be used for any other reason (locked by another process,
// unreadable, a full disk) is left where it is.
#include "cache/CacheError.h"
#include "cache/SQLiteDatabase.h"
#include "models/Conversation.h"
#include "models/ConversationDetail.h"
#include "models/ConversationFilter.h"
#include "models/JSONValue.h"
#include "models/SearchHit.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace parlane {

class CacheDatabase {
public:
    // A stored detail and the moment it was stored.
    struct CachedDetail {
        ConversationDetail detail;
        QDateTime fetchedAt;

        bool operator==(const CachedDetail&) const = default;
    };
    // The numbers of cached conversation rows, details and message rows.
    struct Stats {
        qint64 conversations = 0;
        qint64 details = 0;
        qint64 messages = 0;

        bool operator==(const Stats&) const = default;
    };

    // A damaged file moved aside and replaced by a new one.
    struct DamagedFile {
        // Where the damaged file is now; its "-wal" and "-shm" files, when it had them, are beside it
        // under the same name, so that SQLite still reads it whole.
        QString movedTo;
        // The documents named at open that were read back from it and written into the new file.
        QStringList keptKeys;

        bool operator==(const DamagedFile&) const = default;
    };

    static constexpr int schemaVersion = 1;

    // Opens the database file at `filePath`, or a private in-memory one when absent. Missing folders
    // are created 0700 and the file is kept 0600 (it holds whole conversations). A file of another
    // schema version is emptied and rebuilt, never migrated. A file SQLite cannot read as a database is
    // replaced (see above), carrying over the key-value documents under `keptKeys`.
    static CacheResult<std::unique_ptr<CacheDatabase>> open(const std::optional<QString>& filePath,
                                                            const QStringList& keptKeys = {});

    // SQLite's quick check over the whole file, which reads every page: slow on a large cache, so run
    // it away from the interface. A damaged file is replaced as open() does. Gives the file set aside,
    // by open() or by this check, or none when the file was sound. A check that cannot run (a lock held
    // by another process, an I/O error) changes nothing and gives its failure. Should the new file not
    // be made after the damaged one was moved, the cache works in memory for the rest of the run.
    CacheResult<std::optional<DamagedFile>> checkIntegrity();

    // Replaces the cached list of one kind (archived or not) by `page`: every cached conversation of
    // that kind missing from `page` is evicted with its detail, messages and full-text rows, then the
    // page is written. This is the cache's only eviction, so `page` must be the COMPLETE, unfiltered
    // list of that kind as the server has it: never one page of a paginated answer, a search result
    // or a filtered (favourites, pinned, project) list, or everything outside it is deleted.
    CacheStatus replaceConversations(const QList<Conversation>& page, bool archived);
    CacheStatus upsertConversation(const Conversation& conversation);
    // Writes every row of `list` in one transaction, evicting nothing. A row that fails is left out
    // (the others are written) and the first failure is reported.
    CacheStatus upsertConversations(const QList<Conversation>& list);
    // At most `limit` conversations of `filter`, pinned first then the latest activity first; with a
    // query, only titles holding the trimmed query as a literal substring (ASCII case ignored).
    CacheResult<QList<Conversation>> conversations(ConversationFilter filter,
                                                   const std::optional<QString>& query, qint64 limit);
    CacheResult<std::optional<Conversation>> conversation(const QString& id);
    // Removes the conversation with its detail, messages and full-text rows, all or nothing.
    CacheStatus deleteConversation(const QString& id);

    // Stores the detail (without its live run: a run in progress is never cached), its conversation
    // row, its messages and the full-text rows of its active messages, replacing what was stored.
    CacheStatus saveDetail(const ConversationDetail& detail);
    CacheResult<std::optional<CachedDetail>> detail(const QString& id);
    CacheResult<QSet<QString>> cachedDetailIds();

    // Offline search: message hits ranked by the full-text index (every letter-or-number run of
    // `text` must match as a word prefix), then up to 20 non-archived conversations whose title
    // holds the text and that gave no message hit, as "title:" hits.
    CacheResult<QList<SearchHit>> search(const QString& text, qint64 limit);

    CacheStatus set(const QString& key, const JSONValue& value);
    CacheResult<std::optional<JSONValue>> get(const QString& key);
    CacheStatus remove(const QString& key);

    // Empties every table, then vacuums and truncates the write-ahead log so that, with secure
    // deletion on, no deleted content stays in the files.
    CacheStatus wipe();
    CacheResult<Stats> stats();

    // The time written as `fetched_at` and `updated_at`; the current UTC time unless replaced.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    CacheDatabase(std::optional<QString> filePath, QStringList keptKeys)
        : m_filePath(std::move(filePath))
        , m_keptKeys(std::move(keptKeys)) {}
    // Opens the connection on `filePath` (in memory when absent) and readies its schema; on failure
    // no connection is kept.
    CacheStatus connect(const std::optional<QString>& filePath);
    CacheStatus prepareSchema();
    // Closes the damaged file and moves it aside with its companions; gives its new path.
    CacheResult<QString> moveDamagedFile();
    // Makes the new file and carries the kept documents over from the damaged one.
    CacheStatus startOver(const QString& damagedPath);
    // BEGIN, `body`, COMMIT; on any failure ROLLBACK and the first failure.
    CacheStatus inTransaction(const std::function<CacheStatus()>& body);
    CacheStatus upsertRow(const Conversation& conversation);
    CacheStatus deleteRows(const QString& id);
    CacheStatus writeMessages(const QString& conversationId, const QList<Message>& messages);
    CacheResult<QList<SearchHit>> messageHits(const QString& match, qint64 limit);
    double nowSeconds() const;

    std::optional<QString> m_filePath;
    QStringList m_keptKeys;
    std::unique_ptr<SQLiteDatabase> m_db;
    std::optional<DamagedFile> m_damagedFile;
    std::function<QDateTime()> m_clock;
};

} // namespace parlane
