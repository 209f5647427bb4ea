#include "areas/CatalogArea.h"

#include "DevData.h"
#include "JsonText.h"

namespace devserver {

namespace {

void installCatalogue(Routes& routes) {
    routes.get("/api/models",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "models.json");
               }));
    routes.patch("/api/models",
                 DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                     if (request.body.find("\"dock\"") == std::string::npos &&
                         request.body.find("\"id\"") == std::string::npos) {
                         Routes::error(response, 400, "Champ « dock » ou « id » attendu.", "bad_request");
                         return;
                     }
                     DevData::noContent(response);
                 }));
    routes.post("/api/models/refresh",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    Routes::json(response, 200, R"({"ok":true,"added":4,"removed":1})");
                }));
    routes.get("/api/models/detail",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   const std::string id = request.get_param_value("id");
                   DevData::serve(response, "details/" + DevData::fileNameFor(id) + ".json");
               }));
    routes.post("/api/models/route-suggest",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    DevData::serve(response, "route-suggest.json");
                }));
}

void installProviders(Routes& routes) {
    routes.get("/api/providers",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "providers.json");
               }));
    routes.put(R"(/api/providers/(.+)/key)",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   if (DevData::segment(request, 2) == "xai") {
                       Routes::error(response, 422, "xAI a répondu 401 : clé inconnue.", "provider_401");
                       return;
                   }
                   if (request.body.find("\"key\":\"bad") != std::string::npos) {
                       // A refusal without a message of its own, as the server's validator sends it.
                       Routes::json(response, 422, R"({"detail":"invalid"})");
                       return;
                   }
                   DevData::noContent(response);
               }));
    routes.remove(R"(/api/providers/(.+)/key)",
                  DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                      const bool env = DevData::segment(request, 2) == "openai";
                      Routes::json(response, 200,
                                   JsonObject().boolean("removed", !env).boolean("fallback", env).str());
                  }));
    routes.post(R"(/api/providers/(.+)/test)",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    if (DevData::segment(request, 2) == "xai") {
                        Routes::json(response, 200,
                                     R"({"ok":false,"message":"Clé refusée (401).","info":null})");
                        return;
                    }
                    Routes::json(response, 200,
                                 JsonObject()
                                     .boolean("ok", true)
                                     .text("message", "Clé valide.")
                                     .raw("info", R"({"models":3,"rateLimitRpm":500})")
                                     .str());
                }));
}

} // namespace

void CatalogArea::install(Routes& routes) {
    installCatalogue(routes);
    installProviders(routes);
}

} // namespace devserver
