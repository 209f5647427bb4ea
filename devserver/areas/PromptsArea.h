#pragma once
// The owner's saved prompts and presets, kept while the server runs (signed in only):
//   GET /api/prompts[?q][&tag] → {"prompts":[…]} in stored order; "q" keeps prompts whose title or
//       body holds it, "tag" those carrying exactly that tag
//   POST /api/prompts {"title","body","tags","favorite"} → 201 {"prompt":…} ("prompt_<n>"); 400 without
//       a title or a body
//   PATCH /api/prompts/<id> → 204: "title", "body", "tags", "favorite" replace; "used": true counts
//       one use and dates it
//   DELETE /api/prompts/<id> → 204
//   GET /api/presets → {"presets":[…]} in stored order (the client sorts)
//   POST /api/presets (the camelCase body) → 201 {"preset":…} ("preset_<n>", not built in, order 100)
//   PATCH /api/presets/<id> → {"preset":…}: every member received replaces its field
//   DELETE /api/presets/<id> → 204; 403 for a built-in preset
// Seeded from data/prompts.json and data/presets.json. Ids the store does not hold are answered as
// before the store existed (204, or data/preset.json for a preset update), so endpoint tests may use
// any id. Every change goes through the change feed like any mutating request.
// Test controls: `servePrompts`/`servePresets` replace the stored list with a data file's
// (data/variants/presets-awkward.json: equal orders, a temperature of 0.333, an empty tool list, an
// effort this client does not know); `prompts()`/`presets()` give the stored records as JSON text.
#include "DevArea.h"
#include "JsonRead.h"

#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class PromptsArea final : public DevArea {
public:
    PromptsArea();
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    void servePrompts(const std::string& file);
    void servePresets(const std::string& file);
    std::vector<std::string> prompts() const;
    std::vector<std::string> presets() const;

private:
    void installPrompts(Routes& routes);
    void installPresets(Routes& routes);
    void listPrompts(const httplib::Request& request, httplib::Response& response);
    void createPrompt(const httplib::Request& request, httplib::Response& response);
    void updatePrompt(const httplib::Request& request, httplib::Response& response);
    void createPreset(const httplib::Request& request, httplib::Response& response);
    void updatePreset(const httplib::Request& request, httplib::Response& response);
    void deletePreset(const httplib::Request& request, httplib::Response& response);
    // The stored record with this id, null when none (callers hold the lock).
    JsonNode* find(std::vector<JsonNode>& records, const std::string& id);

    mutable std::mutex m_lock;
    std::vector<JsonNode> m_prompts;
    std::vector<JsonNode> m_presets;
    long long m_created = 0;
};

} // namespace devserver
