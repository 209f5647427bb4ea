#pragma once
// SQLiteDatabase: one SQLite connection through the C API, and nothing of what the cache stores.
//
// Every statement is prepared and its values bound as parameters: SQL text handed to exec() and
// query() is always this program's own, never text from outside. Values cross the boundary by copy,
// so no result refers to SQLite's memory once a call returns. Every failure is a CacheError whose
// text begins with "SQLite: ".
//
// Not thread-safe as an object: its owner (CacheDatabase, on the cache's worker thread) uses it one
// call at a time. The connection is opened in SQLite's serialized mode and waits up to 3000 ms for
// another connection holding a lock on the same file.
#include "cache/CacheError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace parlane {

class SQLiteDatabase {
public:
    // One bound parameter or result column: text, 64-bit integer, double, bytes or SQL NULL.
    class Value {
    public:
        enum class Kind { Text, Int, Double, Blob, Null };

        Value() = default;
        Value(std::nullptr_t) {}
        Value(const QString& text)
            : m_value(text) {}
        Value(const char16_t* text)
            : m_value(QString::fromUtf16(text)) {}
        Value(int number)
            : m_value(qint64(number)) {}
        Value(qint64 number)
            : m_value(number) {}
        Value(double number)
            : m_value(number) {}
        Value(const QByteArray& bytes)
            : m_value(bytes) {}

        Kind kind() const { return Kind(m_value.index()); }
        bool isNull() const { return kind() == Kind::Null; }
        // The payload of one kind; null for every other kind.
        const QString* text() const { return std::get_if<QString>(&m_value); }
        const qint64* integer() const { return std::get_if<qint64>(&m_value); }
        const double* real() const { return std::get_if<double>(&m_value); }
        const QByteArray* blob() const { return std::get_if<QByteArray>(&m_value); }

        bool operator==(const Value&) const = default;

    private:
        std::variant<QString, qint64, double, QByteArray, std::monostate> m_value{std::monostate()};
    };
    using Row = QList<Value>;
    using Rows = QList<Row>;

    enum class Access { ReadWrite, ReadOnly };

    // Opens (creating when missing, unless read-only) the database at `path`; ":memory:" gives a
    // private in-memory database that disappears with the connection.
    static CacheResult<std::unique_ptr<SQLiteDatabase>> open(const QString& path,
                                                             Access access = Access::ReadWrite);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Runs every statement of `sql` in order (pragmas, the schema script, BEGIN/COMMIT/ROLLBACK).
    CacheStatus exec(const char* sql);
    // Closing will leave the write-ahead log as it is instead of copying it into the database file:
    // for a damaged file, set aside as it was found.
    void keepLogOnClose();

    // Runs the first statement of `sql` with `bindings` for parameters 1, 2, 3…, and returns every
    // row in SQLite's order. The compiled statement is kept, reset, for the next call with the same
    // text (the cache's statements are few and run often). Extra bindings are ignored; a parameter without a
    // value is NULL. Text is bound and read with its explicit byte length, so an embedded NUL survives. A
    // failed step returns the error and none of the rows read before it.
    CacheResult<Rows> query(const char* sql, const QList<Value>& bindings = {});

    // True when this SQLite library was built with the FTS5 full-text engine.
    static bool hasFullTextSearch();

private:
    explicit SQLiteDatabase(sqlite3* handle)
        : m_db(handle) {}
    CacheError lastError() const;

    sqlite3* m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_statements; // compiled, reset, by SQL text
};

} // namespace parlane
