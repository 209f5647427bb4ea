/*
 * Keeps conversations, their details, searchable message texts and key-value entries in one SQLite
 * database, in a private file or in memory. open() connects and prepares the schema, and replaces
 * a damaged file by starting over. Models are stored as JSON; the columns beside it serve to
 * filter, sort and search. Reads treat JSON that no longer decodes as missing, while SQLite
 * failures come back as errors. upsertRow(), deleteRows() and writeMessages() open no transaction,
 * so that the public methods can combine them in one.
 */
#include "cache/CacheDatabase.h"

#include "cache/SearchText.h"
#include "platform/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

using Value = SQLiteDatabase::Value;

// Run on every connection, because apart from the journal mode these settings are not kept in the
// file. With a write-ahead log, synchronous=NORMAL keeps the database consistent after a power cut
// but may lose the last commits, which a cache can fetch again. secure_delete overwrites deleted
// content with zeros.
constexpr const char* connectionPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA secure_delete=ON;";

// IF EXISTS lets the same script run on a new file, which has no tables yet. A table added to the
// schema must be added here too, or a rebuild would fail on a CREATE TABLE for a table that is
// still there.
constexpr const char* dropTables = "DROP TABLE IF EXISTS conversations; DROP TABLE IF EXISTS details; "
                                   "DROP TABLE IF EXISTS messages; DROP TABLE IF EXISTS kv; "
                                   "DROP TABLE IF EXISTS message_fts;";

// Schema version 1. Changing any statement means a new version number: files of another version are
// rebuilt empty.
constexpr const char* schemaScript =
    "CREATE TABLE conversations (id TEXT PRIMARY KEY, json BLOB NOT NULL, title TEXT NOT NULL, pinned "
    "INTEGER NOT NULL, favorite INTEGER NOT NULL, archived INTEGER NOT NULL, project_id TEXT, sort_ts REAL "
    "NOT NULL);\n"
    "CREATE INDEX conversations_sort ON conversations (archived, pinned DESC, sort_ts DESC);\n"
    "CREATE TABLE details (conversation_id TEXT PRIMARY KEY, json BLOB NOT NULL, fetched_at REAL NOT "
    "NULL);\n"
    "CREATE TABLE messages (id TEXT PRIMARY KEY, conversation_id TEXT NOT NULL, role TEXT NOT NULL, active "
    "INTEGER NOT NULL, created_at REAL NOT NULL, text TEXT NOT NULL);\n"
    "CREATE INDEX messages_conv ON messages (conversation_id, created_at);\n"
    "CREATE VIRTUAL TABLE message_fts USING fts5(text, message_id UNINDEXED, conversation_id UNINDEXED, "
    "tokenize = 'unicode61 remove_diacritics 2');\n"
    "CREATE TABLE kv (key TEXT PRIMARY KEY, value BLOB NOT NULL, updated_at REAL NOT NULL);\n"
    "PRAGMA user_version = 1;";

// The order of the columns is the order in which upsertRow() binds its values. The JSON holds the
// whole conversation; the other columns repeat parts of it for queries and must be updated with
// it.
constexpr const char* upsertConversationSQL =
    "INSERT INTO conversations (id, json, title, pinned, favorite, archived, project_id, sort_ts) VALUES "
    "(?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET json=excluded.json, title=excluded.title, "
    "pinned=excluded.pinned, favorite=excluded.favorite, archived=excluded.archived, "
    "project_id=excluded.project_id, sort_ts=excluded.sort_ts";

// The column `index` of `row`, or NULL beyond its end (a reference: never a temporary's payload).
const Value& column(const SQLiteDatabase::Row& row, qsizetype index) {
    // Static, so that the returned reference stays valid after the call.
    static const Value null;
    return index < row.size() ? row.at(index) : null;
}

double secondsSince1970(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// The database file exists, 0600, before SQLite opens it: SQLite gives its write-ahead log and shared
// memory files the database file's permissions.
CacheStatus prepareFile(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder)) {
        return CacheError{u"Impossible de créer le dossier "_s + folder};
    }
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // NewOnly makes the open fail if the file appeared after the exists() check, and the
    // permissions are given at creation, so the file does not start out with wider ones.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
        return CacheError{u"Impossible de créer le fichier "_s + path + u": "_s + file.errorString()};
    }
    file.close();
    // Also applied to a file that already existed, whose permissions may be wider.
    if (!file.setPermissions(ownerOnly)) {
        return CacheError{u"Impossible de protéger le fichier "_s + path};
    }
    return {};
}

// A stored JSON document (a blob, or text read as UTF-8) decoded as T; absent when the column holds
// neither or the document no longer decodes: stale rows read as missing, never as errors.
template <typename T> std::optional<T> decodeStored(const Value& stored) {
    std::optional<JSONValue> json;
    if (const QByteArray* blob = stored.blob()) {
        json = JSONValue::parse(*blob);
    } else if (const QString* text = stored.text()) {
        json = JSONValue::parse(text->toUtf8());
    }
    if (!json) {
        return std::nullopt;
    }
    // Key-value entries are wanted as plain JSON, so parsing is enough for them; the other types
    // must also decode into their model.
    if constexpr (std::is_same_v<T, JSONValue>) {
        return json;
    } else {
        return T::decode(*json).toOptional();
    }
}

CacheResult<QByteArray> encodeForStorage(const JSONValue& value) {
    Result<QByteArray> bytes = value.encodedData();
    if (!bytes) {
        return CacheError{bytes.error().message};
    }
    return std::move(bytes).value();
}

// Reverses secondsSince1970(). A time such as 1700000000.123 s has no exact binary form, and its
// product with 1000 may fall just under the whole millisecond; rounding restores it where
// truncation would lose one.
QDateTime dateFromSeconds(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qRound64(seconds * 1000.0), Qt::UTC);
}

qint64 flag(bool value) {
    return value ? 1 : 0;
}

} // namespace

// Only damage to a database file leads to a fresh start: the file is moved aside and startOver()
// receives its new path. Other failures are returned and leave the file in place. If the move
// fails, its error replaces the first one.
CacheResult<std::unique_ptr<CacheDatabase>> CacheDatabase::open(const std::optional<QString>& filePath,
                                                                const QStringList& keptKeys) {
    std::unique_ptr<CacheDatabase> cache(new CacheDatabase(filePath, keptKeys));
    CacheStatus opened = cache->connect(filePath);
    if (!opened && filePath && opened.error().isDamage()) {
        const CacheResult<QString> moved = cache->moveDamagedFile();
        opened = moved ? cache->startOver(*moved) : CacheStatus(moved.error());
    }
    if (!opened) {
        return opened.error();
    }
    return cache;
}

CacheStatus CacheDatabase::connect(const std::optional<QString>& filePath) {
    // An earlier connection is closed first, so that two connections are never held at once.
    m_db.reset();
    if (filePath) {
        if (CacheStatus prepared = prepareFile(*filePath); !prepared) {
            return prepared;
        }
    }
    CacheResult<std::unique_ptr<SQLiteDatabase>> db = SQLiteDatabase::open(filePath.value_or(u":memory:"_s));
    if (!db) {
        return db.error();
    }
    m_db = std::move(db).value();
    if (CacheStatus ready = prepareSchema(); !ready) {
        // This must come before reset(), which destroys the connection it applies to. It is done
        // for damage only; after other failures the connection closes in the usual way.
        if (ready.error().isDamage()) {
            m_db->keepLogOnClose();
        }
        m_db.reset();
        return ready;
    }
    return {};
}

// A new file reports user_version 0, so it takes the same way as a file of another version: drop
// what exists, then create the tables.
CacheStatus CacheDatabase::prepareSchema() {
    if (CacheStatus pragmas = m_db->exec(connectionPragmas); !pragmas) {
        return pragmas;
    }
    const CacheResult<SQLiteDatabase::Rows> version = m_db->query("PRAGMA user_version");
    if (!version) {
        return version.error();
    }
    const qint64* current =
        version->isEmpty() || version->first().isEmpty() ? nullptr : version->first().first().integer();
    // The script sets user_version as its last statement, so tables count as current only once all
    // of them exist. schemaVersion and the number in the script must change together; if they
    // differed, the cache would be emptied at every open.
    if (current != nullptr && *current == schemaVersion) {
        return {};
    }
    if (CacheStatus dropped = m_db->exec(dropTables); !dropped) {
        return dropped;
    }
    return m_db->exec(schemaScript);
}

// Commits if `body` succeeds and rolls back if it, or the commit itself, fails. SQLite does not
// nest BEGIN, so `body` must not call another method that starts a transaction.
CacheStatus CacheDatabase::inTransaction(const std::function<CacheStatus()>& body) {
    if (CacheStatus begun = m_db->exec("BEGIN"); !begun) {
        return begun;
    }
    CacheStatus outcome = body();
    if (outcome) {
        outcome = m_db->exec("COMMIT");
    }
    if (!outcome) {
        // The first failure is what the caller needs; a failed rollback adds nothing to it.
        (void)m_db->exec("ROLLBACK");
    }
    return outcome;
}

// Uses m_clock when one is set, otherwise the system time in UTC.
double CacheDatabase::nowSeconds() const {
    return secondsSince1970(m_clock ? m_clock() : QDateTime::currentDateTimeUtc());
}

// Takes `page` as the complete list for one value of the archived flag. With A, B and C cached and
// a page of B and D, A and C are deleted with their details and messages, B is updated and D is
// added. Rows with the other flag value are not removed, and an empty page removes all rows with
// this one. A failure undoes the whole replacement.
CacheStatus CacheDatabase::replaceConversations(const QList<Conversation>& page, bool archived) {
    return inTransaction([&]() -> CacheStatus {
        QSet<QString> pageIds;
        for (const Conversation& conversation : page) {
            pageIds.insert(conversation.id);
        }
        const CacheResult<SQLiteDatabase::Rows> cached =
            m_db->query("SELECT id FROM conversations WHERE archived = ?", {flag(archived)});
        if (!cached) {
            return cached.error();
        }
        for (const SQLiteDatabase::Row& row : *cached) {
            const QString* id = column(row, 0).text();
            if (id == nullptr || pageIds.contains(*id)) {
                continue;
            }
            if (CacheStatus deleted = deleteRows(*id); !deleted) {
                return deleted;
            }
        }
        for (const Conversation& conversation : page) {
            if (CacheStatus written = upsertRow(conversation); !written) {
                return written;
            }
        }
        return {};
    });
}

// No explicit transaction is needed: SQLite runs a single statement as its own.
CacheStatus CacheDatabase::upsertConversation(const Conversation& conversation) {
    return upsertRow(conversation);
}

CacheStatus CacheDatabase::upsertConversations(const QList<Conversation>& list) {
    // One commit for the whole list: a commit per row costs a write of the log each, which for a long
    // list is most of a minute. A row that fails is left out and the others still go, as separate
    // writes would; the first failure is reported.
    if (CacheStatus begun = m_db->exec("BEGIN"); !begun) {
        return begun;
    }
    CacheStatus outcome;
    for (const Conversation& conversation : list) {
        // `outcome` stays a success until the first failure is stored, and the test on it keeps
        // later failures from replacing that one.
        if (CacheStatus written = upsertRow(conversation); !written && outcome) {
            outcome = written;
        }
    }
    // A failed commit outranks a failed row, because then none of the list was stored.
    if (CacheStatus committed = m_db->exec("COMMIT"); !committed) {
        (void)m_db->exec("ROLLBACK");
        return committed;
    }
    return outcome;
}

// Writes one conversation, new or known. The archived flag comes from the conversation itself, so
// a changed state moves the row to the other list.
CacheStatus CacheDatabase::upsertRow(const Conversation& conversation) {
    const CacheResult<QByteArray> json = encodeForStorage(conversation.encode());
    if (!json) {
        return json.error();
    }
    // A conversation without a project stores NULL, not an empty text.
    const Value projectId = conversation.projectId ? Value(*conversation.projectId) : Value();
    const CacheResult<SQLiteDatabase::Rows> written = m_db->query(
        upsertConversationSQL,
        {conversation.id, *json, conversation.title, flag(conversation.pinned), flag(conversation.favorite),
         flag(conversation.isArchived()), projectId, secondsSince1970(conversation.lastActivityAt())});
    return written ? CacheStatus() : CacheStatus(written.error());
}

CacheResult<QList<Conversation>>
CacheDatabase::conversations(ConversationFilter filter, const std::optional<QString>& query, qint64 limit) {
    // Built from fixed fragments only; the query text itself is bound.
    const QString trimmedQuery = query ? SearchText::trimmed(*query) : QString();
    // A query of blanks only counts as no query, so the whole list is returned.
    const bool byTitle = !trimmedQuery.isEmpty();
    // A title substring cannot use an index. Walking the sort index then costs a table lookup per
    // conversation, several times slower than scanning the table and sorting the few matches, so the
    // unary "+" keeps the planner off the index when a title is searched. Same rows, same order.
    QByteArray sql = byTitle ? "SELECT json FROM conversations WHERE +archived = ?"
                             : "SELECT json FROM conversations WHERE archived = ?";
    // The bindings must follow the order of the placeholders: archived flag, title pattern if any,
    // limit. A favorites search for "bud" with limit 20 binds 0, the pattern for "bud", and 20.
    // Every filter except `archived` binds 0, so an archived favorite does not appear among the
    // favorites.
    QList<Value> bindings{flag(filter == ConversationFilter::archived)};
    if (filter == ConversationFilter::favorites) {
        sql += " AND favorite = 1";
    } else if (filter == ConversationFilter::pinned) {
        sql += " AND pinned = 1";
    }
    if (byTitle) {
        // The backslash is the escape character here, so likePattern() must use the same one for a
        // % or _ that the owner typed.
        sql += " AND title LIKE ? ESCAPE '\\' ORDER BY +pinned DESC, +sort_ts DESC LIMIT ?";
        bindings.append(SearchText::likePattern(trimmedQuery));
    } else {
        // This order matches the conversations_sort index, so SQLite can read the first rows from
        // it without sorting.
        sql += " ORDER BY pinned DESC, sort_ts DESC LIMIT ?";
    }
    bindings.append(limit);
    const CacheResult<SQLiteDatabase::Rows> rows = m_db->query(sql.constData(), bindings);
    if (!rows) {
        return rows.error();
    }
    QList<Conversation> result;
    result.reserve(rows->size());
    for (const SQLiteDatabase::Row& row : *rows) {
        // Rows that do not decode are left out after LIMIT was applied, so the list can be shorter
        // than `limit` although more rows exist.
        if (std::optional<Conversation> conversation = decodeStored<Conversation>(column(row, 0))) {
            result.append(std::move(*conversation));
        }
    }
    return result;
}

// An error means the query failed; an absent value means there is no such row or its JSON no
// longer decodes.
CacheResult<std::optional<Conversation>> CacheDatabase::conversation(const QString& id) {
    const CacheResult<SQLiteDatabase::Rows> rows =
        m_db->query("SELECT json FROM conversations WHERE id = ?", {id});
    if (!rows) {
        return rows.error();
    }
    if (rows->isEmpty()) {
        return std::optional<Conversation>();
    }
    return decodeStored<Conversation>(column(rows->first(), 0));
}

CacheStatus CacheDatabase::deleteConversation(const QString& id) {
    // One transaction: a failure part-way must not leave a detail serving a deleted conversation.
    return inTransaction([&] { return deleteRows(id); });
}

// The schema declares no foreign keys, so nothing is deleted by cascade and each table must be
// named here. message_fts does not index conversation_id, so its statement reads the whole table.
// The caller provides the transaction.
CacheStatus CacheDatabase::deleteRows(const QString& id) {
    for (const char* sql :
         {"DELETE FROM conversations WHERE id = ?", "DELETE FROM details WHERE conversation_id = ?",
          "DELETE FROM messages WHERE conversation_id = ?",
          "DELETE FROM message_fts WHERE conversation_id = ?"}) {
        if (const CacheResult<SQLiteDatabase::Rows> deleted = m_db->query(sql, {id}); !deleted) {
            return deleted.error();
        }
    }
    return {};
}

CacheStatus CacheDatabase::set(const QString& key, const JSONValue& value) {
    const CacheResult<QByteArray> json = encodeForStorage(value);
    if (!json) {
        return json.error();
    }
    // Writing an existing key replaces its value and renews updated_at.
    const CacheResult<SQLiteDatabase::Rows> written =
        m_db->query("INSERT INTO kv (key, value, updated_at) VALUES (?,?,?) ON CONFLICT(key) DO UPDATE SET "
                    "value=excluded.value, updated_at=excluded.updated_at",
                    {key, *json, nowSeconds()});
    return written ? CacheStatus() : CacheStatus(written.error());
}

CacheResult<std::optional<JSONValue>> CacheDatabase::get(const QString& key) {
    const CacheResult<SQLiteDatabase::Rows> rows = m_db->query("SELECT value FROM kv WHERE key = ?", {key});
    if (!rows) {
        return rows.error();
    }
    if (rows->isEmpty()) {
        return std::optional<JSONValue>();
    }
    return decodeStored<JSONValue>(column(rows->first(), 0));
}

// Removing a key that does not exist is a success: the statement simply matches no row.
CacheStatus CacheDatabase::remove(const QString& key) {
    const CacheResult<SQLiteDatabase::Rows> deleted = m_db->query("DELETE FROM kv WHERE key = ?", {key});
    return deleted ? CacheStatus() : CacheStatus(deleted.error());
}

// Empties the tables but keeps the schema and its version, so the cache stays usable at once.
// VACUUM comes before the checkpoint because it writes through the log too; the checkpoint then
// moves those pages into the file and cuts the log to zero bytes. VACUUM cannot run inside a
// transaction, so this must not be called from one.
CacheStatus CacheDatabase::wipe() {
    if (CacheStatus emptied = m_db->exec("DELETE FROM conversations; DELETE FROM details; DELETE FROM "
                                         "messages; DELETE FROM message_fts; DELETE FROM kv;");
        !emptied) {
        return emptied;
    }
    // Best effort: the rows are gone already; these only scrub the files of their old pages.
    (void)m_db->exec("VACUUM");
    (void)m_db->query("PRAGMA wal_checkpoint(TRUNCATE)");
    return {};
}

CacheResult<CacheDatabase::Stats> CacheDatabase::stats() {
    Stats counts;
    // Each query is paired with the field that receives its count. To count another table, add a
    // field to Stats and a line here.
    const std::pair<const char*, qint64*> tables[] = {
        {"SELECT count(*) FROM conversations", &counts.conversations},
        {"SELECT count(*) FROM details", &counts.details},
        {"SELECT count(*) FROM messages", &counts.messages},
    };
    for (const auto& [sql, count] : tables) {
        const CacheResult<SQLiteDatabase::Rows> rows = m_db->query(sql);
        if (!rows) {
            return rows.error();
        }
        const qint64* value = rows->isEmpty() ? nullptr : column(rows->first(), 0).integer();
        *count = value != nullptr ? *value : 0;
    }
    return counts;
}

CacheStatus CacheDatabase::saveDetail(const ConversationDetail& detail) {
    ConversationDetail stored = detail;
    // The live run is removed from the copy, so a detail read back later does not present a run as
    // still going on.
    stored.liveRun.reset();
    const QString id = stored.conversation.id;
    return inTransaction([&]() -> CacheStatus {
        // The conversation row is written along with the detail because messageHits() joins on it:
        // without that row, the messages saved below would never be found.
        if (CacheStatus row = upsertRow(stored.conversation); !row) {
            return row;
        }
        const CacheResult<QByteArray> json = encodeForStorage(stored.encode());
        if (!json) {
            return json.error();
        }
        const CacheResult<SQLiteDatabase::Rows> written =
            m_db->query("INSERT INTO details (conversation_id, json, fetched_at) VALUES (?,?,?) ON "
                        "CONFLICT(conversation_id) DO UPDATE SET json=excluded.json, "
                        "fetched_at=excluded.fetched_at",
                        {id, *json, nowSeconds()});
        if (!written) {
            return written.error();
        }
        // Part of the same transaction, so the stored detail and the searchable messages always
        // come from the same save.
        return writeMessages(id, stored.messages);
    });
}

// Replaces all messages of the conversation. The old rows go first: otherwise messages no longer
// in the list would remain, and since message_fts has no unique key, every save would add another
// entry for the same message.
CacheStatus CacheDatabase::writeMessages(const QString& conversationId, const QList<Message>& messages) {
    for (const char* sql : {"DELETE FROM messages WHERE conversation_id = ?",
                            "DELETE FROM message_fts WHERE conversation_id = ?"}) {
        if (const CacheResult<SQLiteDatabase::Rows> deleted = m_db->query(sql, {conversationId}); !deleted) {
            return deleted.error();
        }
    }
    for (const Message& message : messages) {
        const QString text = message.visibleText();
        // The message id is the primary key for the whole table, so REPLACE also takes over a row
        // with the same id that belongs to another conversation.
        const CacheResult<SQLiteDatabase::Rows> row = m_db->query(
            "INSERT OR REPLACE INTO messages (id, conversation_id, role, active, created_at, text) VALUES "
            "(?,?,?,?,?,?)",
            {message.id, conversationId, messageRoleWire(message.role), flag(message.active),
             secondsSince1970(message.createdAt), text});
        if (!row) {
            return row.error();
        }
        // Only the visible thread is searchable; other branches keep their message row alone.
        if (!message.active || text.isEmpty()) {
            continue;
        }
        const CacheResult<SQLiteDatabase::Rows> indexed =
            m_db->query("INSERT INTO message_fts (text, message_id, conversation_id) VALUES (?,?,?)",
                        {text, message.id, conversationId});
        if (!indexed) {
            return indexed.error();
        }
    }
    return {};
}

// Returns the detail with the time it was fetched, from which a caller can judge its age. A
// missing row and one that no longer decodes both give an absent value, not an error.
CacheResult<std::optional<CacheDatabase::CachedDetail>> CacheDatabase::detail(const QString& id) {
    const CacheResult<SQLiteDatabase::Rows> rows =
        m_db->query("SELECT json, fetched_at FROM details WHERE conversation_id = ?", {id});
    if (!rows) {
        return rows.error();
    }
    if (rows->isEmpty()) {
        return std::optional<CachedDetail>();
    }
    std::optional<ConversationDetail> stored = decodeStored<ConversationDetail>(column(rows->first(), 0));
    if (!stored) {
        return std::optional<CachedDetail>();
    }
    const double* fetched = column(rows->first(), 1).real();
    // Without a readable moment the detail counts as fetched long ago: stale, never fresh.
    const QDateTime fetchedAt =
        fetched != nullptr ? dateFromSeconds(*fetched) : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return std::optional<CachedDetail>(CachedDetail{std::move(*stored), fetchedAt});
}

// Lists ids without decoding the JSON, so an id may appear here although detail() then finds its
// document unreadable.
CacheResult<QSet<QString>> CacheDatabase::cachedDetailIds() {
    const CacheResult<SQLiteDatabase::Rows> rows = m_db->query("SELECT conversation_id FROM details");
    if (!rows) {
        return rows.error();
    }
    QSet<QString> ids;
    for (const SQLiteDatabase::Row& row : *rows) {
        if (const QString* id = column(row, 0).text()) {
            ids.insert(*id);
        }
    }
    return ids;
}

// Joins two searches: message texts first, in order of relevance, then titles. `limit` applies to
// the messages only and up to 20 titles may follow, so a limit of 50 can return 70 hits.
CacheResult<QList<SearchHit>> CacheDatabase::search(const QString& text, qint64 limit) {
    // The owner's text reaches FTS5 only as quoted terms, so its quotes and operators are plain text.
    const QString match = SearchText::fullTextMatch(text);
    // Without a usable term neither query runs, so a blank search does not list conversations by
    // title.
    if (match.isEmpty()) {
        return QList<SearchHit>();
    }
    CacheResult<QList<SearchHit>> hits = messageHits(match, limit);
    if (!hits) {
        return hits;
    }
    // The filter `all` leaves archived conversations out, so these can be found by their messages
    // but not by title.
    const CacheResult<QList<Conversation>> titled = conversations(ConversationFilter::all, text, 20);
    if (!titled) {
        return titled.error();
    }
    QSet<QString> found;
    for (const SearchHit& hit : *hits) {
        found.insert(hit.conversationId);
    }
    for (const Conversation& conversation : *titled) {
        // A conversation already found through a message gets no extra title hit.
        if (found.contains(conversation.id)) {
            continue;
        }
        SearchHit hit;
        // The prefix sets these ids apart from message ids: a conversation "c7" found by its title
        // alone gives the hit "title:c7".
        hit.id = u"title:"_s + conversation.id;
        hit.conversationId = conversation.id;
        hit.role = u"title"_s;
        hit.createdAt = conversation.lastActivityAt();
        hit.title = conversation.title;
        hit.snippet = conversation.title;
        hits.value().append(std::move(hit));
    }
    return hits;
}

CacheResult<QList<SearchHit>> CacheDatabase::messageHits(const QString& match, qint64 limit) {
    // Both joins are inner, so an index entry without its message or conversation row gives no
    // hit. FTS5's `rank` puts the best match first. The snippet holds at most 18 tokens of column
    // 0, with matches between literal <b> marks, the rest of the text as stored and an ellipsis
    // where it was cut.
    const CacheResult<SQLiteDatabase::Rows> rows = m_db->query(
        "SELECT f.message_id, f.conversation_id, m.role, m.created_at, c.title, snippet(message_fts, 0, "
        "'<b>', '</b>', '\u2026', 18)\n"
        "FROM message_fts f JOIN messages m ON m.id = f.message_id JOIN conversations c ON c.id = "
        "f.conversation_id\n"
        "WHERE message_fts MATCH ? ORDER BY rank LIMIT ?",
        {match, limit});
    if (!rows) {
        return rows.error();
    }
    QList<SearchHit> hits;
    for (const SQLiteDatabase::Row& row : *rows) {
        const QString* messageId = column(row, 0).text();
        const QString* conversationId = column(row, 1).text();
        // A hit without both ids could not be opened, so it is skipped; the other columns have
        // fallbacks.
        if (messageId == nullptr || conversationId == nullptr) {
            continue;
        }
        SearchHit hit;
        hit.id = *messageId;
        hit.conversationId = *conversationId;
        hit.role = column(row, 2).text() != nullptr ? *column(row, 2).text() : u"assistant"_s;
        // createdAt keeps its default when the stored time is not a real number.
        if (const double* created = column(row, 3).real()) {
            hit.createdAt = dateFromSeconds(*created);
        }
        hit.title = column(row, 4).text() != nullptr ? *column(row, 4).text() : QString();
        hit.snippet = column(row, 5).text() != nullptr ? *column(row, 5).text() : QString();
        hits.append(std::move(hit));
    }
    return hits;
}

} // namespace parlane
