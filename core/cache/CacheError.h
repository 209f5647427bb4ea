#pragma once
// CacheError: the one error of the offline cache. A failed SQLite call reads "SQLite: " followed by
// SQLite's own message and keeps SQLite's result code, so that callers can tell a damaged file from a
// file they merely cannot use now; a record that cannot be encoded for storage carries the encoder's
// message and no code.
#include "models/Result.h"

#include <QString>

namespace parlane {

struct CacheError {
    QString description;
    // SQLite's primary result code (SQLITE_FULL, SQLITE_CORRUPT…); 0 when SQLite did not fail.
    int code = 0;

    // "SQLite: " + `message`, with SQLite's result code (an extended code is kept as its primary one).
    static CacheError sqlite(const QString& message, int code);

    // The file is not a database or its content is malformed: nothing but rebuilding it can help.
    // A locked, unreadable or full file is not damaged.
    bool isDamage() const;
    // The disk (or the file's allowed size) is full.
    bool isDiskFull() const;

    bool operator==(const CacheError&) const = default;
};

template <typename T> using CacheResult = Result<T, CacheError>;
using CacheStatus = Result<void, CacheError>;

} // namespace parlane
