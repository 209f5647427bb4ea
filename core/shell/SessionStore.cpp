#include "shell/SessionStore.h"

#include "api/APIClient.h"
#include "api/AuthService.h"
#include "cache/CacheStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace parlane {

namespace {

// The server has refused the credential itself: the answer is a real 401 or 403, not a failure to
// reach the server, a time-out or a server fault.
bool refusesCredential(const APIError& error) {
    return error.kind == APIError::Kind::Server && (error.httpStatus == 401 || error.httpStatus == 403);
}

} // namespace

SessionStore::SessionStore(APIClient& api, AuthService& auth, CacheStore* cache, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_auth(auth)
    , m_cache(cache) {
    // The client calls the hook from the thread of the failing request, after emptying the jar;
    // the decision is taken on the main thread, where the phase lives.
    QPointer<SessionStore> self(this);
    m_api.setOnSessionEnded([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self) {
                    self->lockedBySession();
                }
            },
            Qt::QueuedConnection);
    });
}

SessionStore::~SessionStore() {
    m_api.setOnSessionEnded({});
}

void SessionStore::lockedBySession() {
    // A locked answer during a sign-in, or once signed out, ends nothing.
    if (m_phase == Phase::SignedIn) {
        endSession(lockedMessage);
    }
}

void SessionStore::restore(Done done) {
    // The stored cookie comes from the keyring, which may first ask the owner to unlock it: read
    // without blocking, the windows keep showing the check meanwhile.
    m_restore.abort();
    m_restore = m_api.cookies().restore(
        this, [this, done = std::move(done)]() mutable { restored(std::move(done)); });
}

void SessionStore::restored(Done done) {
    if (!m_api.cookies().hasSessionCookie()) {
        setPhase(Phase::SignedOut);
        if (done) {
            done();
        }
        return;
    }
    // The windows show the signed-in interface without waiting for the server.
    setPhase(Phase::SignedIn);
    validate(std::move(done));
}

void SessionStore::validate(Done done) {
    if (m_phase != Phase::SignedIn) {
        if (done) {
            done();
        }
        return;
    }
    m_auth.state(this, [this, done = std::move(done)](Result<AuthState, APIError> answer) {
        if (answer.ok()) {
            setUnverified(false);
            if (!answer.value().signedIn) {
                endSession(expiredMessage);
            }
        } else if (refusesCredential(answer.error())) {
            setUnverified(false);
            endSession(expiredMessage);
        } else {
            // Offline, timed out, 5xx, unreadable, or locked (the hook ends that one): kept on trust.
            setUnverified(true);
        }
        if (done) {
            done();
        }
    });
}

template <typename Outcome> void SessionStore::finishCeremony(const Outcome& outcome, const Done& done) {
    if (outcome.ok()) {
        if (m_api.cookies().hasSessionCookie()) {
            setUnverified(false);
            setPhase(Phase::SignedIn);
        } else {
            setMessage(noSessionMessage);
        }
    } else {
        const AuthError& error = outcome.error();
        if (const auto* passkey = std::get_if<PasskeyError>(&error)) {
            if (passkey->code == PasskeyError::Code::Cancelled) {
                setMessage(std::nullopt);
            } else {
                setMessage(passkey->message);
            }
        } else {
            const QString text = authErrorMessage(error);
            setMessage(text.isEmpty() ? failedMessage : text);
        }
    }
    setWorking(false);
    if (done) {
        done();
    }
}

bool SessionStore::beginCeremony(const Done& done) {
    if (m_isWorking) {
        if (done) {
            done();
        }
        return false;
    }
    setWorking(true);
    setMessage(std::nullopt);
    return true;
}

void SessionStore::signIn(Done done) {
    if (!beginCeremony(done)) {
        return;
    }
    m_auth.signIn(this, [this, done = std::move(done)](Result<void, AuthError> outcome) {
        finishCeremony(outcome, done);
    });
}

void SessionStore::setUp(const QString& code, const QString& label, Done done) {
    if (!beginCeremony(done)) {
        return;
    }
    m_auth.setup(code, this, [this, label, done = std::move(done)](Result<void, AuthError> redeemed) {
        if (!redeemed.ok()) {
            // A refused code never opens the registration ceremony.
            finishCeremony(redeemed, done);
            return;
        }
        m_auth.registerPasskey(label, this, [this, done](Result<void, AuthError> registered) {
            finishCeremony(registered, done);
        });
    });
}

void SessionStore::signOut(Done done, std::function<void(const APIError&)> refused) {
    m_auth.signOut(
        this, [this, done = std::move(done), refused = std::move(refused)](Result<void, APIError> answer) {
            endSession(std::nullopt);
            if (!answer.ok() && refused) {
                refused(answer.error());
            }
            if (done) {
                done();
            }
        });
}

void SessionStore::endSession(const std::optional<QString>& message) {
    m_api.cookies().clear();
    if (m_onSignedOut) {
        // A copy: the hook may replace itself.
        const std::function<void()> hook = m_onSignedOut;
        hook();
    }
    if (m_cache != nullptr) {
        m_cache->advanceSessionEpoch();
        m_cache->wipe();
    }
    setMessage(message);
    setPhase(Phase::SignedOut);
}

void SessionStore::setPhase(Phase phase) {
    if (m_phase != phase) {
        m_phase = phase;
        emit phaseChanged(phase);
    }
}

void SessionStore::setWorking(bool working) {
    if (m_isWorking != working) {
        m_isWorking = working;
        emit isWorkingChanged(working);
    }
}

void SessionStore::setMessage(const std::optional<QString>& message) {
    if (m_message != message) {
        m_message = message;
        emit messageChanged();
    }
}

void SessionStore::setUnverified(bool unverified) {
    if (m_unverified != unverified) {
        m_unverified = unverified;
        emit unverifiedChanged(unverified);
    }
}

} // namespace parlane
