#include "areas/MediaArea.h"

#include "DevData.h"

namespace devserver {

void MediaArea::install(Routes& routes) {
    routes.post("/api/tts",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    response.status = 200;
                    response.set_content(std::string("ID3\x03\x00"
                                                     "demo",
                                                     9),
                                         "audio/mpeg");
                }));
    routes.post("/api/stt",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    if (!request.has_file("audio")) {
                        Routes::error(response, 400, "Aucun enregistrement reçu.", "no_audio");
                        return;
                    }
                    Routes::json(response, 200,
                                 R"({"text":"Bonjour, ceci est une dictée.","language":"fr"})");
                }));
    routes.post("/api/images",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    if (request.body.find(R"("prompt":"")") != std::string::npos) {
                        Routes::json(response, 200, R"({"error":"La description est vide."})");
                        return;
                    }
                    Routes::json(response, 200,
                                 R"({"attachmentId":"att_img_3","url":"/api/attachments/att_img_3"})");
                }));
    routes.get("/api/images",
               DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                   DevData::serve(response, "images.json");
               }));
}

} // namespace devserver
