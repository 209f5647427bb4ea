#include "api/SecretStore.h"

namespace parlane {

SecretStore::~SecretStore() = default;

SecretStore::PendingRead* SecretStore::startRead(QObject* context, ReadDone done) {
    return new PendingRead(context, [done = std::move(done)](Result<std::optional<QString>, Error> value) {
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

} // namespace parlane
