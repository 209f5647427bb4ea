// CacheDatabase: the file (schema, versions, permissions), the conversation list and its filters,
// details and their messages, all-or-nothing writes, key-value documents, wipe and stats.
#include "cache/CacheDatabase.h"

#include "CacheTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// These tests drive CacheDatabase through its public calls and compare what comes back with what
// was stored. Those about the file itself use the CacheFile fixture or a temporary folder, and
// open a RawConnection on the same path to read the schema or plant damage that the public calls
// cannot produce. The rest pass no location and work in memory. What a test needs closed or still
// open is set by scopes, by reset and by discarded results, so moving a declaration can change
// what is tested. The mask here ignores the owner's bits: a closed file gives zero when its
// permissions are ANDed with it.
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

// GoogleTest builds a new fixture for each test, so no test sees a file left by another.
class CacheFile : public ::testing::Test {
protected:
    // The caller owns the connection. Called as a bare statement, the returned pointer dies at the
    // semicolon, which closes the cache again and leaves only the file.
    std::unique_ptr<CacheDatabase> open() { return valueOf(CacheDatabase::open(path)); }

    QTemporaryDir folder;
    // Neither "data" nor "Parlane" exists yet, so opening has to create both levels. The
    // initializer reads folder, which must therefore stay declared above it.
    QString path = folder.filePath(QStringLiteral("data/Parlane/cache-localhost.sqlite"));
};

// Keeps the order of the list, so comparing the result also checks the sorting.
QStringList ids(const QList<Conversation>& list) {
    QStringList result;
    for (const Conversation& c : list) {
        result.append(c.id);
    }
    return result;
}

} // namespace

// The file format other versions of the client read: every statement as created.
TEST_F(CacheFile, NewFileHasSchemaVersionOne) {
    // Creates the file and closes it at once; the raw connection then reads what really reached
    // the disk.
    open();
    RawConnection raw(path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    // sqlite_master keeps the text of each CREATE statement, so these comparisons are literal: a
    // changed space or column order in the schema gives 0 instead of 1. The doubled quotes around
    // the tokenizer stand for single ones inside an SQL string. The first row counts seven exact
    // names, so the helper tables that FTS5 adds under longer names do not disturb it.
    const struct {
        const char* query;
        qint64 expected;
    } checks[] = {
        {"SELECT count(*) FROM sqlite_master WHERE name IN ('conversations', 'details', 'messages', 'kv', "
         "'message_fts', 'conversations_sort', 'messages_conv')",
         7},
        {"SELECT count(*) FROM sqlite_master WHERE sql = 'CREATE TABLE conversations (id TEXT PRIMARY KEY, "
         "json "
         "BLOB NOT NULL, title TEXT NOT NULL, pinned INTEGER NOT NULL, favorite INTEGER NOT NULL, archived "
         "INTEGER NOT NULL, project_id TEXT, sort_ts REAL NOT NULL)'",
         1},
        {"SELECT count(*) FROM sqlite_master WHERE sql = 'CREATE VIRTUAL TABLE message_fts USING fts5(text, "
         "message_id UNINDEXED, conversation_id UNINDEXED, tokenize = ''unicode61 remove_diacritics 2'')'",
         1},
        {"SELECT count(*) FROM sqlite_master WHERE sql = 'CREATE INDEX conversations_sort ON conversations "
         "(archived, pinned DESC, sort_ts DESC)'",
         1},
    };
    for (const auto& check : checks) {
        EXPECT_EQ(raw.integer(check.query), check.expected) << check.query;
    }
}

// The write-ahead log is recorded in the file; the other settings belong to the connection.
TEST_F(CacheFile, FileUsesTheWriteAheadLog) {
    auto cache = open();
    RawConnection raw(path);
    // The mode is a text and the helper reads an integer, hence the count of matching rows.
    EXPECT_EQ(raw.integer("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

// A file of any other version is emptied and rebuilt; a file at version 1 keeps its content.
TEST_F(CacheFile, OtherVersionsAreRebuiltEmpty) {
    // 0 is what SQLite reports for a file whose version was never set, 2 stands for a later
    // format.
    for (const int version : {0, 2}) {
        // Each round starts without a file, so the content written below is what the rebuild has
        // to drop. Both connections of the previous round were closed at the end of its body.
        QFile::remove(path);
        {
            // The inner scope closes the cache before the version is altered from outside.
            auto cache = open();
            expectOk(
                cache->upsertConversation(conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr)));
            expectOk(cache->set(QStringLiteral("k"), JSONValue(true)));
        }
        {
            // This connection must be gone too before the cache opens again, so that the rebuild
            // does not meet a second user of the file.
            RawConnection raw(path);
            raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
            raw.exec("CREATE TABLE IF NOT EXISTS leftover (x)");
        }
        auto cache = open();
        EXPECT_EQ(valueOf(cache->stats()), CacheDatabase::Stats{}) << version;
        // Stats count conversations, details and messages only, so the key-value table needs its
        // own check.
        EXPECT_EQ(valueOf(cache->get(QStringLiteral("k"))), std::nullopt) << version;
        RawConnection raw(path);
        EXPECT_EQ(raw.integer("PRAGMA user_version"), 1) << version;
    }
    // The last round left a file rebuilt at version 1, which this opening must accept as it is.
    auto cache = open();
    expectOk(cache->set(QStringLiteral("k"), JSONValue(true)));
    // Closing first means that the value read next comes from the file and not from a live
    // connection.
    cache.reset();
    EXPECT_EQ(valueOf(open()->get(QStringLiteral("k"))), JSONValue(true));
}

TEST_F(CacheFile, FolderAndFileAreTheOwnersAlone) {
    // Kept open until the end: SQLite normally deletes the "-wal" and "-shm" files when the last
    // connection closes, and the loop below needs them to exist.
    auto cache = open();
    expectOk(cache->set(QStringLiteral("k"), JSONValue(1)));
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & groupOrOther, QFileDevice::Permissions()) << file.toStdString();
    }
    // Both created levels are checked, "data" and "data/Parlane"; closing only the innermost
    // folder would fail here.
    for (const QString& created : {folder.filePath(QStringLiteral("data")), QFileInfo(path).absolutePath()}) {
        EXPECT_EQ(QFile::permissions(created) & groupOrOther, QFileDevice::Permissions())
            << created.toStdString();
    }
}

// A file left readable by others (an older build, a copy) is closed to them at the next open.
TEST_F(CacheFile, AnExistingOpenFileIsTightened) {
    open().reset();
    // Asserted, because if the permissions could not be loosened the final check would pass
    // without proving anything. The owner keeps read and write, which the next opening needs.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    open();
    EXPECT_EQ(QFile::permissions(path) & groupOrOther, QFileDevice::Permissions());
}

TEST(CacheDatabase, NoLocationGivesAnEmptyMemoryCacheEachTime) {
    auto first = valueOf(CacheDatabase::open(std::nullopt));
    expectOk(first->upsertConversation(conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr)));
    // The first cache is still open here, so a memory database shared between connections would
    // show its conversation c1.
    auto second = valueOf(CacheDatabase::open(std::nullopt));
    EXPECT_EQ(valueOf(second->stats()), CacheDatabase::Stats{});
}

TEST(CacheDatabase, ConversationsRoundTrip) {
    auto cache = valueOf(CacheDatabase::open(std::nullopt));
    // Sets the optional fields, with accents, a fraction of a second and a small cost, so that a
    // field lost or rounded in storage breaks the equality below. The last two arguments are
    // pinned and archived.
    Conversation full = conversation(QStringLiteral("c1"), QStringLiteral("Été « 2025 »"),
                                     u"2025-03-07T14:05:09.250Z", true, true);
    full.projectId = QStringLiteral("p1");
    full.favorite = true;
    full.settings = JSONValue::Object{{QStringLiteral("temperature"), 0.7}};
    full.messageCount = 12;
    full.totalCostUsd = 0.0042;
    full.branchLabel = QStringLiteral("Variante");
    // The opposite extreme: an empty title and no date.
    const Conversation bare = conversation(QStringLiteral("c2"), QString(), nullptr);
    for (const Conversation& c : {full, bare}) {
        expectOk(cache->upsertConversation(c));
        EXPECT_EQ(valueOf(cache->conversation(c.id)), c) << c.id.toStdString();
    }
    // An unknown id is a successful read with no value, not an error.
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("absent"))), std::nullopt);
}

TEST(CacheDatabase, ListFiltersAndOrder) {
    auto cache = valueOf(CacheDatabase::open(std::nullopt));
    Conversation favourite =
        conversation(QStringLiteral("fav"), QStringLiteral("Sujet F"), u"2025-03-01T00:00:00Z");
    favourite.favorite = true;
    // Stored in an order unlike any expected list, so the sorting must come from the query. "gone"
    // is pinned and has the latest date: if archived rows slipped into the other filters, it would
    // come first.
    for (const Conversation& c :
         {conversation(QStringLiteral("old"), QStringLiteral("Sujet O"), nullptr),
          conversation(QStringLiteral("new"), QStringLiteral("Sujet N"), u"2025-03-05T00:00:00Z"),
          conversation(QStringLiteral("pinOld"), QStringLiteral("Sujet P"), u"2025-02-01T00:00:00Z", true),
          conversation(QStringLiteral("pinNew"), QStringLiteral("Sujet Q"), u"2025-02-02T00:00:00Z", true),
          conversation(QStringLiteral("gone"), QStringLiteral("Sujet G"), u"2025-04-01T00:00:00Z", true,
                       true),
          favourite}) {
        expectOk(cache->upsertConversation(c));
    }
    // Pinned conversations come first, then the latest date: pinNew (2 February) and pinOld (1
    // February) precede new (5 March) and fav (1 March), and old, without a date, ends the list.
    // The limit cuts after sorting, so 3 keeps pinNew, pinOld and new.
    const struct {
        ConversationFilter filter;
        std::optional<QString> query;
        qint64 limit;
        QStringList expected;
    } cases[] = {
        {ConversationFilter::all, std::nullopt, 10, {"pinNew", "pinOld", "new", "fav", "old"}},
        {ConversationFilter::all, std::nullopt, 3, {"pinNew", "pinOld", "new"}},
        {ConversationFilter::pinned, std::nullopt, 10, {"pinNew", "pinOld"}},
        {ConversationFilter::favorites, std::nullopt, 10, {"fav"}},
        {ConversationFilter::archived, std::nullopt, 10, {"gone"}},
        // Searching a title keeps the same order and filters.
        {ConversationFilter::all, QStringLiteral("sujet"), 10, {"pinNew", "pinOld", "new", "fav", "old"}},
        {ConversationFilter::all, QStringLiteral("sujet"), 2, {"pinNew", "pinOld"}},
        {ConversationFilter::pinned, QStringLiteral("Sujet"), 10, {"pinNew", "pinOld"}},
        {ConversationFilter::archived, QStringLiteral("sujet"), 10, {"gone"}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ids(valueOf(cache->conversations(row.filter, row.query, row.limit))), row.expected)
            << int(row.filter) << " " << row.limit << " " << row.query.value_or(QString()).toStdString();
    }
}

// "%", "_" and "\" in the query are taken literally, and only spaces and tabs are trimmed.
TEST(CacheDatabase, ListQueryMatchesTitlesLiterally) {
    auto cache = valueOf(CacheDatabase::open(std::nullopt));
    // The titles differ just where a LIKE pattern would be loose. With "%" and "_" as wildcards,
    // "50%_off" would also find c1 and c2; taken literally it finds c0 and c3.
    const QStringList titles = {QStringLiteral("Promo 50%_off\\ ici"), QStringLiteral("Promo 50% off"),
                                QStringLiteral("Promo 50xxoff\\"), QStringLiteral("Promo 50%_off"),
                                QStringLiteral("Réunion d'équipe")};
    for (qsizetype index = 0; index < titles.size(); ++index) {
        expectOk(cache->upsertConversation(
            conversation(QStringLiteral("c%1").arg(index), titles.at(index), nullptr)));
    }
    // Trimming the first query leaves "50%_off\", which only c0 contains. Spaces and a tab trim to
    // nothing and list everything, like no query at all, while a line break survives trimming and
    // matches no title.
    const struct {
        std::optional<QString> query;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("  50%_off\\  "), {"c0"}},
        {QStringLiteral("50%_off"), {"c0", "c3"}},
        {QStringLiteral("_"), {"c0", "c3"}},
        {QStringLiteral("PROMO 50%"), {"c0", "c1", "c3"}},
        {QStringLiteral("d'équipe"), {"c4"}},
        {QStringLiteral("  \t"), {"c0", "c1", "c2", "c3", "c4"}},
        {QStringLiteral("\n"), {}},
        {std::nullopt, {"c0", "c1", "c2", "c3", "c4"}},
    };
    for (const auto& row : cases) {
        QStringList found = ids(valueOf(cache->conversations(ConversationFilter::all, row.query, 50)));
        // These conversations are all unpinned and undated, so nothing settles their order;
        // sorting the ids makes the comparison stable.
        found.sort();
        EXPECT_EQ(found, row.expected) << row.query.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(CacheDatabase, UndecodableRowsReadAsAbsent) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache.sqlite"));
    // A file rather than memory, since the raw connection has to reach the same data.
    auto cache = valueOf(CacheDatabase::open(path));
    expectOk(cache->upsertConversation(conversation(QStringLiteral("good"), QStringLiteral("A"), nullptr)));
    expectOk(cache->upsertConversation(conversation(QStringLiteral("bad"), QStringLiteral("B"), nullptr)));
    expectOk(cache->upsertConversation(conversation(QStringLiteral("null"), QStringLiteral("C"), nullptr)));
    expectOk(cache->set(QStringLiteral("k"), JSONValue(1)));
    {
        RawConnection raw(path);
        // Three kinds of damage: JSON cut short, a number where a document is expected, and a text
        // that is not JSON.
        raw.exec("UPDATE conversations SET json = CAST('{\"id\":' AS BLOB) WHERE id = 'bad';"
                 "UPDATE conversations SET json = 42 WHERE id = 'null';"
                 "UPDATE kv SET value = 'not json' WHERE key = 'k';");
    }
    // Damaged rows are skipped one by one; they neither fail the list nor hide the good row.
    EXPECT_EQ(ids(valueOf(cache->conversations(ConversationFilter::all, std::nullopt, 10))),
              QStringList{QStringLiteral("good")});
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("bad"))), std::nullopt);
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("null"))), std::nullopt);
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("k"))), std::nullopt);
}
