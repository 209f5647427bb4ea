#pragma once
// KeychainStore: secrets kept by the desktop's secret service (Secret Service or KWallet) through
// QtKeychain. It never falls back to a plain file: with no secret service a write fails and a read
// finds nothing.
//
// QtKeychain jobs are asynchronous while SecretStore is synchronous. The store runs its jobs one
// after the other on a worker thread of its own, each inside a local event loop there, and the
// calling thread waits for the result; the caller's event loop is never re-entered.
#include "api/SecretStore.h"

#include <QString>

#include <memory>

class QThread;
class QObject;

namespace parlane {

class KeychainStore final : public SecretStore {
public:
    // The service under which every item is filed.
    static constexpr const char* defaultService = "ai.velmont.parlane";

    explicit KeychainStore(QString service = QString::fromLatin1(defaultService));
    ~KeychainStore() override;
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    const QString& service() const { return m_service; }

    std::optional<QString> read(const QString& key) override;
    // A refusal comes back as the KeychainError's description.
    Status write(const QString& value, const QString& key) override;
    void remove(const QString& key) override;

private:
    QString m_service;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread; the jobs are created and run there.
    QObject* m_worker = nullptr;
};

} // namespace parlane
