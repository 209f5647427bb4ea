#pragma once
// The owner's server settings, kept in state (signed in only):
//   GET   /api/settings  {"settings","tools","limits","integrations"}: seeded from data/settings.json
//                        ("memory" carries "maxItems" beside its two switches), then as written since
//   PATCH /api/settings  {"key":…,"value":{…}} → 204: the value replaces the key's whole object, stored
//                        exactly as sent (numbers as written); 400 without a key and an object value.
//                        Routes records each accepted write in the change feed ("settings"), so other
//                        sessions hear of it.
// Test controls (thread-safe): refuse(key, …) answers the writes of one key with an error while the
// other keys are stored; setWriteDelay(key, ms) holds one key's writes back before they are stored and
// answered (reads and other keys stay quick); put(key, json) stores a value as if written elsewhere
// without a request (the "spending" variants: alertAtPercent "75" or 83); setIntegrations(json)
// replaces the integrations. written(key) is the last value a PATCH stored (the usage report carries
// the "spending" one as its limits).
#include "DevArea.h"
#include "JsonRead.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class SettingsArea final : public DevArea {
public:
    // A refusal of one key's writes.
    struct Refusal {
        int status = 500;
        std::string message = "Réglage non enregistré.";
        std::string code = "internal";
    };

    SettingsArea();
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    // Back to the seeded settings, nothing refused or delayed, nothing written.
    void reset();
    void refuse(const std::string& key, Refusal refusal);
    void allow(const std::string& key);
    void setWriteDelay(const std::string& key, std::chrono::milliseconds delay);
    // Stores `valueJson` under `key`; false when it is not one JSON value.
    bool put(const std::string& key, const std::string& valueJson);
    bool setIntegrations(const std::string& objectJson);
    // The value stored under `key` now, as JSON text; absent when the key holds nothing.
    std::optional<std::string> stored(const std::string& key) const;
    // The last value a PATCH stored under `key`.
    std::optional<JsonNode> written(const std::string& key) const;
    // The answer GET /api/settings gives now.
    std::string answer() const;

private:
    void write(Routes& routes, const httplib::Request& request, httplib::Response& response);
    // The "settings" object of m_answer, made when missing. Under m_lock.
    JsonNode& settings();

    mutable std::mutex m_lock;
    JsonNode m_answer;
    std::map<std::string, Refusal> m_refusals;
    std::map<std::string, std::chrono::milliseconds> m_delays;
    std::map<std::string, JsonNode> m_written;
};

} // namespace devserver
