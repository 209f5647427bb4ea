#include "areas/SearchDraftsArea.h"

namespace devserver {

SearchDraftsArea::SearchDraftsArea()
    : m_data("conversations") {}

void SearchDraftsArea::install(Routes& routes) {
    routes.get("/api/search", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string q = request.has_param("q") ? request.get_param_value("q") : std::string();
        Routes::json(response, 200, m_data.find("search", q).value_or("{\"results\":[]}"));
    });
    routes.get("/api/drafts", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string scope =
            request.has_param("scope") ? request.get_param_value("scope") : std::string();
        Routes::json(response, 200, m_data.find("draft", scope).value_or("{\"draft\":null}"));
    });
    routes.put("/api/drafts", [&routes](const httplib::Request& request, httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            response.status = 204;
        }
    });
}

} // namespace devserver
