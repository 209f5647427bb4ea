/*
 * Holds the server side of passkey registration, sign-in and re-authentication, all of it in
 * memory. Each ceremony takes two requests: the options route issues a random challenge filed
 * under a kind, and the verify route decodes the browser's answer, spends that challenge and
 * checks the rest before it changes a credential or a session. Registration and login end in
 * openSession, which ties a cookie token to the passkey used; a re-authentication only marks the
 * session the caller already has. The handlers share the maps and vectors under m_lock, and the
 * private helpers expect their caller to hold it.
 */
#include "areas/PasskeyArea.h"

#include "ChangeFeed.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "WebAuthnCheck.h"

#include <algorithm>

namespace devserver {

namespace {

using namespace std::chrono_literals;
namespace wa = webauthn;

// One fixed user handle, because there is a single owner: each passkey enrolled here belongs to
// the same account.
const std::string kUserId = "owner-0001";

std::string hostOf(const httplib::Request& request) {
    const std::string host = request.get_header_value("Host");
    return host.substr(0, host.find(':'));
}

std::string originOf(const httplib::Request& request) {
    // Unlike the rpId, an origin keeps its port: a page on port 8080 does not match a request made
    // to port 9090.
    return "http://" + request.get_header_value("Host");
}

std::optional<JsonNode> bodyOf(const httplib::Request& request) {
    // An empty body reads as an empty object, so callers meet missing members rather than a parse
    // failure.
    return readJson(request.body.empty() ? "{}" : request.body);
}

// Serves both as excludeCredentials, to keep an authenticator from enrolling twice, and as
// allowCredentials, to say which keys may answer.
std::string descriptors(const std::vector<PasskeyArea::Credential>& credentials) {
    std::vector<std::string> list;
    for (const auto& credential : credentials) {
        list.push_back(
            JsonObject().text("type", "public-key").text("id", wa::base64url(credential.id)).str());
    }
    return jsonArray(list);
}

} // namespace

void PasskeyArea::install(Routes& routes) {
    routesForCeremonies(routes);
    routesForAccount(routes);
}

std::string PasskeyArea::issueChallenge(const std::string& kind) {
    // The map is keyed by the raw 32 bytes. The options routes send them as base64url, and
    // checkClientData decodes them again before the lookup.
    const std::string challenge = wa::randomBytes(32);
    m_challenges[challenge] = Challenge{kind, Clock::now() + 2min};
    return challenge;
}

bool PasskeyArea::takeChallenge(const std::string& challenge, const std::string& kind) {
    const auto found = m_challenges.find(challenge);
    if (found == m_challenges.end()) {
        return false;
    }
    // Copied before the erase, which would leave `found` dangling. A challenge presented for the
    // wrong kind is spent as well: a "login" one sent to the reauth route is refused and cannot go
    // back to login.
    const Challenge taken = found->second;
    m_challenges.erase(found); // single use, whatever the outcome
    return taken.kind == kind && Clock::now() < taken.expires;
}

std::string PasskeyArea::checkClientData(const std::string& clientDataJSON, const std::string& type,
                                         const std::string& kind, const httplib::Request& request) {
    const std::optional<JsonNode> clientData = readJson(clientDataJSON);
    // Type and origin are checked before the challenge is taken, so a refusal on either leaves the
    // challenge usable until it expires.
    if (!clientData || clientData->string("type") != type) {
        return "Type de données client inattendu.";
    }
    if (clientData->string("origin") != originOf(request)) {
        return "Origine refusée.";
    }
    // "!" is not a base64url character, so a missing member follows the same path as malformed
    // text.
    const std::optional<std::string> challenge =
        wa::fromBase64url(clientData->string("challenge").value_or("!"));
    if (!challenge || !takeChallenge(*challenge, kind)) {
        return "Défi inconnu, expiré ou déjà utilisé.";
    }
    return {};
}

std::string PasskeyArea::verifyAssertion(const httplib::Request& request, const std::string& kind,
                                         std::string& credentialId) {
    // `response` is the outer envelope's member and holds another `response` with the
    // authenticator's fields; a null at one level carries down to the single test below.
    const std::optional<JsonNode> body = bodyOf(request);
    const JsonNode* credential = body ? body->member("response") : nullptr;
    const JsonNode* response = credential ? credential->member("response") : nullptr;
    if (response == nullptr) {
        return "Réponse d'authentification illisible.";
    }
    const auto id = wa::fromBase64url(credential->string("id").value_or("!"));
    const auto clientData = wa::fromBase64url(response->string("clientDataJSON").value_or("!"));
    const auto authData = wa::fromBase64url(response->string("authenticatorData").value_or("!"));
    const auto signature = wa::fromBase64url(response->string("signature").value_or("!"));
    if (!id || !clientData || !authData || !signature) {
        return "Réponse d'authentification illisible.";
    }
    // The challenge is spent here, ahead of the key lookup and the signature. An attempt that
    // fails further down therefore needs new options.
    if (std::string refusal = checkClientData(*clientData, "webauthn.get", kind, request); !refusal.empty()) {
        return refusal;
    }
    // The iterator is written through at the end, so m_credentials must not change in between; the
    // caller's lock ensures that.
    const auto stored = std::find_if(m_credentials.begin(), m_credentials.end(),
                                     [&](const Credential& c) { return c.id == *id; });
    if (stored == m_credentials.end()) {
        return "Clé d'accès inconnue.";
    }
    const std::optional<wa::AuthData> parsed = wa::parseAuthData(*authData, false);
    // The authenticator signs over the hash of the rpId it was used for, which must be the host
    // this request came to.
    if (!parsed || parsed->rpIdHash != wa::sha256(hostOf(request))) {
        return "Identifiant de partie de confiance refusé.";
    }
    if (!(parsed->flags & wa::kUserPresent) || !(parsed->flags & wa::kUserVerified)) {
        return "Présence et vérification de l'utilisateur requises.";
    }
    // The signed message is the raw authenticator data followed by the SHA-256 of the client data,
    // in that order and with nothing between them.
    if (!wa::verifyES256(stored->x, stored->y, *authData + wa::sha256(*clientData), *signature)) {
        return "Signature invalide.";
    }
    // Authenticators without a counter always send 0, so 0 after 0 passes. Otherwise the count
    // must grow: with 5 stored, 6 passes while 5 and 0 are refused.
    if ((parsed->signCount != 0 || stored->signCount != 0) && parsed->signCount <= stored->signCount) {
        return "Compteur de signature non croissant : clé clonée ?";
    }
    // Stored only once all checks have passed, so a refused assertion cannot move the counter.
    stored->signCount = parsed->signCount;
    stored->lastUsedAt = ChangeFeed::nowText();
    credentialId = stored->id;
    return {};
}

void PasskeyArea::openSession(DevState& state, httplib::Response& response, const std::string& credentialId) {
    const std::string token = state.issueSession();
    // The initialisers follow the field order of Session. `recent` starts false: signing in does
    // not count as a re-authentication, so guarded changes still ask for one. The public ids run
    // "s1", "s2" and so on, which lets a list name a session without showing its token.
    m_sessions[token] = Session{"s" + std::to_string(m_nextSession++),
                                {},
                                false,
                                credentialId,
                                "Parlane sur Linux",
                                ChangeFeed::nowText(),
                                "127.0.0.1"};
    response.set_header("Set-Cookie", "pln_session=" + token + "; Path=/; HttpOnly; SameSite=Strict");
}

std::string PasskeyArea::sessionToken(const httplib::Request& request) const {
    // The ceremonies' cookie, else the sign-in shortcut's.
    if (std::optional<std::string> token = Routes::cookie(request, "pln_session")) {
        return *token;
    }
    // Empty when the request carries neither cookie; callers treat that as no session.
    return Routes::cookie(request, "__Host-pln_session").value_or("");
}

bool PasskeyArea::recentlyAuthenticated(const httplib::Request& request) {
    // Uses find rather than operator[], so that asking does not create a session. The `recent`
    // flag is needed because a default time point is the clock's epoch, which on a steady clock
    // may be the machine's start and so less than five minutes ago.
    const auto found = m_sessions.find(sessionToken(request));
    return found != m_sessions.end() && found->second.recent &&
           Clock::now() - found->second.reauthenticatedAt < 5min;
}

void PasskeyArea::logEvent(const std::string& event) {
    m_events.push_back({event, ChangeFeed::nowText(), "127.0.0.1"});
}

void PasskeyArea::routesForCeremonies(Routes& routes) {
    DevState& state = routes.state();
    routes.get("/api/auth/state",
               [this, &state](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard locker(m_lock);
                   const std::string token = sessionToken(request);
                   JsonObject answer;
                   answer.text("rpId", hostOf(request))
                       .boolean("configOk", true)
                       .boolean("signedIn", !token.empty() && state.isValidSession(token));
                   // Without a passkey the answer is "setup", whether or not a window is open;
                   // "open" and "closed" apply once one exists.
                   answer.text("enrolment", m_credentials.empty()             ? "setup"
                                            : Clock::now() < m_enrolmentUntil ? "open"
                                                                              : "closed");
                   Routes::json(response, 200, answer.str());
               });
    routes.post("/api/auth/setup",
                [this, &state](const httplib::Request& request, httplib::Response& response) {
                    std::lock_guard locker(m_lock);
                    const std::optional<JsonNode> body = bodyOf(request);
                    const std::string typed = body ? body->string("code").value_or("") : "";
                    // The setup code counts until its first use. When it matches, takeRecoveryCode
                    // is not called, so no recovery code is spent.
                    const bool setupCode = !m_setupUsed && DevState::normalisedCode(typed) ==
                                                               DevState::normalisedCode(state.setupCode());
                    // A recovery code works like the setup code, once.
                    if (!setupCode && !takeRecoveryCode(typed)) {
                        Routes::error(response, 401, "Code invalide ou déjà utilisé.", "bad_code");
                        return;
                    }
                    // A recovery code opens the window without using up the setup code.
                    m_setupUsed = m_setupUsed || setupCode;
                    m_enrolmentUntil = Clock::now() + 10min;
                    logEvent(setupCode ? "setup" : "recovery_code_used");
                    Routes::json(response, 200, JsonObject().boolean("ok", true).str());
                });
    routes.post(
        "/api/auth/register/options", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard locker(m_lock);
            // The window admits someone who has no session yet; a recent re-authentication lets a
            // signed-in owner add another key without a code.
            if (Clock::now() >= m_enrolmentUntil && !recentlyAuthenticated(request)) {
                Routes::error(response, 401, "Aucune fenêtre d'enrôlement n'est ouverte.", "no_setup_window");
                return;
            }
            const std::string host = hostOf(request);
            // Algorithm -7 is ES256, the one verifyAssertion can check. The timeout is in
            // milliseconds and matches the two minutes a challenge lives.
            const std::string options =
                JsonObject()
                    .raw("rp", JsonObject().text("id", host).text("name", "Parlane").str())
                    .raw("user", JsonObject()
                                     .text("id", wa::base64url(kUserId))
                                     .text("name", "proprietaire")
                                     .text("displayName", "Propriétaire")
                                     .str())
                    .text("challenge", wa::base64url(issueChallenge("register")))
                    .raw("pubKeyCredParams", "[{\"type\":\"public-key\",\"alg\":-7}]")
                    .raw("excludeCredentials", descriptors(m_credentials))
                    .text("attestation", "none")
                    .number("timeout", 120000)
                    .str();
            Routes::json(response, 200, JsonObject().raw("options", options).str());
        });
    routes.post("/api/auth/register/verify", [this, &state](const httplib::Request& request,
                                                            httplib::Response& response) {
        // The window is not tested again: a "register" challenge comes only from the options
        // route, which has tested it, so an enrolment begun in time may finish after the window
        // ends.
        std::lock_guard locker(m_lock);
        const std::optional<JsonNode> body = bodyOf(request);
        const JsonNode* credential = body ? body->member("response") : nullptr;
        const JsonNode* inner = credential ? credential->member("response") : nullptr;
        const auto clientData =
            wa::fromBase64url(inner ? inner->string("clientDataJSON").value_or("!") : "!");
        const auto attestation =
            wa::fromBase64url(inner ? inner->string("attestationObject").value_or("!") : "!");
        // From here an empty refusal means "go on". The later uses of `body` and `credential` rely
        // on "!" failing to decode, which turns a missing member into a refusal.
        std::string refusal = !clientData || !attestation ? "Réponse d'enrôlement illisible." : "";
        if (refusal.empty()) {
            refusal = checkClientData(*clientData, "webauthn.create", "register", request);
        }
        std::optional<wa::AuthData> parsed;
        if (refusal.empty()) {
            const std::optional<std::string> authData = wa::attestedAuthData(*attestation);
            // The flag is true here because registration needs the new key's id and coordinates;
            // an assertion passes false and uses the stored key.
            parsed = authData ? wa::parseAuthData(*authData, true) : std::nullopt;
            if (!parsed || parsed->rpIdHash != wa::sha256(hostOf(request))) {
                refusal = "Attestation illisible ou pour un autre domaine.";
            } else if (!(parsed->flags & wa::kUserPresent) || !(parsed->flags & wa::kUserVerified)) {
                refusal = "Présence et vérification de l'utilisateur requises.";
            } else if (wa::base64url(parsed->credentialId) != credential->string("id")) {
                // Reached for a missing id too, since an empty optional never equals a string.
                refusal = "Identifiant de clé incohérent.";
            }
        }
        if (!refusal.empty()) {
            Routes::error(response, 400, refusal, "verification_failed");
            return;
        }
        // Follows the field order of Credential. The empty lastUsedAt stays out of the answers
        // until a first assertion fills it.
        m_credentials.push_back({parsed->credentialId,
                                 parsed->publicKeyX,
                                 parsed->publicKeyY,
                                 parsed->signCount,
                                 body->string("label"),
                                 ChangeFeed::nowText(),
                                 {},
                                 false});
        // Resetting to the epoch closes the window, so one code enrols one passkey.
        m_enrolmentUntil = {};
        logEvent("passkey_registered");
        openSession(state, response, parsed->credentialId);
        Routes::json(response, 200, JsonObject().boolean("ok", true).str());
    });
    Routes* routesPtr = &routes;
    // Both kinds share their handlers. `kind` is a std::string captured by value, because the
    // handlers run long after this loop has ended.
    for (const std::string kind : {"login", "reauth"}) {
        routes.post(
            "/api/auth/" + kind + "/options",
            [this, &state, routesPtr, kind](const httplib::Request& request, httplib::Response& response) {
                if (kind == "reauth" && !routesPtr->requireSession(request, response)) {
                    return;
                }
                std::lock_guard locker(m_lock);
                // The challenge is filed under this kind, so one issued for login cannot confirm a
                // re-authentication.
                const std::string options = JsonObject()
                                                .text("challenge", wa::base64url(issueChallenge(kind)))
                                                .text("rpId", hostOf(request))
                                                .raw("allowCredentials", descriptors(m_credentials))
                                                .text("userVerification", "required")
                                                .number("timeout", 120000)
                                                .str();
                Routes::json(response, 200, JsonObject().raw("options", options).str());
            });
        routes.post(
            "/api/auth/" + kind + "/verify",
            [this, &state, routesPtr, kind](const httplib::Request& request, httplib::Response& response) {
                if (kind == "reauth" && !routesPtr->requireSession(request, response)) {
                    return;
                }
                std::lock_guard locker(m_lock);
                std::string credentialId;
                if (std::string refusal = verifyAssertion(request, kind, credentialId); !refusal.empty()) {
                    logEvent(kind + "_failed");
                    Routes::error(response, 400, refusal, "verification_failed");
                    return;
                }
                logEvent(kind);
                if (kind == "login") {
                    openSession(state, response, credentialId);
                } else {
                    // The mark goes to the session behind the caller's cookie. credentialId is not
                    // compared with the key that opened it, so another enrolled passkey will do.
                    Session& session = m_sessions[sessionToken(request)];
                    session.recent = true;
                    session.reauthenticatedAt = Clock::now();
                }
                Routes::json(response, 200, JsonObject().boolean("ok", true).str());
            });
    }
    routes.post("/api/auth/logout",
                [this, &state](const httplib::Request& request, httplib::Response& response) {
                    std::lock_guard locker(m_lock);
                    const std::string token = sessionToken(request);
                    // The session ends in both places: DevState decides whether a token is valid,
                    // m_sessions holds what is known about it. Erasing an unknown token does
                    // nothing.
                    state.endSession(token);
                    m_sessions.erase(token);
                    // Max-Age=0 makes the browser drop the cookie; the path must be the one it was
                    // set with.
                    response.set_header("Set-Cookie", "pln_session=; Path=/; Max-Age=0");
                    Routes::json(response, 200, JsonObject().boolean("ok", true).str());
                });
}

} // namespace devserver
