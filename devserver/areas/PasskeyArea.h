#pragma once
// The passkey ceremonies, verified for real (WebAuthnCheck): client data (type, challenge, origin),
// the rpId hash, the UP and UV flags, the ES256 signature, the "none" attestation object, single-use
// challenges that expire after two minutes and sign counters that must grow.
//
//   GET  /api/auth/state                       {"rpId","configOk","signedIn","enrolment"?}
//   POST /api/auth/setup {"code"}              the one-time setup code printed at start, or one of
//                                              the recovery codes (each once), opens an enrolment
//                                              window (10 min); separators and case do not count;
//                                              any other code: 401 bad_code
//   POST /api/auth/register/options            needs an enrolment window or a recent re-authentication
//   POST /api/auth/register/verify             stores the credential and opens a session
//   POST /api/auth/login/options|verify        opens a session
//   POST /api/auth/reauth/options|verify       needs a session; marks it recently authenticated
//   POST /api/auth/logout
//   GET/PATCH/DELETE /api/auth/passkeys[/id], GET/DELETE /api/auth/sessions[/id],
//   POST /api/auth/recovery-codes (8 new codes in the setup code's shape, the earlier ones void),
//   GET /api/auth/events (oldest first)
// Changes (rename, delete, revoking one session or all, recovery codes) answer 403 "reauth_required"
// unless the session re-authenticated within five minutes. A passkey is `current` when it opened the
// caller's session; deleting it ends the sessions it opened and answers {"signedOut":true}; the last
// passkey cannot be deleted (409). A session opened by the sign-in shortcut is listed once it asks.
// seedAccount() adds the demonstration account: a synced passkey and an unnamed one without dates,
// an "iPhone" session and one without `lastSeen` or address, 30 older events (one undated) and six
// recovery codes left, which it returns (parlane-devserver prints them beside the setup code). Failures of a
// list, or an answer without "codes", are scripted faults on the path (state().script("/api/auth/sessions",
// Fault::serverError(500, "…"), -1)).
//
// The session cookie is "pln_session": the devserver speaks plain http on 127.0.0.1, where a
// "__Host-" cookie (which requires Secure) would be refused by browsers. The rpId is the Host header's
// host ("127.0.0.1") and the expected origin "http://" + Host.
#include "DevArea.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class PasskeyArea final : public DevArea {
public:
    void install(Routes& routes) override;

    struct Credential {
        std::string id;
        std::string x, y;
        std::uint32_t signCount = 0;
        std::optional<std::string> label;
        std::string createdAt; // empty: not sent
        std::string lastUsedAt;
        std::optional<bool> synced;
    };
    struct Session {
        std::string id; // public id, distinct from the cookie token
        std::chrono::steady_clock::time_point reauthenticatedAt{};
        bool recent = false;
        std::string credentialId; // the passkey that opened it; empty for the sign-in shortcut
        std::string label;
        std::string lastSeen; // empty: not sent
        std::string ip;
    };
    struct Event {
        std::string name;
        std::string at; // empty: not sent
        std::string ip;
    };

    // ---- test controls (thread-safe) ----
    // Adds the demonstration account (see above); its recovery codes.
    std::vector<std::string> seedAccount();
    struct Challenge {
        std::string kind; // "register", "login", "reauth"
        std::chrono::steady_clock::time_point expires;
    };

private:
    using Clock = std::chrono::steady_clock;
    void routesForCeremonies(Routes& routes);
    void routesForAccount(Routes& routes);
    std::string issueChallenge(const std::string& kind);
    bool takeChallenge(const std::string& challenge, const std::string& kind);
    // Checks the client data; empty when good, else the refusal's message.
    std::string checkClientData(const std::string& clientDataJSON, const std::string& type,
                                const std::string& kind, const httplib::Request& request);
    // Checks an assertion; empty when good, else the refusal's message. `credentialId` gets the key's id.
    std::string verifyAssertion(const httplib::Request& request, const std::string& kind,
                                std::string& credentialId);
    void openSession(DevState& state, httplib::Response& response, const std::string& credentialId);
    std::string sessionToken(const httplib::Request& request) const;
    bool recentlyAuthenticated(const httplib::Request& request);
    void logEvent(const std::string& event);
    // The caller's session, registered on first sight when the sign-in shortcut opened it.
    Session* callerSession(DevState& state, const httplib::Request& request);
    std::string passkeysAnswer(const httplib::Request& request);
    std::string sessionsAnswer(DevState& state, const httplib::Request& request);
    // Replaces the recovery codes with `count` new ones; their texts.
    std::vector<std::string> newRecoveryCodes(int count);
    // Takes the recovery code `typed` when it is one of the unused ones; false otherwise.
    bool takeRecoveryCode(const std::string& typed);

    std::mutex m_lock;
    std::map<std::string, Challenge> m_challenges;
    std::vector<Credential> m_credentials;
    std::map<std::string, Session> m_sessions; // by cookie token
    std::vector<Event> m_events;
    std::vector<Session> m_otherDevices; // demonstration sessions of other devices
    Clock::time_point m_enrolmentUntil{};
    bool m_setupUsed = false;
    // The unused recovery codes, each kept only as the SHA-256 of its normalised form.
    std::vector<std::string> m_recoveryCodes;
    int m_nextSession = 1;
};

} // namespace devserver
