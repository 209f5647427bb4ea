#include "areas/ConversationsArea.h"

#include "DevData.h"

namespace devserver {

namespace {

// The conversation id of "/api/conversations/<id>[/<suffix>]", and its suffix.
std::pair<std::string, std::string> idAndSuffix(const httplib::Request& request) {
    const std::vector<std::string> segments = Routes::segments(request);
    const std::string id = segments.size() >= 3 ? segments[2] : std::string();
    const std::string suffix = segments.size() == 4 ? segments[3] : segments.size() > 4 ? "?" : "";
    return {id, suffix};
}

} // namespace

ConversationsArea::ConversationsArea()
    : m_data("conversations") {}

void ConversationsArea::answerFile(httplib::Response& response, const std::string& kind,
                                   const std::string& id, int status) const {
    if (const std::optional<std::string> body = m_data.find(kind, id)) {
        Routes::json(response, status, *body);
        return;
    }
    Routes::error(response, 404, "Conversation introuvable.", "not_found");
}

void ConversationsArea::answerList(const httplib::Request& request, httplib::Response& response) const {
    std::optional<std::string> body;
    if (request.has_param("q")) {
        body = m_data.find("list", "q:" + request.get_param_value("q"));
    }
    if (!body && request.has_param("project")) {
        body = m_data.find("list", "project:" + request.get_param_value("project"));
    }
    if (!body && request.has_param("favorite")) {
        body = m_data.find("list", "favorite");
    }
    Routes::json(response, 200, body ? *body : m_data.find("list", "").value_or("{\"conversations\":[]}"));
}

void ConversationsArea::answerConversationGet(const httplib::Request& request,
                                              httplib::Response& response) const {
    const auto [id, suffix] = idAndSuffix(request);
    if (suffix.empty()) {
        answerFile(response, "detail", id);
    } else if (suffix == "timeline" || suffix == "tree" || suffix == "context") {
        answerFile(response, suffix, id);
    } else if (suffix == "export") {
        const std::optional<std::string> text = m_data.find("export", id);
        if (!text) {
            Routes::error(response, 404, "Conversation introuvable.", "not_found");
            return;
        }
        response.set_header("Content-Disposition",
                            "attachment; filename=\"conversation.md\"; filename*=UTF-8''Itin%C3%A9raire.md");
        response.status = 200;
        response.set_content(*text, "text/markdown; charset=utf-8");
    } else {
        Routes::error(response, 404, "Route inconnue.", "not_found");
    }
}

void ConversationsArea::install(Routes& routes) {
    const auto guarded = [&routes](Routes::Handler answer) {
        return DevData::signedIn(routes, std::move(answer));
    };
    routes.get("/api/conversations",
               guarded([this](const auto& request, auto& response) { answerList(request, response); }));
    routes.post("/api/conversations", guarded([this](const auto&, auto& response) {
                    answerFile(response, "conversation", "new", 201);
                }));
    routes.post(R"(/api/conversations/(.+)/branch)", guarded([this](const auto& request, auto& response) {
                    if (request.body.find("\"activate\"") != std::string::npos) {
                        DevData::noContent(response);
                        return;
                    }
                    answerFile(response, "branch", idAndSuffix(request).first);
                }));
    routes.get(R"(/api/conversations/(.+))", guarded([this](const auto& request, auto& response) {
                   answerConversationGet(request, response);
               }));
    routes.patch(R"(/api/conversations/(.+))", guarded([this](const auto& request, auto& response) {
                     answerFile(response, "conversation", idAndSuffix(request).first);
                 }));
    routes.remove(R"(/api/conversations/(.+))", guarded([this](const auto& request, auto& response) {
                      const std::string id = idAndSuffix(request).first;
                      if (m_data.find("detail", id) || m_data.find("conversation", id)) {
                          DevData::noContent(response);
                      } else {
                          Routes::error(response, 404, "Conversation introuvable.", "not_found");
                      }
                  }));
}

} // namespace devserver
