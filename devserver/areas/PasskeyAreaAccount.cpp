// The account-security routes of the passkey area: passkeys, device sessions, recovery codes, events.
#include "areas/PasskeyArea.h"

#include "JsonRead.h"
#include "JsonText.h"
#include "WebAuthnCheck.h"

#include <algorithm>

namespace devserver {

void PasskeyArea::routesForAccount(Routes& routes) {
    DevState& state = routes.state();
    Routes* r = &routes;
    // Changes need a session and a re-authentication within five minutes.
    auto guarded = [this, r](const httplib::Request& request, httplib::Response& response) {
        if (!r->requireSession(request, response)) {
            return false;
        }
        if (!recentlyAuthenticated(request)) {
            Routes::error(response, 403, "Confirme ton identité avec ta clé d'accès.", "reauth_required");
            return false;
        }
        return true;
    };
    routes.get("/api/auth/passkeys", [this, r](const httplib::Request& request, httplib::Response& response) {
        if (!r->requireSession(request, response)) {
            return;
        }
        std::lock_guard locker(m_lock);
        std::vector<std::string> list;
        for (const Credential& c : m_credentials) {
            list.push_back(JsonObject()
                               .text("id", webauthn::base64url(c.id))
                               .text("label", c.label)
                               .text("deviceType", "singleDevice")
                               .boolean("current", false)
                               .str());
        }
        const std::string host = request.get_header_value("Host");
        Routes::json(response, 200,
                     JsonObject()
                         .raw("passkeys", jsonArray(list))
                         .raw("recovery", JsonObject().number("remaining", m_recoveryRemaining).str())
                         .boolean("recentAuth", recentlyAuthenticated(request))
                         .text("rpId", host.substr(0, host.find(':')))
                         .str());
    });
    routes.patch("/api/auth/passkeys/([^/]+)",
                 [this, guarded](const httplib::Request& request, httplib::Response& response) {
                     std::lock_guard locker(m_lock);
                     if (!guarded(request, response)) {
                         return;
                     }
                     const std::optional<JsonNode> body = readJson(request.body);
                     const std::string id = webauthn::fromBase64url(request.matches[1]).value_or("");
                     for (Credential& c : m_credentials) {
                         if (c.id == id && body && body->string("label")) {
                             c.label = *body->string("label");
                             Routes::json(response, 200, JsonObject().boolean("ok", true).str());
                             return;
                         }
                     }
                     Routes::error(response, 404, "Clé d'accès introuvable.", "not_found");
                 });
    routes.remove("/api/auth/passkeys/([^/]+)",
                  [this, guarded](const httplib::Request& request, httplib::Response& response) {
                      std::lock_guard locker(m_lock);
                      if (!guarded(request, response)) {
                          return;
                      }
                      const std::string id = webauthn::fromBase64url(request.matches[1]).value_or("");
                      std::erase_if(m_credentials, [&](const Credential& c) { return c.id == id; });
                      logEvent("passkey_deleted");
                      Routes::json(response, 200, JsonObject().boolean("signedOut", false).str());
                  });
    routes.get("/api/auth/sessions", [this, r, &state](const httplib::Request& request,
                                                       httplib::Response& response) {
        if (!r->requireSession(request, response)) {
            return;
        }
        std::lock_guard locker(m_lock);
        const std::string current = sessionToken(request);
        std::vector<std::string> list;
        for (const auto& [token, session] : m_sessions) {
            if (state.isValidSession(token)) {
                list.push_back(
                    JsonObject().text("id", session.id).boolean("current", token == current).str());
            }
        }
        Routes::json(response, 200, JsonObject().raw("sessions", jsonArray(list)).str());
    });
    routes.remove("/api/auth/sessions/([^/]+)",
                  [this, r, &state](const httplib::Request& request, httplib::Response& response) {
                      if (!r->requireSession(request, response)) {
                          return;
                      }
                      std::lock_guard locker(m_lock);
                      const std::string current = sessionToken(request);
                      bool signedOut = false;
                      for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
                          if (it->second.id == request.matches[1]) {
                              signedOut = it->first == current;
                              state.endSession(it->first);
                              m_sessions.erase(it);
                              break;
                          }
                      }
                      Routes::json(response, 200, JsonObject().boolean("signedOut", signedOut).str());
                  });
    routes.remove("/api/auth/sessions",
                  [this, guarded, &state](const httplib::Request& request, httplib::Response& response) {
                      std::lock_guard locker(m_lock);
                      if (!guarded(request, response)) {
                          return;
                      }
                      const std::optional<JsonNode> body = readJson(request.body);
                      const bool includeCurrent = body && body->boolean_("includeCurrent").value_or(false);
                      const std::string current = sessionToken(request);
                      std::erase_if(m_sessions, [&](const auto& entry) {
                          const bool revoke = includeCurrent || entry.first != current;
                          if (revoke) {
                              state.endSession(entry.first);
                          }
                          return revoke;
                      });
                      logEvent("sessions_revoked");
                      Routes::json(response, 200, JsonObject().boolean("ok", true).str());
                  });
    routes.post("/api/auth/recovery-codes",
                [this, guarded](const httplib::Request& request, httplib::Response& response) {
                    std::lock_guard locker(m_lock);
                    if (!guarded(request, response)) {
                        return;
                    }
                    std::vector<std::string> codes;
                    for (int i = 0; i < 10; ++i) {
                        codes.push_back(jsonString(webauthn::base64url(webauthn::randomBytes(8))));
                    }
                    m_recoveryRemaining = 10;
                    logEvent("recovery_codes_generated");
                    Routes::json(response, 200, JsonObject().raw("codes", jsonArray(codes)).str());
                });
    routes.get("/api/auth/events", [this, r](const httplib::Request& request, httplib::Response& response) {
        if (!r->requireSession(request, response)) {
            return;
        }
        std::lock_guard locker(m_lock);
        std::vector<std::string> list;
        for (std::size_t i = 0; i < m_events.size(); ++i) {
            list.push_back(
                JsonObject().number("id", static_cast<long long>(i + 1)).text("event", m_events[i]).str());
        }
        Routes::json(response, 200, JsonObject().raw("events", jsonArray(list)).str());
    });
}

} // namespace devserver
