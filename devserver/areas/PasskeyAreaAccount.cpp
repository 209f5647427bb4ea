// The account-security routes of the passkey area: passkeys, device sessions, recovery codes, events,
// and the demonstration account.
#include "areas/PasskeyArea.h"

#include "ChangeFeed.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "WebAuthnCheck.h"

#include <algorithm>

namespace devserver {

namespace {

using namespace std::chrono_literals;

// The time `ago` before now, as the server writes dates.
std::string before(std::chrono::system_clock::duration ago) {
    // Wall-clock time, for display only; the deadlines of challenges and windows use the steady
    // clock.
    return ChangeFeed::timeText(std::chrono::system_clock::now() - ago);
}

JsonObject& passkeyAreaAccountOptionalText(JsonObject& object, const std::string& key,
                                           const std::string& value) {
    // Leaves the key out altogether when the value is empty, so a client sees a missing member and
    // not an empty string. Returns the same object either way.
    return value.empty() ? object : object.text(key, value);
}

} // namespace

std::vector<std::string> PasskeyArea::newRecoveryCodes(int count) {
    std::vector<std::string> codes;
    // Clearing first is what voids the earlier codes. The caller must hold m_lock.
    m_recoveryCodes.clear();
    for (int i = 0; i < count; ++i) {
        codes.push_back(DevState::oneTimeCode());
        // The hash is taken over the normalised form, the same one takeRecoveryCode computes, so a
        // code typed with other separators or case still matches. The readable text survives only
        // in the returned vector.
        m_recoveryCodes.push_back(webauthn::sha256(DevState::normalisedCode(codes.back())));
    }
    return codes;
}

bool PasskeyArea::takeRecoveryCode(const std::string& typed) {
    // The caller must hold m_lock, as the setup route does. What was typed is hashed and looked up
    // among the stored hashes, since the codes themselves are not kept.
    const std::string normalised = DevState::normalisedCode(typed);
    const auto found =
        std::find(m_recoveryCodes.begin(), m_recoveryCodes.end(), webauthn::sha256(normalised));
    // Input that normalises to nothing, such as an empty field, is refused whatever the list
    // holds.
    if (normalised.empty() || found == m_recoveryCodes.end()) {
        return false;
    }
    // Removing the hash makes the code single use and lowers the "remaining" count shown with the
    // passkeys.
    m_recoveryCodes.erase(found);
    return true;
}

std::vector<std::string> PasskeyArea::seedAccount() {
    // Takes the lock itself, so it must not be called from code that already holds m_lock:
    // std::mutex is not recursive.
    std::lock_guard locker(m_lock);
    // Both seeded passkeys have empty key coordinates: they are there to be listed, renamed and
    // deleted. They still count as credentials, so the state route no longer answers "setup" and
    // the last-passkey rule includes them.
    Credential synced{webauthn::randomBytes(16), {},          {},  0, "Téléphone de Camille",
                      before(24h * 40),          before(50h), true};
    // The unset label, dates and synced flag exercise the answers' optional members, which
    // passkeysAnswer leaves out.
    Credential unnamed{webauthn::randomBytes(16), {}, {}, 0, std::nullopt, {}, {}, std::nullopt};
    m_credentials.insert(m_credentials.begin(), {synced, unnamed});
    // These sessions have no cookie token, so they live outside m_sessions and are listed without
    // a validity check. Their "d-" ids cannot collide with the "s1", "s2" of real sessions.
    // Assigning replaces an earlier seeding, whereas passkeys and events are added.
    m_otherDevices = {
        Session{"d-iphone", {}, false, {}, "iPhone de Camille", before(3h), "203.0.113.7"},
        Session{"d-firefox", {}, false, {}, "Firefox sur Linux", {}, {}},
    };
    static const char* names[] = {"login",        "reauth",           "passkey_registered",
                                  "login_failed", "sessions_revoked", "recovery_codes_generated"};
    std::vector<Event> seeded;
    // Counts down so that the oldest event comes first: i = 29 lies 150 hours back and i = 0 five
    // hours. Even values of i get an address and odd ones none, so both shapes appear.
    for (int i = 29; i >= 0; --i) {
        // Oldest first, as the journal grows; the fourth has no date.
        const std::string at = i == 26 ? std::string() : before(5h * (i + 1));
        seeded.push_back({names[i % 6], at, i % 2 == 0 ? "203.0.113.7" : ""});
    }
    // Put in front because the events route lists in vector order and these are older than what
    // has been logged so far. The ids of events already there shift by 30, as they come from the
    // position.
    m_events.insert(m_events.begin(), seeded.begin(), seeded.end());
    // Replaces whatever recovery codes existed before.
    return newRecoveryCodes(6);
}

PasskeyArea::Session* PasskeyArea::callerSession(DevState& state, const httplib::Request& request) {
    // Needs m_lock held. The pointer leads into a std::map, so later insertions leave it valid,
    // but erasing the session does not.
    const std::string token = sessionToken(request);
    // DevState has the last word: a token it no longer accepts yields null even if m_sessions
    // still has an entry.
    if (token.empty() || !state.isValidSession(token)) {
        return nullptr;
    }
    auto found = m_sessions.find(token);
    if (found == m_sessions.end()) {
        // Shares the m_nextSession counter with openSession, so public ids stay distinct. The
        // empty credentialId means no passkey opened this session: no key shows as current, and
        // deleting one does not end it.
        found = m_sessions
                    .emplace(token, Session{"s" + std::to_string(m_nextSession++),
                                            {},
                                            false,
                                            {},
                                            "Parlane sur Linux",
                                            ChangeFeed::nowText(),
                                            "127.0.0.1"})
                    .first;
    }
    return &found->second;
}

std::string PasskeyArea::passkeysAnswer(const httplib::Request& request) {
    // Looks the caller up without registering it; an unknown session simply has no opening
    // passkey.
    const auto caller = m_sessions.find(sessionToken(request));
    const std::string openedWith = caller == m_sessions.end() ? std::string() : caller->second.credentialId;
    std::vector<std::string> list;
    for (const Credential& c : m_credentials) {
        JsonObject entry;
        entry.text("id", webauthn::base64url(c.id));
        if (c.label) {
            entry.text("label", *c.label);
        }
        passkeyAreaAccountOptionalText(entry, "createdAt", c.createdAt);
        passkeyAreaAccountOptionalText(entry, "lastUsedAt", c.lastUsedAt);
        if (c.synced) {
            entry.boolean("synced", *c.synced);
        }
        // An unknown synced state is reported as "singleDevice" even though the "synced" member
        // itself is left out. The test on openedWith keeps a session without a passkey from
        // matching.
        entry.text("deviceType", c.synced.value_or(false) ? "multiDevice" : "singleDevice")
            .boolean("current", !openedWith.empty() && c.id == openedWith);
        list.push_back(entry.str());
    }
    const std::string host = request.get_header_value("Host");
    return JsonObject()
        .raw("passkeys", jsonArray(list))
        .raw("recovery",
             JsonObject().number("remaining", static_cast<long long>(m_recoveryCodes.size())).str())
        .boolean("recentAuth", recentlyAuthenticated(request))
        .text("rpId", host.substr(0, host.find(':')))
        .str();
}

std::string PasskeyArea::sessionsAnswer(DevState& state, const httplib::Request& request) {
    // Called for its side effect: it registers a session opened by the sign-in shortcut, which the
    // loop below would otherwise miss.
    callerSession(state, request);
    const std::string current = sessionToken(request);
    std::vector<std::string> list;
    const auto describe = [&](const Session& session, bool isCurrent) {
        JsonObject entry;
        // Only the public id goes out; the cookie token serves for the comparison and is never
        // written to the answer.
        entry.text("id", session.id).text("label", session.label);
        passkeyAreaAccountOptionalText(entry, "lastSeen", session.lastSeen);
        passkeyAreaAccountOptionalText(entry, "ip", session.ip);
        list.push_back(entry.boolean("current", isCurrent).str());
    };
    for (const auto& [token, session] : m_sessions) {
        // Entries whose token DevState has ended may still be in the map, so they are skipped
        // here.
        if (state.isValidSession(token)) {
            describe(session, token == current);
        }
    }
    for (const Session& session : m_otherDevices) {
        describe(session, false);
    }
    return JsonObject().raw("sessions", jsonArray(list)).str();
}

void PasskeyArea::routesForAccount(Routes& routes) {
    // Two patterns follow. Reading routes check the session first and then lock; changing routes
    // lock first, because guarded reads m_sessions through recentlyAuthenticated.
    DevState& state = routes.state();
    Routes* r = &routes;
    // Changes need a session and a re-authentication within five minutes.
    auto guarded = [this, r](const httplib::Request& request, httplib::Response& response) {
        // Runs with m_lock already held, so nothing called from here may take it again. The
        // session comes first: a caller without one gets requireSession's answer rather than
        // "reauth_required". On false the response is already written and the handler must just
        // return.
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
        Routes::json(response, 200, passkeysAnswer(request));
    });
    routes.patch("/api/auth/passkeys/([^/]+)",
                 [this, guarded](const httplib::Request& request, httplib::Response& response) {
                     std::lock_guard locker(m_lock);
                     if (!guarded(request, response)) {
                         return;
                     }
                     const std::optional<JsonNode> body = readJson(request.body);
                     // Text that does not decode becomes an empty id, which matches no enrolled
                     // key and ends in the 404.
                     const std::string id = webauthn::fromBase64url(request.matches[1]).value_or("");
                     for (Credential& c : m_credentials) {
                         // The label is part of the match, so a body without one gets the same 404
                         // as an unknown id.
                         if (c.id == id && body && body->string("label")) {
                             c.label = *body->string("label");
                             Routes::json(response, 200, JsonObject().boolean("ok", true).str());
                             return;
                         }
                     }
                     Routes::error(response, 404, "Clé d'accès introuvable.", "not_found");
                 });
    routes.remove("/api/auth/passkeys/([^/]+)",
                  [this, guarded, &state](const httplib::Request& request, httplib::Response& response) {
                      std::lock_guard locker(m_lock);
                      if (!guarded(request, response)) {
                          return;
                      }
                      const std::string id = webauthn::fromBase64url(request.matches[1]).value_or("");
                      // Existence is tested before the count, so an unknown id answers 404 even
                      // when a single passkey is left.
                      if (std::none_of(m_credentials.begin(), m_credentials.end(),
                                       [&](const Credential& c) { return c.id == id; })) {
                          Routes::error(response, 404, "Clé d'accès introuvable.", "not_found");
                          return;
                      }
                      // Must come before the erase: with one passkey left, removing it would leave
                      // no key to sign in with.
                      if (m_credentials.size() < 2) {
                          Routes::error(response, 409, "La dernière clé d'accès ne peut pas être révoquée.",
                                        "last_passkey");
                          return;
                      }
                      std::erase_if(m_credentials, [&](const Credential& c) { return c.id == id; });
                      // The sessions this key opened end with it, the caller's included.
                      const std::string current = sessionToken(request);
                      bool signedOut = false;
                      // The predicate also ends each matching token in DevState, while the entry
                      // still exists. Sessions from the sign-in shortcut have an empty
                      // credentialId and stay, since `id` is known to belong to a real key here.
                      std::erase_if(m_sessions, [&](const auto& entry) {
                          if (entry.second.credentialId != id) {
                              return false;
                          }
                          // Records whether the caller's own session was among those ended, so the
                          // client knows it must sign in again.
                          signedOut = signedOut || entry.first == current;
                          state.endSession(entry.first);
                          return true;
                      });
                      logEvent("passkey_deleted");
                      Routes::json(response, 200, JsonObject().boolean("signedOut", signedOut).str());
                  });
    routes.get("/api/auth/sessions",
               [this, r, &state](const httplib::Request& request, httplib::Response& response) {
                   if (!r->requireSession(request, response)) {
                       return;
                   }
                   std::lock_guard locker(m_lock);
                   Routes::json(response, 200, sessionsAnswer(state, request));
               });
    routes.remove("/api/auth/sessions/([^/]+)",
                  [this, guarded, &state](const httplib::Request& request, httplib::Response& response) {
                      std::lock_guard locker(m_lock);
                      if (!guarded(request, response)) {
                          return;
                      }
                      const std::string current = sessionToken(request);
                      bool signedOut = false;
                      for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
                          // The path carries the public id, not the token, so the map has to be
                          // searched by value.
                          if (it->second.id == request.matches[1]) {
                              signedOut = it->first == current;
                              state.endSession(it->first);
                              // Last use of `it`: the erase invalidates it, so the loop must stop
                              // right after. The token had to be read for `signedOut` and
                              // endSession before this.
                              m_sessions.erase(it);
                              break;
                          }
                      }
                      // An id from the seeded devices is not in m_sessions and is removed here;
                      // they have no token to end.
                      std::erase_if(m_otherDevices,
                                    [&](const Session& session) { return session.id == request.matches[1]; });
                      logEvent("session_revoked");
                      Routes::json(response, 200, JsonObject().boolean("signedOut", signedOut).str());
                  });
    routes.remove("/api/auth/sessions",
                  [this, guarded, &state](const httplib::Request& request, httplib::Response& response) {
                      std::lock_guard locker(m_lock);
                      if (!guarded(request, response)) {
                          return;
                      }
                      const std::optional<JsonNode> body = readJson(request.body);
                      // A missing or unreadable body counts as false, so by default the caller
                      // stays signed in.
                      const bool includeCurrent = body && body->boolean_("includeCurrent").value_or(false);
                      const std::string current = sessionToken(request);
                      std::erase_if(m_sessions, [&](const auto& entry) {
                          // With sessions A, B and C and a call from B, the default ends A and C;
                          // includeCurrent ends all three.
                          const bool revoke = includeCurrent || entry.first != current;
                          if (revoke) {
                              state.endSession(entry.first);
                          }
                          return revoke;
                      });
                      m_otherDevices.clear();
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
                    // The codes are readable only in this answer, since the area keeps just their
                    // hashes. Each is turned into a JSON string first because jsonArray takes
                    // ready-made JSON elements.
                    for (const std::string& code : newRecoveryCodes(8)) {
                        codes.push_back(jsonString(code));
                    }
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
            JsonObject entry;
            // The id is the position plus one, so the first event is 1.
            entry.number("id", static_cast<long long>(i + 1)).text("event", m_events[i].name);
            passkeyAreaAccountOptionalText(entry, "at", m_events[i].at);
            passkeyAreaAccountOptionalText(entry, "ip", m_events[i].ip);
            list.push_back(entry.str());
        }
        Routes::json(response, 200, JsonObject().raw("events", jsonArray(list)).str());
    });
}

} // namespace devserver
