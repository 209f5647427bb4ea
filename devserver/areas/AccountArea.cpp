#include "areas/AccountArea.h"

#include "DevData.h"

namespace devserver {

void AccountArea::install(Routes& routes) {
    routes.get("/api/settings",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "settings.json");
               }));
    routes.get("/api/health", [](const httplib::Request&, httplib::Response& response) {
        DevData::serve(response, "health.json");
    });
    routes.get("/api/owner",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   if (request.get_param_value("summary") == "1") {
                       DevData::serve(response, "owner-summary.json");
                       return;
                   }
                   DevData::file(response, DevData::load("owner-export.json"), "application/json",
                                 "parlane-export.json");
               }));
    routes.remove("/api/owner",
                  DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                      if (request.body.find(R"("confirm":"SUPPRIMER TOUT")") == std::string::npos) {
                          Routes::error(response, 400, "Phrase de confirmation incorrecte.",
                                        "bad_confirmation");
                          return;
                      }
                      DevData::noContent(response);
                  }));
}

} // namespace devserver
