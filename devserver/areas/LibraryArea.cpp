/*
 * Answers the project endpoints from the project store in DevState, falling back to fixed data
 * files when the store gives no result for an id. Each handler is wrapped in DevData::signedIn and
 * captures the routes by reference, looking the state up at request time, so the Routes object
 * must outlive the handlers. Listing combines three stores, while export passes its bytes through
 * one function that varies the download name.
 */
#include "areas/LibraryArea.h"

#include "DevData.h"
#include "DevState.h"

namespace devserver {

namespace {

// Only the plain case leaves early, handing the whole answer to DevData::file; the other cases
// differ in their header alone and share the status and body set below the switch.
void answerExport(httplib::Response& response, const std::string& bytes, const std::string& type,
                  const std::string& format, DevProjects::ExportName name) {
    switch (name) {
    case DevProjects::ExportName::plain:
        DevData::file(response, bytes, type, "projet." + format);
        return;
    case DevProjects::ExportName::extended:
        // The RFC 5987 form: the percent-encoded UTF-8 bytes %C3%A8 are one "è", so with format
        // "md" the decoded name is "Projet Thèse.md".
        response.set_header("Content-Disposition",
                            "attachment; filename*=UTF-8''Projet%20Th%C3%A8se." + format);
        break;
    case DevProjects::ExportName::hostile:
        // The format plays no part in this name; the inner quotes belong to the header value.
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
                   // Counted before the projects are read: the other stores ask the projects for
                   // names under their own locks.
                   DevState& state = routes.state();
                   std::map<std::string, DevProjects::Counts> counts;
                   for (const std::string& id : state.projects().ids()) {
                       counts[id] = {state.conversations().projectConversationCount(id),
                                     state.files().projectFileCount(id)};
                   }
                   // A project created after ids() was read has no entry in the counts passed
                   // here.
                   Routes::json(response, 200, state.projects().listJson(counts));
               }));
    routes.post("/api/projects", DevData::signedIn(routes, [&routes](const httplib::Request& request,
                                                                     httplib::Response& response) {
                    const DevProjects::Answer answer = routes.state().projects().create(request.body);
                    Routes::json(response, answer.status, answer.body);
                }));
    routes.patch(R"(/api/projects/(.+))", DevData::signedIn(routes, [&routes](const httplib::Request& request,
                                                                              httplib::Response& response) {
                     DevProjects& projects = routes.state().projects();
                     // The wait comes before the patch, so the stored project keeps its old values
                     // until it is over. When pause gives false the handler ends without patching
                     // or writing an answer.
                     if (!routes.state().pause(projects.patchDelay())) {
                         return;
                     }
                     // An empty result means the store did not answer for this id, and the fixed
                     // project.json is served instead.
                     if (const auto answer = projects.patch(DevData::segment(request, 2), request.body)) {
                         Routes::json(response, answer->status, answer->body);
                         return;
                     }
                     DevData::serve(response, "project.json");
                 }));
    routes.remove(
        R"(/api/projects/(.+))",
        DevData::signedIn(routes, [&routes](const httplib::Request& request, httplib::Response& response) {
            // The outcome is not looked at: an unknown id is answered 204 like a known one.
            routes.state().projects().remove(DevData::segment(request, 2));
            DevData::noContent(response);
        }));
    routes.get(
        R"(/api/projects/(.+)/export)",
        DevData::signedIn(routes, [&routes](const httplib::Request& request, httplib::Response& response) {
            const std::string format = request.get_param_value("format");
            const DevProjects& projects = routes.state().projects();
            // The argument of value_or is evaluated first, so the fixed Markdown file is loaded on
            // every export, even when the store supplies the bytes.
            const std::string bytes = projects.exported(DevData::segment(request, 2), format)
                                          .value_or(DevData::load("project-export.md"));
            const std::string type = format == "json" ? "application/json" : "text/markdown; charset=utf-8";
            answerExport(response, bytes, type, format, projects.exportName());
        }));
}

} // namespace

void LibraryArea::install(Routes& routes) {
    installProjects(routes);
}

} // namespace devserver
