#pragma once
// SecretStore: short secret texts kept by key outside the ordinary preferences. The cookie jar keeps
// its copy of the session cookie in one. Calls are synchronous and may come from any thread.
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

class SecretStore {
public:
    virtual ~SecretStore();

    // The value under `key`; any failure reads as absent.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Stores `value` under `key`, replacing any earlier value; an error when storing failed.
    virtual Status write(const QString& value, const QString& key) = 0;
    // Removes `key`; silent when nothing was stored or the store refuses.
    virtual void remove(const QString& key) = 0;
};

} // namespace parlane
