#include "areas/LibraryArea.h"

#include "DevData.h"

namespace devserver {

namespace {

void answerFile(Routes& routes, const std::string& method, const std::string& pattern,
                const std::string& file, int status = 200) {
    Routes::Handler handler =
        DevData::signedIn(routes, [file, status](const httplib::Request&, httplib::Response& response) {
            DevData::serve(response, file);
            response.status = response.status == 200 ? status : response.status;
        });
    if (method == "GET") {
        routes.get(pattern, handler);
    } else if (method == "POST") {
        routes.post(pattern, handler);
    } else {
        routes.patch(pattern, handler);
    }
}

void answerNoContent(Routes& routes, const std::string& method, const std::string& pattern) {
    Routes::Handler handler = DevData::signedIn(
        routes, [](const httplib::Request&, httplib::Response& response) { DevData::noContent(response); });
    if (method == "DELETE") {
        routes.remove(pattern, handler);
    } else if (method == "POST") {
        routes.post(pattern, handler);
    } else {
        routes.patch(pattern, handler);
    }
}

void installProjects(Routes& routes) {
    answerFile(routes, "GET", "/api/projects", "projects.json");
    routes.post("/api/projects",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    if (request.body.find("\"name\"") == std::string::npos) {
                        Routes::error(response, 400, "Le nom est obligatoire.", "bad_request");
                        return;
                    }
                    DevData::serve(response, "project.json");
                    response.status = 201;
                }));
    answerFile(routes, "PATCH", R"(/api/projects/(.+))", "project.json");
    answerNoContent(routes, "DELETE", R"(/api/projects/(.+))");
    routes.get(R"(/api/projects/(.+)/export)",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   DevData::file(response, DevData::load("project-export.md"), "text/markdown; charset=utf-8",
                                 "projet." + request.get_param_value("format"));
               }));
}

void installMemories(Routes& routes) {
    routes.get("/api/memories/export",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   DevData::file(response, DevData::load("memories-export.md"),
                                 "text/markdown; charset=utf-8",
                                 "memoires." + request.get_param_value("format"));
               }));
    answerFile(routes, "GET", "/api/memories", "memories.json");
    routes.post("/api/memories",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    Routes::json(response, 201, R"({"ok":true,"id":"mem_5"})");
                }));
    routes.patch(R"(/api/memories/(.+))",
                 DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                     Routes::json(response, 200, R"({"ok":true})");
                 }));
    answerNoContent(routes, "DELETE", R"(/api/memories/(.+))");
}

} // namespace

void LibraryArea::install(Routes& routes) {
    installProjects(routes);
    installMemories(routes);
}

} // namespace devserver
