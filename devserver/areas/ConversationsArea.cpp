/*
 * Serves the conversation endpoints from the store in DevState, with the fixed data files for what
 * the store does not answer. Every route goes through the signed-in guard, then a handler takes
 * the id and suffix from the path and writes one response. Reads of a single conversation, patches
 * and new branches ask the store first, so a stored conversation hides a file of the same id; the
 * list does the reverse and tries its fixed files first. This class keeps no changing state of its
 * own: changes go to the store, and the files stay as they are.
 */
#include "areas/ConversationsArea.h"

#include "DevData.h"
#include "DevTimeline.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>

namespace devserver {

namespace {

// The conversation id of "/api/conversations/<id>[/<suffix>]", and its suffix.
std::pair<std::string, std::string> idAndSuffix(const httplib::Request& request) {
    // The id comes from the path segments because the route pattern (.+) also takes in the suffix.
    // With "/api/conversations/c1/tree" the id is "c1" and the suffix "tree"; a deeper path gets
    // "?", which matches no known suffix and so ends in a 404 on GET.
    const std::vector<std::string> segments = Routes::segments(request);
    const std::string id = segments.size() >= 3 ? segments[2] : std::string();
    const std::string suffix = segments.size() == 4 ? segments[3] : segments.size() > 4 ? "?" : "";
    return {id, suffix};
}

void notFound(httplib::Response& response) {
    Routes::error(response, 404, "Conversation introuvable.", "not_found");
}

// The longest branch name taken, in characters.
constexpr size_t maxBranchLabel = 60;

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "é" is the
// two bytes C3 A9: C3 counts, A9 does not, so 60 accented letters fit the limit although they take
// 120 bytes.
size_t characters(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(),
                                [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// The summary is already JSON text, so it goes in as a raw member rather than as a string.
std::string wrapped(const std::string& summary) {
    return JsonObject().raw("conversation", summary).str();
}

} // namespace

ConversationsArea::ConversationsArea()
    : m_data("conversations") {}

void ConversationsArea::answerFile(httplib::Response& response, const std::string& kind,
                                   const std::string& id) const {
    if (const std::optional<std::string> body = m_data.find(kind, id)) {
        Routes::json(response, 200, *body);
        return;
    }
    notFound(response);
}

void ConversationsArea::answerList(Routes& routes, const httplib::Request& request,
                                   httplib::Response& response) const {
    // The fixed lists first: they carry the malformed and awkward cases the endpoint tests read.
    if (request.has_param("q")) {
        if (const auto body = m_data.find("list", "q:" + request.get_param_value("q"))) {
            Routes::json(response, 200, *body);
            return;
        }
    }
    // Reached also when "q" was sent but has no fixed list; a fixed project list then answers
    // without regard to the search text.
    if (request.has_param("project")) {
        if (const auto body = m_data.find("list", "project:" + request.get_param_value("project"))) {
            Routes::json(response, 200, *body);
            return;
        }
    }
    DevConversations::ListQuery query;
    // The query holds a single filter, so the last match in this order wins: favorite=1 with
    // archived=1 lists the archived ones.
    for (const char* filter : {"favorite", "pinned", "archived"}) {
        if (request.get_param_value(filter) == "1") {
            query.filter = filter;
        }
    }
    if (request.has_param("q")) {
        query.text = request.get_param_value("q");
    }
    if (request.has_param("project")) {
        query.project = request.get_param_value("project");
    }
    // Zero and negative limits count as absent and give the default; larger ones are cut to the
    // maximum.
    const long long limit = Routes::numberParam(request, "limit", DevConversations::defaultLimit);
    query.limit =
        std::clamp(limit > 0 ? limit : DevConversations::defaultLimit, 1LL, DevConversations::maxLimit);
    Routes::json(response, 200, routes.state().conversations().listJson(query));
}

// Tries the store, then the data file of the same kind and id, which ends in a 404 when there is
// none. Exports are the exception and come from the files alone.
void ConversationsArea::answerConversationGet(Routes& routes, const httplib::Request& request,
                                              httplib::Response& response) const {
    const auto [id, suffix] = idAndSuffix(request);
    // When this returns false nothing has been written yet, and the "timeline" case further down
    // falls back to the data file.
    if (suffix == "timeline" && answerTimeline(routes, id, response)) {
        return;
    }
    if (suffix.empty()) {
        if (const auto detail = routes.state().conversations().detailJson(id)) {
            Routes::json(response, 200, *detail);
            return;
        }
        answerFile(response, "detail", id);
    } else if (suffix == "context") {
        const std::optional<std::string> model =
            request.has_param("model") ? std::optional(request.get_param_value("model")) : std::nullopt;
        if (const auto report =
                routes.state().conversations().contextJson(id, model, routes.state().catalogue())) {
            Routes::json(response, 200, *report);
            return;
        }
        // For any suffix but "tree" the value is empty, so the chain goes on to the next cases; a
        // tree the store lacks goes on too and is looked up as a file.
        answerFile(response, suffix, id);
    } else if (const auto tree =
                   suffix == "tree" ? routes.state().conversations().treeJson(id) : std::nullopt) {
        Routes::json(response, 200, *tree);
    } else if (suffix == "timeline" || suffix == "tree") {
        answerFile(response, suffix, id);
    } else if (suffix == "export") {
        const std::optional<std::string> text = m_data.find("export", id);
        if (!text) {
            notFound(response);
            return;
        }
        // The plain name serves clients that do not read the filename* form, which carries the
        // accented name as percent-encoded UTF-8 (%C3%A9 is "é").
        response.set_header("Content-Disposition",
                            "attachment; filename=\"conversation.md\"; filename*=UTF-8''Itin%C3%A9raire.md");
        response.status = 200;
        response.set_content(*text, "text/markdown; charset=utf-8");
    } else {
        Routes::error(response, 404, "Route inconnue.", "not_found");
    }
}

bool ConversationsArea::answerTimeline(Routes& routes, const std::string& id,
                                       httplib::Response& response) const {
    if (const auto timeline = routes.state().conversations().timelineJson(id)) {
        Routes::json(response, 200, *timeline);
        return true;
    }
    if (id == "conv_tl_5000") {
        // Built on the first request and reused by later ones; the initialisation of a local
        // static is thread-safe, so simultaneous first requests build it once.
        static const std::string generated = generatedTimelineJson(5000);
        Routes::json(response, 200, generated);
        return true;
    }
    return false;
}

void ConversationsArea::answerPatch(Routes& routes, const httplib::Request& request,
                                    httplib::Response& response) const {
    const std::string id = idAndSuffix(request).first;
    // The body is checked only for a stored conversation; for any other id it is not read and the
    // fixed file answers as is.
    if (routes.state().conversations().contains(id)) {
        const std::optional<JsonNode> body = readJson(request.body);
        if (!body || body->kind != JsonNode::Kind::Object) {
            Routes::error(response, 400, "Requête invalide.", "bad_request");
            return;
        }
        // Checked before patch() so that a label that is too long leaves the conversation
        // unchanged, including the other members sent with it.
        if (const std::optional<std::string> label = body->string("branchLabel");
            label && characters(*label) > maxBranchLabel) {
            Routes::error(response, 422, "Le nom de la branche ne doit pas dépasser 60 caractères.",
                          "invalid_label");
            return;
        }
        // Without a summary, for instance when the conversation was deleted since the check above,
        // control falls through to the file lookup and its 404.
        if (const auto summary = routes.state().conversations().patch(id, *body)) {
            Routes::json(response, 200, wrapped(*summary));
            return;
        }
    }
    answerFile(response, "conversation", id);
}

void ConversationsArea::answerBranch(Routes& routes, const httplib::Request& request,
                                     httplib::Response& response) const {
    const std::string id = idAndSuffix(request).first;
    const std::optional<JsonNode> body = readJson(request.body);
    // The presence of "activate", whatever its type, makes this a switch of branch; without it the
    // request creates one.
    if (body && body->member("activate") != nullptr) {
        const std::optional<std::string> messageId = body->string("activate");
        // For a stored conversation, a value that is not a string fails like an unknown message.
        // An id the store does not hold skips the check and gets the 204.
        if (routes.state().conversations().contains(id) &&
            !(messageId && routes.state().conversations().activate(id, *messageId))) {
            Routes::error(response, 404, "Message introuvable.", "not_found");
            return;
        }
        DevData::noContent(response); // the fixed conversations have no branches to switch
        return;
    }
    if (routes.state().conversations().contains(id)) {
        // A body that is unreadable or lacks "messageId" leads to the same 404 as an unknown
        // message. The label is read only once messageId is set, which also means that body holds
        // a value.
        const std::optional<std::string> messageId = body ? body->string("messageId") : std::nullopt;
        const auto summary =
            messageId ? routes.state().conversations().branch(id, *messageId, body->string("label"))
                      : std::nullopt;
        if (!summary) {
            Routes::error(response, 404, "Message introuvable.", "not_found");
            return;
        }
        Routes::json(response, 200, wrapped(*summary));
        return;
    }
    answerFile(response, "branch", id);
}

void ConversationsArea::install(Routes& routes) {
    // Wraps each handler in the session check; a route added here without it would answer
    // signed-out clients. The handlers keep references to this object and to routes, so both must
    // outlive the serving of requests.
    const auto guarded = [&routes](Routes::Handler answer) {
        return DevData::signedIn(routes, std::move(answer));
    };
    routes.get("/api/conversations", guarded([this, &routes](const auto& request, auto& response) {
                   answerList(routes, request, response);
               }));
    routes.post("/api/conversations", guarded([&routes](const auto& request, auto& response) {
                    // An empty body counts as {}, so a conversation can be created without a
                    // title, model or project; text that is not a JSON object gets a 400.
                    const std::optional<JsonNode> body = readJson(request.body.empty() ? "{}" : request.body);
                    if (!body || body->kind != JsonNode::Kind::Object) {
                        Routes::error(response, 400, "Requête invalide.", "bad_request");
                        return;
                    }
                    Routes::json(response, 201,
                                 wrapped(routes.state().conversations().create(body->string("title"),
                                                                               body->string("modelId"),
                                                                               body->string("projectId"))));
                }));
    routes.post(R"(/api/conversations/(.+)/branch)",
                guarded([this, &routes](const auto& request, auto& response) {
                    answerBranch(routes, request, response);
                }));
    // The pattern spans slashes, so this one route serves the detail and all the suffixed reports.
    routes.get(R"(/api/conversations/(.+))", guarded([this, &routes](const auto& request, auto& response) {
                   answerConversationGet(routes, request, response);
               }));
    routes.patch(R"(/api/conversations/(.+))", guarded([this, &routes](const auto& request, auto& response) {
                     answerPatch(routes, request, response);
                 }));
    routes.remove(R"(/api/conversations/(.+))", guarded([this, &routes](const auto& request, auto& response) {
                      const std::string id = idAndSuffix(request).first;
                      // Removal from the store comes first and the files are only looked up, so
                      // deleting a fixed conversation gives 204 every time, while a second
                      // deletion of one held only by the store gives 404.
                      if (routes.state().conversations().remove(id) || m_data.find("detail", id) ||
                          m_data.find("conversation", id)) {
                          DevData::noContent(response);
                      } else {
                          notFound(response);
                      }
                  }));
}

} // namespace devserver
