#pragma once
// CacheError: the one error of the offline cache. A failed SQLite call reads "SQLite: " followed by
// SQLite's own message; a record that cannot be encoded for storage carries the encoder's message.
#include "models/Result.h"

#include <QString>

namespace parlane {

struct CacheError {
    QString description;

    // "SQLite: " + `message`.
    static CacheError sqlite(const QString& message);

    bool operator==(const CacheError&) const = default;
};

template <typename T> using CacheResult = Result<T, CacheError>;
using CacheStatus = Result<void, CacheError>;

} // namespace parlane
