#include "areas/LensArea.h"

namespace devserver {

LensArea::LensArea()
    : m_data("conversations") {}

void LensArea::install(Routes& routes) {
    routes.get("/api/lens", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string message =
            request.has_param("messageId") ? request.get_param_value("messageId") : "";
        Routes::json(response, 200, m_data.find("lenses", message).value_or("{\"kinds\":[],\"lenses\":[]}"));
    });
    routes.remove("/api/lens", [&routes](const httplib::Request& request, httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            response.status = 204;
        }
    });
}

} // namespace devserver
