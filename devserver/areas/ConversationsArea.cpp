#include "areas/ConversationsArea.h"

#include "JsonText.h"

#include <map>

namespace devserver {

namespace {

// The demo conversations, written by hand in the server's snake_case form.
const std::map<std::string, std::string>& conversations() {
    static const std::map<std::string, std::string> all = {
        {"conv_alpha",
         R"({"id":"conv_alpha","title":"Plan de voyage à Québec","model_id":"claude-sonnet","pinned":true,"favorite":false,"mode":"chat","message_count":2,"total_cost_usd":0.0123,"created_at":"2026-05-01T12:30:00.250Z","updated_at":"2026-05-01T12:35:00Z","last_message_at":"2026-05-01T12:35:00Z","settings":{},"has_draft":false,"streaming":false})"},
        {"conv_beta",
         R"({"id":"conv_beta","title":"Recette / tourtière","model_id":null,"pinned":false,"favorite":true,"mode":"chat","message_count":"4","total_cost_usd":"0.5","created_at":"2026-04-30","project_id":"proj_1","project_name":"Cuisine"})"},
    };
    return all;
}

std::string messagesOf(const std::string& id) {
    return jsonArray({
        JsonObject().text("id", id + "_m1").text("role", "user").text("content", "Bonjour !").str(),
        JsonObject()
            .text("id", id + "_m2")
            .text("role", "assistant")
            .text("content", "Allô ! Comment puis-je aider ?")
            .str(),
    });
}

} // namespace

void ConversationsArea::install(Routes& routes) {
    routes.get("/api/conversations", [&routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        std::vector<std::string> list;
        for (const auto& [id, json] : conversations()) {
            list.push_back(json);
        }
        Routes::json(response, 200, JsonObject().raw("conversations", jsonArray(list)).str());
    });
    routes.get(R"(/api/conversations/(.+))", [&routes](const httplib::Request& request,
                                                       httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::vector<std::string> segments = Routes::segments(request);
        const std::string id = segments.size() == 3 ? segments[2] : std::string();
        const auto found = conversations().find(id);
        if (found == conversations().end()) {
            Routes::error(response, 404, "Conversation introuvable.", "not_found");
            return;
        }
        Routes::json(response, 200,
                     JsonObject().raw("conversation", found->second).raw("messages", messagesOf(id)).str());
    });
}

} // namespace devserver
