#include "cache/CacheError.h"

namespace parlane {

CacheError CacheError::sqlite(const QString& message) {
    return CacheError{QStringLiteral("SQLite: ") + message};
}

} // namespace parlane
