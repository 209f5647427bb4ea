#pragma once
// SecretStore: short secret texts kept by key outside the ordinary preferences. The cookie jar keeps
// its copy of the session cookie in one, the passkey authenticator its sealed keys.
//
// The synchronous calls may come from any thread, but a real store can take as long as the owner
// takes to answer a keyring-unlock prompt: the main thread reads, writes and removes only through
// readAsync(), writeAsync() and removeAsync(), so the window stays responsive meanwhile.
#include "api/Call.h"
#include "api/Pending.h"
#include "models/Result.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace parlane {

class SecretStore {
public:
    using ReadDone = std::function<void(std::optional<QString> value)>;
    using WriteDone = std::function<void(Status written)>;

    virtual ~SecretStore();

    // The value under `key`; any failure reads as absent. May block (see above).
    virtual std::optional<QString> read(const QString& key) = 0;
    // Stores `value` under `key`, replacing any earlier value; an error when storing failed.
    virtual Status write(const QString& value, const QString& key) = 0;
    // Removes `key`; silent when nothing was stored or the store refuses.
    virtual void remove(const QString& key) = 0;

    // The value under `key`, as read(), without blocking: `done` runs later on `context`'s thread
    // (never inside this call), and not at all once `context` is gone or the call is aborted. The
    // default answers from read(), for stores that never block.
    virtual Call readAsync(const QString& key, QObject* context, ReadDone done);
    // As write() and remove(), without blocking. Changes are made in the order asked, and a read
    // asked afterwards sees them. `done` runs later on `context`'s thread, not at all once `context`
    // is gone (a null context asks for no answer). The defaults act at once, for stores that never
    // block.
    virtual Call writeAsync(const QString& value, const QString& key, QObject* context, WriteDone done);
    virtual void removeAsync(const QString& key);

protected:
    // The operation behind readAsync(): deliver() it the value read (from any thread while it lives).
    using PendingRead = Pending<std::optional<QString>, Error>;
    static PendingRead* startRead(QObject* context, ReadDone done);
    // The same behind writeAsync().
    using PendingWrite = Pending<void, Error>;
    static PendingWrite* startWrite(QObject* context, WriteDone done);
};

} // namespace parlane
