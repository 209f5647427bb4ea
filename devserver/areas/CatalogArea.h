#pragma once
// The model catalogue, a model's detail page and route suggestions (the providers are ProvidersArea):
//   GET    /api/models                 the catalogue chosen for the request (serve / serveNext):
//                                      "demo" the catalogue store (DevCatalogue, seeded from
//                                      data/models.json: 42 models: direct, OpenRouter, local;
//                                      every facet: makers, capabilities, categories, free and
//                                      variable prices, context windows, catalogue-only, hidden,
//                                      unavailable, non-chat kinds, recent uses, a dock of four),
//                                      "generated" (GeneratedCatalogue: `models` models over 40
//                                      makers) or "empty" (no model); any of them without the ids of
//                                      `without` (and "demo" without its "or:" models when
//                                      `openRouterModels` is off), after `delay`
//   PATCH  /api/models                 204, the dock or the model's flags ("hidden", "favorite",
//                                      "default") stored ({"dock"} or {"id", flags…}; 400 otherwise); a dock
//                                      of more than 8 ids or with a repeated id: 400 "Le dock contient déjà 8
//                                      modèles." / "dock_invalid"; a refused target: 409
//   POST   /api/models/refresh         {"ok":true,…} after 150 ms (the providers being re-read)
//   POST   /api/dev/models/refuse      {"target": a model id, or "dock"}: from now on every flag
//                                      PATCH of that model (or every dock PATCH) is refused with 409
//                                      {"error":"Modification refusée.","code":"refused"}
// Tests refuse "routes=all" once with state().script("/api/models", …): the client then asks
// again without it.
//   GET    /api/models/detail?id=…     data/details/<id as a file name>.json with "model" the catalogue's
//                                      entry (detailBody), else 404 {"error":"Modèle inconnu"};
//                                      "claude-sonnet-4", the default model, shows every section;
//                                      "gpt-4.1" is the rich one (parameters, usage, endpoints
//                                      with "unknown" and "fp8" quantizations, zero and negative prices,
//                                      three twins, price tiers with "inf"), "or:openai/gpt-4.1" its twin
//                                      with no request recorded, "or:acme/mod+el:beta" a 1e300 quality and
//                                      tiers given as a number. Every decoded id is recorded (detailAsked);
//                                      detailDelay holds one id's answer back. Faults (500, a body without
//                                      "model", a drop) are scripted on the path.
//   POST   /api/models/route-suggest   data/route-suggest.json
#include "DevArea.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class CatalogArea final : public DevArea {
public:
    // The catalogue "/api/models" answers.
    struct Catalogue {
        std::string fixture = "demo"; // "demo", "generated" or "empty"
        int models = 2000;            // for "generated"
        std::vector<std::string> without;
        // False: "demo" without its OpenRouter models, the OpenRouter catalogue still configured
        // (configured, but not synchronised yet).
        bool openRouterModels = true;
        std::chrono::milliseconds delay{0};
    };

    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    // The standing answer, and answers queued in order for the next requests.
    void serve(Catalogue catalogue);
    void serveNext(Catalogue catalogue);
    // Holds back the detail answers of one id.
    void detailDelay(const std::string& id, std::chrono::milliseconds delay);
    // The decoded ids of the detail requests, in order.
    std::vector<std::string> detailAsked();
    // The body of a catalogue answer: "demo" as the catalogue store holds it now.
    static std::string body(DevState& state, const Catalogue& catalogue);
    // The detail of `id`: its data/details file with "model" the catalogue's entry (the file's model
    // members laid over it) and, unless the file gives one, "measured" worked out from the stored
    // answers (DevUsageReport); the file alone for an id the catalogue lacks; none without either.
    static std::optional<std::string> detailBody(DevState& state, const std::string& id);

private:
    Catalogue take();

    void installCatalogue(Routes& routes);
    // Whether `target` (a model id or "dock") is refused.
    bool isRefused(const std::string& target);
    void answerPatch(DevState& state, const httplib::Request& request, httplib::Response& response);

    std::mutex m_lock;
    std::set<std::string> m_refused;
    Catalogue m_standing;
    std::deque<Catalogue> m_queued;
    std::map<std::string, std::chrono::milliseconds> m_detailDelays;
    std::vector<std::string> m_detailAsked;
};

} // namespace devserver
