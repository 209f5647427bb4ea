#pragma once
// InMemorySecretStore: secrets kept in a map for the life of the process (transient runs, tests).
#include "api/SecretStore.h"

#include <QMap>
#include <QMutex>

namespace parlane {

class InMemorySecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    // Never fails.
    Status write(const QString& value, const QString& key) override;
    void remove(const QString& key) override;
    bool isEmpty() const;

private:
    mutable QMutex m_lock;
    QMap<QString, QString> m_values;
};

} // namespace parlane
