#include "areas/AttachmentsArea.h"

#include "DevData.h"

namespace devserver {

void AttachmentsArea::install(Routes& routes) {
    routes.post(R"(/api/attachments/(.+)/reindex)",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    Routes::json(response, 200, R"({"ok":true,"status":"pending"})");
                }));
    routes.post("/api/attachments",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    if (!request.has_file("file")) {
                        Routes::error(response, 400, "Aucun fichier reçu.", "no_file");
                        return;
                    }
                    DevData::serve(response, "attachments-uploaded.json");
                }));
    routes.get("/api/attachments",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "attachments.json");
               }));
    routes.get(R"(/api/attachments/(.+))",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   DevData::file(response, "%PDF-1.4\n% démo\n", "application/pdf",
                                 DevData::fileNameFor(DevData::segment(request, 2)) + ".pdf");
               }));
    routes.remove(R"(/api/attachments/(.+))",
                  DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                      DevData::noContent(response);
                  }));
    routes.get(R"(/api/artifacts/(.+))",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "artifact.json");
               }));
    routes.patch(R"(/api/artifacts/(.+))",
                 DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                     Routes::json(response, 200, R"({"ok":true})");
                 }));
}

} // namespace devserver
