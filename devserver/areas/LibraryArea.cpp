#include "areas/LibraryArea.h"

#include "DevData.h"
#include "DevState.h"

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

void answerExport(httplib::Response& response, const std::string& bytes, const std::string& type,
                  const std::string& format, DevProjects::ExportName name) {
    switch (name) {
    case DevProjects::ExportName::plain:
        DevData::file(response, bytes, type, "projet." + format);
        return;
    case DevProjects::ExportName::extended:
        response.set_header("Content-Disposition",
                            "attachment; filename*=UTF-8''Projet%20Th%C3%A8se." + format);
        break;
    case DevProjects::ExportName::hostile:
        response.set_header("Content-Disposition", "attachment; filename=\"../../.bashrc\"");
        break;
    case DevProjects::ExportName::none:
        break;
    }
    response.status = 200;
    response.set_content(bytes, type);
}

// The projects the store holds are answered from it; other ids from the fixed files.
void installProjects(Routes& routes) {
    routes.get("/api/projects",
               DevData::signedIn(routes, [&routes](const httplib::Request&, httplib::Response& response) {
                   Routes::json(response, 200, routes.state().projects().listJson());
               }));
    routes.post("/api/projects", DevData::signedIn(routes, [&routes](const httplib::Request& request,
                                                                     httplib::Response& response) {
                    const DevProjects::Answer answer = routes.state().projects().create(request.body);
                    Routes::json(response, answer.status, answer.body);
                }));
    routes.patch(R"(/api/projects/(.+))", DevData::signedIn(routes, [&routes](const httplib::Request& request,
                                                                              httplib::Response& response) {
                     DevProjects& projects = routes.state().projects();
                     if (!routes.state().pause(projects.patchDelay())) {
                         return;
                     }
                     if (const auto answer = projects.patch(DevData::segment(request, 2), request.body)) {
                         Routes::json(response, answer->status, answer->body);
                         return;
                     }
                     DevData::serve(response, "project.json");
                 }));
    routes.remove(
        R"(/api/projects/(.+))",
        DevData::signedIn(routes, [&routes](const httplib::Request& request, httplib::Response& response) {
            routes.state().projects().remove(DevData::segment(request, 2));
            DevData::noContent(response);
        }));
    routes.get(
        R"(/api/projects/(.+)/export)",
        DevData::signedIn(routes, [&routes](const httplib::Request& request, httplib::Response& response) {
            const std::string format = request.get_param_value("format");
            const DevProjects& projects = routes.state().projects();
            const std::string bytes = projects.exported(DevData::segment(request, 2), format)
                                          .value_or(DevData::load("project-export.md"));
            const std::string type = format == "json" ? "application/json" : "text/markdown; charset=utf-8";
            answerExport(response, bytes, type, format, projects.exportName());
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
