#pragma once
// The providers the server reaches models through, kept in state: seeded from data/providers.json
// (every health state: "ok", "degraded", "open", "half-open", "half_open", an unknown one, a null
// one; key sources stored, env and none; awkward members), then changed by the key routes.
//   GET    /api/providers              the providers as they now stand (with category rules), each
//                                      with the catalogue's count of its models and chat models; tests
//                                      script variants/providers-no-rules.json, providers-malformed.json
//   PUT    /api/providers/<id>/key     204: the provider is configured with a stored key (a masked hint,
//                                      validated now); 422 {"detail":"invalid"} (no message) for a key
//                                      beginning "bad", 422 with a message for "xai"; an unknown
//                                      id is accepted unchanged. A slow answer is a scripted Fault::delay.
//   DELETE /api/providers/<id>/key     {"removed","fallback"}: "removed" when a stored key was erased;
//                                      "fallback" for the providers whose key the server's environment
//                                      also holds ("openai", "openrouter"), which stay configured
//   POST   /api/providers/<id>/test    {"ok","message","info"}: "xai" refused; "openrouter" with every
//                                      usage member (numbers, a numeric text, a text that is none,
//                                      dates); "google" with an `info` that is no object and no message;
//                                      "local" accepted without message or info; the others "Clé valide."
//                                      with a small object
#include "DevArea.h"
#include "DevCatalogue.h"
#include "JsonRead.h"

#include <mutex>
#include <string>

namespace devserver {

class ProvidersArea final : public DevArea {
public:
    ProvidersArea();
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    // Back to the seeded providers.
    void reset();
    // The answer GET /api/providers gives now, the models counted in `catalogue`.
    std::string overview(const DevCatalogue& catalogue);

private:
    // The provider object with this id in m_answer, or null. Under m_lock.
    JsonNode* provider(const std::string& id);
    void setKey(const std::string& id, const std::string& key, httplib::Response& response);
    void removeKey(const std::string& id, httplib::Response& response);

    std::mutex m_lock;
    JsonNode m_answer;
};

} // namespace devserver
