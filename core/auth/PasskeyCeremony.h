#pragma once
// PasskeyCeremony: one running ceremony of SystemPasskeyAuthenticator: the caller's pending result,
// the client data being signed, and whether it has ended. It ends exactly once; ending clears the
// process-wide "a ceremony runs" mark before the result is delivered, so the caller may start the
// next ceremony from its callback. Main thread only.
#include "api/Operation.h"
#include "api/PasskeyError.h"
#include "api/Pending.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

namespace parlane {

// The process-wide mark: at most one ceremony at a time, whatever the authenticator instance.
bool& passkeyCeremonyRunning();
// The one log line of a failed ceremony: the error only, never the challenge, client data,
// credential ids, codes or cookies.
void logPasskeyFailure(const PasskeyError& error);

template <typename T> struct PasskeyCeremony {
    QPointer<Pending<T, PasskeyError>> pending;
    QString rpId;
    QByteArray clientData;
    QList<QByteArray> allowCredentials;
    QByteArray userHandle;
    bool finished = false;

    void finish(Result<T, PasskeyError> result) {
        if (finished) {
            return;
        }
        finished = true;
        passkeyCeremonyRunning() = false;
        if (!result) {
            logPasskeyFailure(result.error());
        }
        if (pending) {
            pending->deliver(std::move(result));
        }
    }
};

} // namespace parlane
