/*
 * Builds cache errors from SQLite failures and classifies them by primary result code.
 */
#include "cache/CacheError.h"

#include <sqlite3.h>

namespace parlane {

CacheError CacheError::sqlite(const QString& message, int code) {
    // The low byte is the primary code: 266 (SQLITE_IOERR_READ) becomes 10 (SQLITE_IOERR).
    return CacheError{QStringLiteral("SQLite: ") + message, code & 0xff};
}

bool CacheError::isDamage() const {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool CacheError::isDiskFull() const {
    return code == SQLITE_FULL;
}

} // namespace parlane
