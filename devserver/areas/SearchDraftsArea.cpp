/*
 * Answers searches and keeps message drafts for signed-in sessions, from prepared data files and
 * from the server's state. A search asks the data files first and the conversation store second; a
 * draft goes the other way, so a saved one hides the file of the same scope. Saving goes through
 * the drafts store, which decides whether the new text wins, and only then reaches the
 * conversation's own detail.
 */
#include "areas/SearchDraftsArea.h"

#include "JsonRead.h"
#include "JsonText.h"

namespace devserver {

SearchDraftsArea::SearchDraftsArea()
    : m_data("conversations") {}

void SearchDraftsArea::install(Routes& routes) {
    routes.get("/api/search", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string q = request.has_param("q") ? request.get_param_value("q") : std::string();
        // A file named by the search text wins over the store and ignores the other filters; its
        // text is sent without being parsed, so it may hold malformed answers.
        if (const auto fixed = m_data.find("search", q)) {
            Routes::json(response, 200, *fixed);
            return;
        }
        DevConversations::SearchQuery query;
        query.text = q;
        // Keeps a missing parameter (nullopt) apart from one sent empty.
        const auto given = [&request](const char* name) {
            return request.has_param(name) ? std::optional(request.get_param_value(name)) : std::nullopt;
        };
        query.model = given("model");
        query.project = given("project");
        query.role = given("role");
        query.from = given("from");
        query.to = given("to");
        query.favoritesOnly = request.get_param_value("favorite") == "1";
        Routes::json(response, 200, routes.state().conversations().searchJson(query));
    });
    routes.get("/api/drafts", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string scope =
            request.has_param("scope") ? request.get_param_value("scope") : std::string();
        bool cleared = false;
        if (const auto saved = routes.state().drafts().find(scope, cleared)) {
            Routes::json(response, 200, JsonObject().raw("draft", *saved).str());
            return;
        }
        const std::string none = "{\"draft\":null}";
        // A cleared scope must not fall back to its data file, or a draft already sent would come
        // back.
        Routes::json(response, 200, cleared ? none : m_data.find("draft", scope).value_or(none));
    });
    routes.put("/api/drafts", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            save(routes, request, response);
        }
    });
}

void SearchDraftsArea::save(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    const std::optional<std::string> scope = body ? body->string("scope") : std::nullopt;
    if (!scope || scope->empty()) {
        Routes::error(response, 400, "Portée du brouillon manquante.", "bad_request");
        return;
    }
    if (scope->rfind("status:", 0) == 0) {
        // Stays 500 when no number follows the prefix, as stoi then throws; "status:409" gives
        // 409.
        int status = 500;
        try {
            status = std::stoi(scope->substr(7));
        } catch (...) {
        }
        Routes::error(response, status, "Brouillon refusé.", "draft_refused");
        return;
    }
    std::vector<std::string> ids;
    if (const JsonNode* list = body->member("attachmentIds"); list && list->kind == JsonNode::Kind::Array) {
        for (const JsonNode& element : list->elements) {
            if (element.kind == JsonNode::Kind::String) {
                ids.push_back(jsonString(element.text));
            }
        }
    }
    const std::string text = body->string("text").value_or("");
    // The conversation's copy changes only if the store took this save, so a late, older save
    // can't overwrite it. Empty text removes that copy. The client gets 204 in both cases.
    if (routes.state().drafts().save(*scope, text, ids, body->string("updatedAt"))) {
        routes.state().conversations().setDraft(*scope, text.empty() ? std::nullopt : std::optional(text));
    }
    response.status = 204;
}

} // namespace devserver
