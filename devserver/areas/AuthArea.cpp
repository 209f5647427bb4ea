/*
 * Opens and closes sessions without asking for credentials. Sign-in has the shared DevState issue
 * a token and hands it out as a cookie; sign-out ends the sessions in DevState itself, so it does
 * not depend on the client dropping its cookie.
 */
#include "areas/AuthArea.h"

#include "JsonText.h"

namespace devserver {

void AuthArea::install(Routes& routes) {
    DevState& state = routes.state();
    routes.post("/api/dev/sign-in", [&state](const httplib::Request&, httplib::Response& response) {
        const std::string token = state.issueSession();
        // set_header adds to a multimap, so this cookie and the next are both sent.
        response.set_header("Set-Cookie",
                            "__Host-pln_session=" + token + "; Path=/; Secure; HttpOnly; SameSite=Lax");
        // A second cookie in its own header: clients must not lose either when headers are joined.
        response.set_header("Set-Cookie", "pln_ceremony=done; Path=/; Expires=Wed, 21 Oct 2037 07:28:00 GMT");
        Routes::json(response, 200, JsonObject().boolean("ok", true).str());
    });
    routes.post("/api/dev/sign-out", [&state](const httplib::Request&, httplib::Response& response) {
        state.endSessions();
        response.set_header("Set-Cookie", "__Host-pln_session=; Path=/; Max-Age=0");
        Routes::json(response, 200, JsonObject().boolean("ok", true).str());
    });
}

} // namespace devserver
