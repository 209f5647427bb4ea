#include "cache/SQLiteDatabase.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace parlane {

namespace {

// The cache runs a small fixed set of statements; a bound keeps a caller that builds many texts from
// holding them all.
constexpr qsizetype maximumCachedStatements = 64;

// SQLITE_RANGE is a binding beyond the statement's parameters: ignored, as documented. Any other
// refusal (a value too big, no memory) is an error rather than a silently missing value.
int bindValue(sqlite3_stmt* statement, int index, const SQLiteDatabase::Value& value) {
    using Kind = SQLiteDatabase::Value::Kind;
    switch (value.kind()) {
    case Kind::Text: {
        // With the explicit byte length, text holding a NUL is stored whole.
        const QByteArray utf8 = value.text()->toUtf8();
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case Kind::Int:
        return sqlite3_bind_int64(statement, index, *value.integer());
    case Kind::Double:
        return sqlite3_bind_double(statement, index, *value.real());
    case Kind::Blob: {
        // A non-null pointer even for no bytes: an empty blob, not NULL.
        static const char nothing = 0;
        const QByteArray& bytes = *value.blob();
        return sqlite3_bind_blob64(statement, index, bytes.isEmpty() ? &nothing : bytes.constData(),
                                   sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    case Kind::Null:
        return sqlite3_bind_null(statement, index);
    }
    return SQLITE_OK;
}

SQLiteDatabase::Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        // Read with its byte count, not up to the first NUL.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return QString::fromUtf8(text, size);
    }
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return size > 0 ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray("");
    }
    default:
        return nullptr;
    }
}

} // namespace

CacheResult<std::unique_ptr<SQLiteDatabase>> SQLiteDatabase::open(const QString& path, Access access) {
    sqlite3* handle = nullptr;
    const QByteArray utf8Path = path.toUtf8();
    const int flags =
        (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_FULLMUTEX;
    if (const int code = sqlite3_open_v2(utf8Path.constData(), &handle, flags, nullptr); code != SQLITE_OK) {
        const QString message =
            handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("open failed");
        sqlite3_close(handle);
        return CacheError::sqlite(message, code);
    }
    sqlite3_busy_timeout(handle, 3000);
    return std::unique_ptr<SQLiteDatabase>(new SQLiteDatabase(handle));
}

SQLiteDatabase::~SQLiteDatabase() {
    // Every statement is finalized first: an open statement would keep the connection from closing.
    for (sqlite3_stmt* statement : std::as_const(m_statements)) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

CacheStatus SQLiteDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message); code != SQLITE_OK) {
        const QString text = message != nullptr ? QString::fromUtf8(message) : QStringLiteral("exec failed");
        sqlite3_free(message);
        return CacheError::sqlite(text, code);
    }
    return {};
}

void SQLiteDatabase::keepLogOnClose() {
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

CacheResult<SQLiteDatabase::Rows> SQLiteDatabase::query(const char* sql, const QList<Value>& bindings) {
    const QByteArray key(sql);
    sqlite3_stmt* statement = m_statements.take(key);
    if (statement == nullptr && sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return lastError();
    }
    // Whatever happens below, the statement goes back reset and without bindings, ready for reuse.
    const auto release = qScopeGuard([this, &key, statement] {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (m_statements.size() < maximumCachedStatements) {
            m_statements.insert(key, statement);
        } else {
            sqlite3_finalize(statement);
        }
    });
    for (qsizetype index = 0; index < bindings.size(); ++index) {
        const int code = bindValue(statement, int(index + 1), bindings.at(index));
        if (code != SQLITE_OK && code != SQLITE_RANGE) {
            return CacheError::sqlite(QString::fromUtf8(sqlite3_errstr(code)), code);
        }
    }
    Rows rows;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        Row row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            row.append(columnValue(statement, column));
        }
        rows.append(std::move(row));
    }
    if (code != SQLITE_DONE) {
        return lastError();
    }
    return rows;
}

bool SQLiteDatabase::hasFullTextSearch() {
    return sqlite3_compileoption_used("ENABLE_FTS5") != 0;
}

CacheError SQLiteDatabase::lastError() const {
    return CacheError::sqlite(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_errcode(m_db));
}

} // namespace parlane
