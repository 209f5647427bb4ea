/*
 * Serves the model catalogue, model details and changes to them, with controls over what coming
 * answers look like. A catalogue request takes a queued Catalogue or else the standing one, waits
 * out its delay and has body turn it into JSON. Patches pass a refusal list and a check of the
 * dock before they reach the store in DevState, from which later answers are built. Handlers and
 * control methods share the queue, the delays and the records under m_lock, which is released
 * before a pause.
 */
#include "areas/CatalogArea.h"

#include "DevData.h"
#include "DevUsageReport.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "areas/GeneratedCatalogue.h"

#include <algorithm>
#include <chrono>

namespace devserver {

// The two named fixtures bypass the store, so changes made by a patch do not show in them; any
// other fixture name falls through to the stored catalogue.
std::string CatalogArea::body(DevState& state, const Catalogue& catalogue) {
    if (catalogue.fixture == "generated") {
        return GeneratedCatalogue::json(catalogue.models, catalogue.without);
    }
    if (catalogue.fixture == "empty") {
        return R"({"models":[],"dock":[]})";
    }
    return state.catalogue().json(catalogue.without, catalogue.openRouterModels);
}

std::optional<std::string> CatalogArea::detailBody(DevState& state, const std::string& id) {
    const std::string file = DevData::load("details/" + DevData::fileNameFor(id) + ".json");
    std::optional<JsonNode> detail = file.empty() ? std::nullopt : readJson(file);
    std::optional<JsonNode> entry = state.catalogue().entry(id);
    // Without a catalogue entry the file is answered as it was read, with nothing merged; with
    // neither, the empty result becomes a 404.
    if (!entry) {
        return file.empty() ? std::nullopt : std::optional(file);
    }
    // The model as the catalogue holds it (the owner's flags included), with the facts the detail
    // file adds over it.
    if (detail && detail->kind == JsonNode::Kind::Object) {
        if (const JsonNode* facts = detail->member("model");
            facts != nullptr && facts->kind == JsonNode::Kind::Object) {
            // Values from the file win: an entry with a = 1 and b = 2 and facts with a = 3 give a
            // = 3 and b = 2.
            for (const auto& [key, value] : facts->members) {
                entry->members[key] = value;
            }
        }
    } else {
        detail = JsonNode();
        detail->kind = JsonNode::Kind::Object;
    }
    // Set after the merge, since it replaces the "model" the facts were read from.
    detail->members["model"] = *entry;
    // The usage measured on this account is that of the stored answers.
    if (detail->member("measured") == nullptr) {
        // Figures already in the file are kept; computed ones that do not parse are left out.
        if (std::optional<JsonNode> measured =
                readJson(DevUsageReport::measuredJson(state.conversations().answers(), id))) {
            detail->members["measured"] = std::move(*measured);
        }
    }
    return jsonText(*detail);
}

void CatalogArea::serve(Catalogue catalogue) {
    const std::lock_guard lock(m_lock);
    m_standing = std::move(catalogue);
}

void CatalogArea::serveNext(Catalogue catalogue) {
    const std::lock_guard lock(m_lock);
    m_queued.push_back(std::move(catalogue));
}

// A queued catalogue is used up by one request, in the order of the serveNext calls; after that
// the standing one answers. With A queued over a standing S, three requests get A, S, S.
CatalogArea::Catalogue CatalogArea::take() {
    const std::lock_guard lock(m_lock);
    if (m_queued.empty()) {
        return m_standing;
    }
    Catalogue next = std::move(m_queued.front());
    m_queued.pop_front();
    return next;
}

void CatalogArea::installCatalogue(Routes& routes) {
    routes.get("/api/models", DevData::signedIn(routes, [this, &routes](const httplib::Request&,
                                                                        httplib::Response& response) {
                   const Catalogue chosen = take();
                   // When pause returns false, the handler ends without writing a body.
                   if (chosen.delay.count() > 0 && !routes.state().pause(chosen.delay)) {
                       return;
                   }
                   Routes::json(response, 200, body(routes.state(), chosen));
               }));
    routes.patch("/api/models", DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                                          httplib::Response& response) {
                     answerPatch(routes.state(), request, response);
                 }));
    routes.post("/api/dev/models/refuse",
                [this](const httplib::Request& request, httplib::Response& response) {
                    const std::optional<JsonNode> body = readJson(request.body);
                    const std::optional<std::string> target = body ? body->string("target") : std::nullopt;
                    if (!target) {
                        Routes::error(response, 400, "Champ « target » attendu.", "bad_request");
                        return;
                    }
                    const std::lock_guard lock(m_lock);
                    // The target is a model id or the word "dock", the same keys answerPatch looks
                    // up, and it stays refused for later patches too.
                    m_refused.insert(*target);
                    DevData::noContent(response);
                });
    DevState* state = &routes.state();
    routes.post("/api/models/refresh",
                DevData::signedIn(routes, [state](const httplib::Request&, httplib::Response& response) {
                    // The counts are fixed and the catalogue itself is not touched; only the wait
                    // imitates work.
                    state->pause(std::chrono::milliseconds(150));
                    Routes::json(response, 200, R"({"ok":true,"added":4,"removed":1})");
                }));
    routes.get("/api/models/detail",
               DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                         httplib::Response& response) {
                   const std::string id = request.get_param_value("id");
                   std::chrono::milliseconds delay{0};
                   {
                       const std::lock_guard lock(m_lock);
                       // Recorded before the delay, so detailAsked shows a request that is still
                       // waiting. The block ends the lock before the pause; otherwise one slow
                       // detail would hold up the other users of m_lock.
                       m_detailAsked.push_back(id);
                       if (const auto found = m_detailDelays.find(id); found != m_detailDelays.end()) {
                           delay = found->second;
                       }
                   }
                   if (delay.count() > 0 && !routes.state().pause(delay)) {
                       return;
                   }
                   const std::optional<std::string> body = detailBody(routes.state(), id);
                   if (!body) {
                       Routes::error(response, 404, "Modèle inconnu", "not_found");
                       return;
                   }
                   Routes::json(response, 200, *body);
               }));
    routes.post("/api/models/route-suggest",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    DevData::serve(response, "route-suggest.json");
                }));
}

void CatalogArea::detailDelay(const std::string& id, std::chrono::milliseconds delay) {
    const std::lock_guard lock(m_lock);
    m_detailDelays[id] = delay;
}

// Returns a copy, in order of arrival and with repeats, which the caller can read while requests
// go on.
std::vector<std::string> CatalogArea::detailAsked() {
    const std::lock_guard lock(m_lock);
    return m_detailAsked;
}

bool CatalogArea::isRefused(const std::string& target) {
    const std::lock_guard lock(m_lock);
    return m_refused.count(target) > 0;
}

void CatalogArea::answerPatch(DevState& state, const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    const JsonNode* dock = body ? body->member("dock") : nullptr;
    const std::optional<std::string> id = body ? body->string("id") : std::nullopt;
    if (dock == nullptr && !id) {
        Routes::error(response, 400, "Champ « dock » ou « id » attendu.", "bad_request");
        return;
    }
    // "dock" decides when both are sent. *id is read only when `dock` is null, and the check above
    // ensures that `id` is then set.
    if (isRefused(dock != nullptr ? std::string("dock") : *id)) {
        Routes::error(response, 409, "Modification refusée.", "refused");
        return;
    }
    if (dock != nullptr) {
        std::set<std::string> seen;
        // An array of up to 8 distinct strings passes, the empty one included. insert reports
        // false for a repeat, so ["a","b","a"] fails at its third element. If this first test
        // fails, the loop runs over an empty list.
        bool valid = dock->kind == JsonNode::Kind::Array && dock->elements.size() <= 8;
        for (const JsonNode& element : valid ? dock->elements : std::vector<JsonNode>()) {
            valid = valid && element.kind == JsonNode::Kind::String && seen.insert(element.text).second;
        }
        if (!valid) {
            Routes::error(response, 400, "Le dock contient déjà 8 modèles.", "dock_invalid");
            return;
        }
    }
    // Reached only after the refusal and dock checks, so a rejected patch changes nothing. The
    // body goes in whole, with both `dock` and `id` if both were sent.
    state.catalogue().apply(*body);
    DevData::noContent(response);
}

void CatalogArea::install(Routes& routes) {
    installCatalogue(routes);
}

} // namespace devserver
