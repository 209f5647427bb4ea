#include "areas/OwnerArea.h"

#include "DevData.h"
#include "JsonRead.h"

namespace devserver {

namespace {

// Exactly {"confirm": "SUPPRIMER TOUT", "usage": true|false}: nothing more, nothing less.
std::optional<bool> confirmedUsage(const std::string& body) {
    const std::optional<JsonNode> node = readJson(body);
    if (!node || node->kind != JsonNode::Kind::Object || node->members.size() != 2) {
        return std::nullopt;
    }
    if (node->string("confirm") != std::optional<std::string>("SUPPRIMER TOUT")) {
        return std::nullopt;
    }
    return node->boolean_("usage");
}

} // namespace

void OwnerArea::install(Routes& routes) {
    routes.get("/api/owner", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                              httplib::Response& response) {
                   if (request.get_param_value("summary") == "1") {
                       Routes::json(response, 200, summaryBody());
                       return;
                   }
                   const std::string bytes = DevData::load("owner-export.json");
                   std::lock_guard guard(m_lock);
                   switch (m_exportName) {
                   case ExportName::named:
                       DevData::file(response, bytes, "application/json", "parlane-export.json");
                       break;
                   case ExportName::unnamed:
                       response.set_content(bytes, "application/json");
                       break;
                   case ExportName::hostile:
                       DevData::file(response, bytes, "application/json", "../x");
                       break;
                   }
               }));
    routes.remove(
        "/api/owner", DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                                httplib::Response& response) {
            const std::optional<bool> usage = confirmedUsage(request.body);
            if (!usage) {
                Routes::error(response, 400, "Phrase de confirmation incorrecte.", "bad_confirmation");
                return;
            }
            {
                std::lock_guard guard(m_lock);
                if (m_reauthRefusals > 0) {
                    --m_reauthRefusals;
                    Routes::error(response, 403, "Vérification par clé d'accès requise.", "reauth_required");
                    return;
                }
                m_deletions.push_back(*usage);
            }
            routes.state().conversations().clear();
            DevData::noContent(response);
        }));
}

std::string OwnerArea::summaryBody() const {
    {
        std::lock_guard guard(m_lock);
        if (!m_deletions.empty()) {
            return R"({"summary":{"conversations":0,"messages":"0","projects":0,"memories":0,"files":"0",)"
                   R"("file_bytes":0}})";
        }
    }
    return DevData::load("owner-summary.json");
}

void OwnerArea::setExportName(ExportName name) {
    std::lock_guard guard(m_lock);
    m_exportName = name;
}

void OwnerArea::requireReauth(int times) {
    std::lock_guard guard(m_lock);
    m_reauthRefusals = times;
}

std::vector<bool> OwnerArea::deletions() const {
    std::lock_guard guard(m_lock);
    return m_deletions;
}

} // namespace devserver
