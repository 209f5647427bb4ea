// SQLiteDatabase: opening, values in and out exactly, only the first statement, every failure
// reported with SQLite's message.
#include "cache/SQLiteDatabase.h"

#include "CacheTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::valueOf;
using Value = SQLiteDatabase::Value;

namespace {

// Runs small statements against fresh in-memory databases, so no test sees another's tables. exec
// takes a script of several statements and returns a status, while query takes one statement with
// its bound values and returns the rows. Successful results are unwrapped with valueOf, which
// fails the test on an error; tests of failures read error() themselves.
std::unique_ptr<SQLiteDatabase> memoryDatabase() {
    return valueOf(SQLiteDatabase::open(QStringLiteral(":memory:")));
}

} // namespace

TEST(SQLiteDatabase, MemoryDatabasesArePrivateAndEmpty) {
    auto first = memoryDatabase();
    parlane::test::expectOk(first->exec("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    // Opened while the first is still alive: if ":memory:" were shared, table t would show up in
    // this one's schema.
    auto second = memoryDatabase();
    EXPECT_TRUE(valueOf(second->query("SELECT name FROM sqlite_master")).isEmpty());
}

TEST(SQLiteDatabase, OpeningInAMissingFolderFails) {
    QTemporaryDir folder;
    const CacheResult<std::unique_ptr<SQLiteDatabase>> opened =
        SQLiteDatabase::open(folder.filePath(QStringLiteral("absent/cache.sqlite")));
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().description.startsWith(QStringLiteral("SQLite: ")));
    // The prefix "SQLite: " is 8 characters long, so a longer description means that a message
    // follows it.
    EXPECT_GT(opened.error().description.size(), 8);
}

// Each value comes back as the kind it went in; the empty blob stays a blob and NULL stays NULL.
TEST(SQLiteDatabase, ValuesRoundTrip) {
    auto db = memoryDatabase();
    // The integer is -(2^53 + 1), which a double cannot hold: a detour through one would change
    // its last digit. The null QString must come back as empty text, not as NULL. The text with a
    // NUL is given its length, 5 + 1 + 5 = 11, since it would otherwise end at the NUL.
    const struct {
        const char* name;
        Value value;
    } cases[] = {
        {"text", QStringLiteral("Réponse « exacte » 🙂")},
        {"empty text", QString()},
        {"text with NUL", QString::fromUtf16(u"avant\u0000après", 11)},
        {"integer", qint64(-9007199254740993)},
        {"double", 0.1},
        {"blob", QByteArray("\x00\x01\xff", 3)},
        {"empty blob", QByteArray()},
        {"null", Value()},
    };
    for (const auto& row : cases) {
        // A bare placeholder has no column behind it, so no column type can convert the value on
        // its way through.
        const SQLiteDatabase::Rows rows = valueOf(db->query("SELECT ?", {row.value}));
        ASSERT_EQ(rows.size(), 1) << row.name;
        EXPECT_EQ(rows.first().first(), row.value) << row.name;
        EXPECT_EQ(rows.first().first().kind(), row.value.kind()) << row.name;
    }
}

// A NUL inside bound text used to cut it short (bound with length -1): stored and read back whole.
TEST(SQLiteDatabase, TextWithANulIsStoredWhole) {
    auto db = memoryDatabase();
    parlane::test::expectOk(db->exec("CREATE TABLE t (x TEXT)"));
    const QString text = QString::fromUtf16(u"a\u0000b", 3);
    valueOf(db->query("INSERT INTO t VALUES (?)", {text}));
    // SQLite's length() stops at the first NUL of a text and would give 1. Cast to a blob, the
    // value is counted in bytes: a, NUL and b make 3.
    EXPECT_EQ(valueOf(db->query("SELECT length(CAST(x AS BLOB)) FROM t")).first().first(), Value(3));
    EXPECT_EQ(valueOf(db->query("SELECT x FROM t")).first().first(), Value(text));
}

TEST(SQLiteDatabase, ColumnKindsFollowTheStoredType) {
    auto db = memoryDatabase();
    // The 2 is written as an integer, but the REAL column turns it into 2.0; the kind checked
    // below must therefore be Double.
    parlane::test::expectOk(
        db->exec("CREATE TABLE t (i INTEGER, r REAL, n); INSERT INTO t VALUES (7, 2, NULL);"));
    const SQLiteDatabase::Row row = valueOf(db->query("SELECT i, r, n FROM t")).first();
    EXPECT_EQ(row, (SQLiteDatabase::Row{qint64(7), 2.0, Value()}));
    EXPECT_EQ(row.at(1).kind(), Value::Kind::Double);
}

TEST(SQLiteDatabase, OnlyTheFirstStatementRuns) {
    auto db = memoryDatabase();
    parlane::test::expectOk(db->exec("CREATE TABLE t (x)"));
    // An INSERT returns no rows, so an empty list here means success. The count below shows that
    // the second INSERT was left out.
    EXPECT_TRUE(valueOf(db->query("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)")).isEmpty());
    EXPECT_EQ(valueOf(db->query("SELECT count(*) FROM t")).first().first(), Value(1));
}

// Also when the compiled statement is reused: a value bound by an earlier call never lingers.
TEST(SQLiteDatabase, ExtraBindingsAreIgnoredAndMissingOnesAreNull) {
    auto db = memoryDatabase();
    // SQLite reports an error when a value is bound past the last placeholder, so 2 and 3 must be
    // dropped before that can fail the query.
    EXPECT_EQ(valueOf(db->query("SELECT ?", {1, 2, 3})).first(), (SQLiteDatabase::Row{Value(1)}));
    EXPECT_EQ(valueOf(db->query("SELECT ?, ?", {1, 2})).first(), (SQLiteDatabase::Row{Value(1), Value(2)}));
    // Same SQL text as the line above, whose second value was 2. Resetting a statement does not
    // clear its bindings in SQLite, so a reused one that was not cleared would return 2 here.
    EXPECT_EQ(valueOf(db->query("SELECT ?, ?", {1})).first(), (SQLiteDatabase::Row{Value(1), Value()}));
}

TEST(SQLiteDatabase, FailuresCarrySQLitesMessage) {
    auto db = memoryDatabase();
    parlane::test::expectOk(db->exec("CREATE TABLE t (x NOT NULL)"));
    // One failure for each stage: a syntax error in exec, a missing table found while compiling,
    // and a constraint that breaks only when the statement runs.
    const struct {
        const char* name;
        CacheError error;
    } cases[] = {
        {"exec", db->exec("SELEC 1").error()},
        {"prepare", db->query("SELECT * FROM absent").error()},
        {"step", db->query("INSERT INTO t VALUES (NULL)").error()},
    };
    for (const auto& row : cases) {
        EXPECT_TRUE(row.error.description.startsWith(QStringLiteral("SQLite: "))) << row.name;
    }
    EXPECT_EQ(cases[1].error.description, QStringLiteral("SQLite: no such table: absent"));
    EXPECT_EQ(cases[2].error.description, QStringLiteral("SQLite: NOT NULL constraint failed: t.x"));
}

// A step that fails after some rows keeps none of them.
TEST(SQLiteDatabase, AFailedStepKeepsNoRows) {
    auto db = memoryDatabase();
    parlane::test::expectOk(db->exec("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2), ('boom');"));
    // Rows come in rowid order, so 1 and 2 have been read when the third step evaluates json('{')
    // and fails. The CASE keeps that call away from the first two rows.
    const CacheResult<SQLiteDatabase::Rows> rows =
        db->query("SELECT CASE WHEN x = 'boom' THEN json('{') ELSE x END FROM t ORDER BY rowid");
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().description, QStringLiteral("SQLite: malformed JSON"));
}

TEST(SQLiteDatabase, FullTextSearchIsAvailable) {
    EXPECT_TRUE(SQLiteDatabase::hasFullTextSearch());
    auto db = memoryDatabase();
    // Creating a table also proves that this SQLite accepts the tokenizer and its diacritics
    // option, beyond the bare presence of FTS5.
    parlane::test::expectOk(
        db->exec("CREATE VIRTUAL TABLE f USING fts5(x, tokenize = 'unicode61 remove_diacritics 2')"));
}
