#pragma once
// KeychainStore: secrets kept by the desktop's secret service (Secret Service or KWallet) through
// QtKeychain. It never falls back to a plain file: with no secret service a write fails and a read
// finds nothing.
//
// QtKeychain jobs run one after the other, in the order asked, on one thread of the process shared
// by every store (the Secret Service library keeps one connection per process, bound to the thread
// that first used it), each inside a local event loop there. The synchronous calls wait for their
// job (the caller's event loop is never re-entered); readAsync(), writeAsync() and removeAsync() only
// queue their job (an answer comes back through the main thread's event loop), so a keyring that
// first asks the owner to unlock it never freezes a window. The thread stops with the application
// object.
#include "api/SecretStore.h"

#include <QString>

namespace parlane {

class KeychainStore final : public SecretStore {
public:
    // The service under which every item is filed.
    static constexpr const char* defaultService = "ai.velmont.parlane";

    explicit KeychainStore(QString service = QString::fromLatin1(defaultService));
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    const QString& service() const { return m_service; }

    std::optional<QString> read(const QString& key) override;
    // A refusal comes back as the KeychainError's description.
    Status write(const QString& value, const QString& key) override;
    void remove(const QString& key) override;
    // For callers on the main thread (the value comes back through its event loop).
    Call readAsync(const QString& key, QObject* context, ReadDone done) override;
    Call writeAsync(const QString& value, const QString& key, QObject* context, WriteDone done) override;
    void removeAsync(const QString& key) override;

private:
    QString m_service;
};

} // namespace parlane
