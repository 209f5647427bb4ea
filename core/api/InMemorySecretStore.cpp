/*
 * Keeps secrets in one map and holds the mutex for the whole of each method, so calls from several
 * threads take turns.
 */
#include "api/InMemorySecretStore.h"

#include <QMutexLocker>

namespace parlane {

std::optional<QString> InMemorySecretStore::read(const QString& key) {
    QMutexLocker locker(&m_lock);
    const auto found = m_values.constFind(key);
    // The value is copied into the result before the locker releases the mutex, so no reference
    // into the map gets out.
    return found == m_values.cend() ? std::nullopt : std::optional<QString>(*found);
}

Status InMemorySecretStore::write(const QString& value, const QString& key) {
    QMutexLocker locker(&m_lock);
    m_values.insert(key, value);
    return {};
}

void InMemorySecretStore::remove(const QString& key) {
    QMutexLocker locker(&m_lock);
    m_values.remove(key);
}

bool InMemorySecretStore::isEmpty() const {
    QMutexLocker locker(&m_lock);
    return m_values.isEmpty();
}

} // namespace parlane
