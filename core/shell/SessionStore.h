#pragma once
// SessionStore: the application's one record of whether the owner is signed in. It restores the
// session from the cookie the API client's jar kept, checks it with the server, signs in with a
// passkey, enrols a first passkey with a setup code, and ends the session in every way it can end.
// It holds no credential itself: the cookie lives in the CookieJar, every ceremony goes through the
// AuthService. Main thread only; the operations return at once and report through the signals (and
// an optional `done` run once they are over). None of them fails: every outcome lands in `phase`,
// `message` or `unverified`.
//
// Ending a session, whatever ended it, runs in this order:
//   1. the cookie jar is emptied and its stored copy deleted, so the next launch cannot restore it;
//   2. the sign-out hook runs: the root object graph stops every writer (chats, sync, loads, outbox);
//   3. the cache's session epoch advances, so any write of the previous session still on its way is
//      refused, and then the cache is wiped (a failed wipe is ignored);
//   4. `message` is stored and `phase` becomes SignedOut.
#include "api/APIError.h"
#include "api/Operation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class AuthService;
class CacheStore;

class SessionStore final : public QObject {
    Q_OBJECT
public:
    enum class Phase { Checking, SignedOut, SignedIn };
    Q_ENUM(Phase)

    using Done = std::function<void()>;

    static inline const QString lockedMessage =
        QStringLiteral("Session terminée (révoquée ou expirée). Reconnecte-toi avec ta clé d'accès.");
    static inline const QString expiredMessage =
        QStringLiteral("Session expirée. Reconnecte-toi avec ta clé d'accès.");
    static inline const QString noSessionMessage = QStringLiteral("Le serveur n'a pas ouvert de session.");
    static inline const QString failedMessage = QStringLiteral("La vérification n'a pas abouti.");

    // `api` and `auth` must outlive the store; `cache` is absent when the run has none. Installs the
    // client's session-ended hook (a locked answer), which the destructor removes.
    SessionStore(APIClient& api, AuthService& auth, CacheStore* cache, QObject* parent = nullptr);
    ~SessionStore() override;

    Phase phase() const { return m_phase; }
    // A sign-in or setup ceremony is running.
    bool isWorking() const { return m_isWorking; }
    // The French text for the sign-in screen about the last attempt or the last end of session.
    const std::optional<QString>& message() const { return m_message; }
    // The last validation could not reach the server; the session is kept on trust.
    bool unverified() const { return m_unverified; }

    // Step 2 of ending a session; replaces any earlier hook.
    void setOnSignedOut(std::function<void()> hook) { m_onSignedOut = std::move(hook); }

    // At launch: brings the stored cookie back into the jar (read without blocking), then SignedIn at
    // once when the jar holds a session cookie (then validates), else SignedOut without any request.
    void restore(Done done = {});
    // Only while SignedIn: asks "/api/auth/state". Signed in → kept (verified). Answered signed out,
    // or refused with a plain 401/403 → the session ends ("Session expirée…"). Unreachable, timed
    // out, 5xx or any other failure → kept, `unverified`. A locked answer is ended by the hook.
    void validate(Done done = {});
    // Passkey sign-in; a second call while a ceremony runs returns at once (`done` runs at once).
    void signIn(Done done = {});
    // Redeems the setup (or recovery) code, then registers a passkey under `label`, which signs in.
    void setUp(const QString& code, const QString& label, Done done = {});
    // The owner's sign-out: tells the server ("/api/auth/logout"), then ends the session with no
    // message whatever the server answered. When the server did not confirm, `refused` runs with its
    // error once the session has ended locally (the server may still hold the session), before `done`.
    void signOut(Done done = {}, std::function<void(const APIError&)> refused = {});
    // Ends the session locally now (see the order above). May run more than once for one end.
    void endSession(const std::optional<QString>& message);

signals:
    void phaseChanged(parlane::SessionStore::Phase phase);
    void isWorkingChanged(bool working);
    void messageChanged();
    void unverifiedChanged(bool unverified);

private:
    void setPhase(Phase phase);
    void setWorking(bool working);
    void setMessage(const std::optional<QString>& message);
    void setUnverified(bool unverified);
    // Before a sign-in or setup ceremony: false (with `done` run at once) while another one runs.
    bool beginCeremony(const Done& done);
    // After a sign-in or setup ceremony (success or failure).
    template <typename Outcome> void finishCeremony(const Outcome& outcome, const Done& done);
    void lockedBySession();
    // The rest of restore(), once the jar has its stored cookie.
    void restored(Done done);

    APIClient& m_api;
    AuthService& m_auth;
    CacheStore* m_cache;
    std::function<void()> m_onSignedOut;
    Phase m_phase = Phase::Checking;
    bool m_isWorking = false;
    std::optional<QString> m_message;
    bool m_unverified = false;
    Call m_restore;
};

} // namespace parlane
