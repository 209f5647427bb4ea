#pragma once
// AuthService: the client of the server's passkey authentication ("/api/auth/"). It signs the owner
// in, re-authenticates before sensitive changes, redeems setup codes, registers passkeys, signs out
// and reads the state; the account-security calls (passkeys, sessions, recovery codes, events) sit
// beside them. It holds no session state: the session is the cookie the API client's jar keeps.
//
// At creation it installs itself as the client's re-authenticator. Only one re-authentication runs
// at a time: requests refused with "reauth_required" while one is running wait for it, and then
// each is resent once by the client.
//
// Like the client, the service must outlive the calls it started (the application's root object
// owns it); the hook it installs is guarded and does nothing once the service is gone.
#include "api/APIClient.h"
#include "api/AuthError.h"
#include "api/PasskeyAuthenticator.h"
#include "models/AuthEvent.h"
#include "models/AuthState.h"
#include "models/DeviceSession.h"
#include "models/PasskeyOverview.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace parlane {

class AuthService final : public QObject {
public:
    template <typename T> using AuthDone = std::function<void(Result<T, AuthError>)>;
    template <typename T> using Done = APIClient::Done<T>;

    // Both must outlive the service.
    AuthService(APIClient& api, PasskeyAuthenticator& authenticator);
    ~AuthService() override;

    // ---- ceremonies ----
    // Never re-authenticates: a "reauth_required" answer fails the call as it is.
    Call state(QObject* context, Done<AuthState> done);
    // Drops any earlier session cookie first, so success means the server opened a new session.
    Call signIn(QObject* context, AuthDone<void> done);
    Call reauthenticate(QObject* context, AuthDone<void> done);
    // The code travels as typed, untrimmed.
    Call setup(const QString& code, QObject* context, AuthDone<void> done);
    Call registerPasskey(const std::optional<QString>& label, QObject* context, AuthDone<void> done);
    // Asks the server to close the session and reports its answer; the local cookie is forgotten
    // whatever the answer (a failure means the server may still hold the session).
    Call signOut(QObject* context, Done<void> done);
    bool hasSession() const { return m_api.hasSession(); }

    // ---- account security (APIError failures; one re-authentication retry each) ----
    Call passkeys(QObject* context, Done<PasskeyOverview> done);
    Call renamePasskey(const QString& id, const QString& label, QObject* context, Done<void> done);
    // True when the server closed this session with it; the session is then ended locally.
    Call deletePasskey(const QString& id, QObject* context, Done<bool> done);
    Call sessions(QObject* context, Done<QList<DeviceSession>> done);
    Call revokeSession(const QString& id, QObject* context, Done<bool> done);
    // With includeCurrent, a success ends the session locally (jar cleared, session-ended hook run).
    Call revokeAllSessions(bool includeCurrent, QObject* context, Done<void> done);
    Call generateRecoveryCodes(QObject* context, Done<QStringList> done);
    Call events(QObject* context, Done<QList<AuthEvent>> done);

    // ---- building blocks, public for tests ----
    // The ceremony calls' failure mapping (network, rate limit, bad origin, setup window…).
    static AuthError mapCeremonyError(const APIError& error, const QString& path);

private:
    using JSONDone = std::function<void(Result<JSONValue, AuthError>)>;
    Call postJSON(const QString& path, const JSONValue::Object& body, QObject* context, JSONDone done);
    Call runAssertion(const QString& optionsPath, const QString& verifyPath, QObject* context,
                      AuthDone<void> done);
    Call reauthenticatorHook(QObject* context, Done<void> done);
    void finishReauthentication(const Result<void, AuthError>& outcome);
    Call signedOutCall(const QString& path, QObject* context, Done<bool> done);

    APIClient& m_api;
    PasskeyAuthenticator& m_authenticator;
    // Callers waiting for the one running re-authentication.
    QList<QPointer<Pending<void, APIError>>> m_reauthWaiters;
    bool m_reauthRunning = false;
};

} // namespace parlane
