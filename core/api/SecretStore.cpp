/*
 * Builds the asynchronous calls on the synchronous ones: the default readAsync and writeAsync do
 * the work before they return and hand the result to a pending operation, which runs the callback.
 * A store that can block must override them, and can use startRead and startWrite for that.
 */
#include "api/SecretStore.h"

namespace parlane {

SecretStore::~SecretStore() = default;

SecretStore::PendingRead* SecretStore::startRead(QObject* context, ReadDone done) {
    return new PendingRead(context, [done = std::move(done)](Result<std::optional<QString>, Error> value) {
        // An empty callback is allowed, and a failed read arrives as an absent value.
        if (done) {
            done(value.ok() ? value.value() : std::nullopt);
        }
    });
}

Call SecretStore::readAsync(const QString& key, QObject* context, ReadDone done) {
    PendingRead* pending = startRead(context, std::move(done));
    pending->deliver(read(key));
    return Call(pending);
}

SecretStore::PendingWrite* SecretStore::startWrite(QObject* context, WriteDone done) {
    return new PendingWrite(context, [done = std::move(done)](Status written) {
        if (done) {
            done(std::move(written));
        }
    });
}

Call SecretStore::writeAsync(const QString& value, const QString& key, QObject* context, WriteDone done) {
    PendingWrite* pending = startWrite(context, std::move(done));
    pending->deliver(write(value, key));
    return Call(pending);
}

void SecretStore::removeAsync(const QString& key) {
    remove(key);
}

} // namespace parlane
