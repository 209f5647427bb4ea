#pragma once
// The passkey ceremonies, verified for real (WebAuthnCheck): client data (type, challenge, origin),
// the rpId hash, the UP and UV flags, the ES256 signature, the "none" attestation object, single-use
// challenges that expire after two minutes and sign counters that must grow.
//
//   GET  /api/auth/state                       {"rpId","configOk","signedIn","enrolment"?}
//   POST /api/auth/setup {"code"}              the one-time setup code printed at start opens an
//                                              enrolment window (10 min); wrong code: 401 bad_code
//   POST /api/auth/register/options            needs an enrolment window or a recent re-authentication
//   POST /api/auth/register/verify             stores the credential and opens a session
//   POST /api/auth/login/options|verify        opens a session
//   POST /api/auth/reauth/options|verify       needs a session; marks it recently authenticated
//   POST /api/auth/logout
//   GET/PATCH/DELETE /api/auth/passkeys[/id], GET/DELETE /api/auth/sessions[/id],
//   POST /api/auth/recovery-codes, GET /api/auth/events
// Changes (rename, delete, revoke all, recovery codes) answer 403 "reauth_required" unless the
// session re-authenticated within five minutes.
//
// The session cookie is "pln_session": the devserver speaks plain http on 127.0.0.1, where a
// "__Host-" cookie (which requires Secure) would be refused by browsers. The rpId is the Host header's
// host ("127.0.0.1") and the expected origin "http://" + Host.
#include "DevArea.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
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
        std::string label;
    };
    struct Session {
        std::string id; // public id, distinct from the cookie token
        std::chrono::steady_clock::time_point reauthenticatedAt{};
        bool recent = false;
    };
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
    std::string verifyAssertion(const httplib::Request& request, const std::string& kind);
    void openSession(DevState& state, httplib::Response& response);
    std::string sessionToken(const httplib::Request& request) const;
    bool recentlyAuthenticated(const httplib::Request& request);
    void logEvent(const std::string& event);

    std::mutex m_lock;
    std::map<std::string, Challenge> m_challenges;
    std::vector<Credential> m_credentials;
    std::map<std::string, Session> m_sessions; // by cookie token
    std::vector<std::string> m_events;
    Clock::time_point m_enrolmentUntil{};
    bool m_setupUsed = false;
    int m_recoveryRemaining = 0;
    int m_nextSession = 1;
};

} // namespace devserver
