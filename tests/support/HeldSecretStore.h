#pragma once
// A secret store that behaves like a keyring waiting for the owner to unlock it: reads without
// blocking are held until the test releases them (each answers the value stored when it was asked,
// as jobs run in order), and blocking reads made on the main thread (which would freeze a window)
// are counted.
#include "api/InMemorySecretStore.h"
#include "api/SecretStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace parlane::test {

class HeldSecretStore final : public SecretStore {
public:
    InMemorySecretStore values;
    int blockingReadsOnMainThread = 0;

    std::optional<QString> read(const QString& key) override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ++blockingReadsOnMainThread;
        }
        return values.read(key);
    }
    Status write(const QString& value, const QString& key) override { return values.write(value, key); }
    void remove(const QString& key) override { values.remove(key); }
    Call readAsync(const QString& key, QObject* context, ReadDone done) override {
        PendingRead* pending = startRead(context, std::move(done));
        m_held.append({QPointer<PendingRead>(pending), values.read(key)});
        return Call(pending);
    }

    qsizetype heldReads() const { return m_held.size(); }
    // The keyring was unlocked: every held read gets its value.
    void release() {
        const auto held = std::exchange(m_held, {});
        for (const auto& [pending, value] : held) {
            if (pending) {
                pending->deliver(value);
            }
        }
    }

private:
    QList<std::pair<QPointer<PendingRead>, std::optional<QString>>> m_held;
};

} // namespace parlane::test
