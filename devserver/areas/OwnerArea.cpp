/*
 * Gives the owner a summary, a full export, and the deletion of everything. The summary counts
 * what the stores hold at that moment, while the export is a fixed data file. A deletion passes
 * two gates in order, the confirmation body and then any scripted refusals, before it is recorded
 * and the stores are emptied. Memories are reached through the MemoriesArea given at construction,
 * which must outlive this object.
 */
#include "areas/OwnerArea.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "areas/MemoriesArea.h"

namespace devserver {

namespace {

// Exactly {"confirm": "SUPPRIMER TOUT", "usage": true|false}: nothing more, nothing less.
std::optional<bool> confirmedUsage(const std::string& body) {
    const std::optional<JsonNode> node = readJson(body);
    // Requiring exactly two members rejects extra ones: adding a third to an otherwise valid body
    // makes the size 3 and the result empty.
    if (!node || node->kind != JsonNode::Kind::Object || node->members.size() != 2) {
        return std::nullopt;
    }
    // Comparing optionals lets a missing "confirm" fail like a wrong one. The match is exact, so
    // "supprimer tout" is refused.
    if (node->string("confirm") != std::optional<std::string>("SUPPRIMER TOUT")) {
        return std::nullopt;
    }
    return node->boolean_("usage");
}

} // namespace

OwnerArea::OwnerArea(MemoriesArea& memories)
    : m_memories(memories) {}

void OwnerArea::install(Routes& routes) {
    routes.get("/api/owner", DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                                       httplib::Response& response) {
                   if (request.get_param_value("summary") == "1") {
                       Routes::json(response, 200, summaryBody(routes.state()));
                       return;
                   }
                   const std::string bytes = DevData::load("owner-export.json");
                   // Guards m_exportName, which a test may change meanwhile; the file is loaded
                   // before the lock is taken.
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
            // Tests whether there is a value, not which one: a confirmed "usage": false goes on to
            // the deletion.
            if (!usage) {
                Routes::error(response, 400, "Phrase de confirmation incorrecte.", "bad_confirmation");
                return;
            }
            {
                std::lock_guard guard(m_lock);
                // Reached only with a valid confirmation, so a 400 does not use up a refusal.
                // After requireReauth(2), two confirmed requests get 403 and the third deletes.
                // Refused requests are not added to m_deletions.
                if (m_reauthRefusals > 0) {
                    --m_reauthRefusals;
                    Routes::error(response, 403, "Vérification par clé d'accès requise.", "reauth_required");
                    return;
                }
                m_deletions.push_back(*usage);
            }
            // The lock was released with the block above, so m_lock is never held while the stores
            // and the memories area do their own work.
            DevState& state = routes.state();
            state.conversations().clear();
            state.files().clear();
            state.artifacts().clearConversations();
            state.projects().clear();
            m_memories.serveRecords({});
            // The answers are cleared only when the request asked for usage to go too; the rest
            // goes in both cases.
            if (*usage) {
                state.conversations().clearAnswers();
            }
            DevData::noContent(response);
        }));
}

// The memories are counted through the public memories() copy, so m_lock is not needed here.
std::string OwnerArea::summaryBody(DevState& state) const {
    // Messages, projects and bytes as numeric strings, as the server writes them.
    return JsonObject()
        .raw("summary", JsonObject()
                            .number("conversations", static_cast<long long>(state.conversations().size()))
                            .text("messages", std::to_string(state.conversations().messageCount()))
                            .text("projects", std::to_string(state.projects().size()))
                            .number("memories", static_cast<long long>(m_memories.memories().size()))
                            .number("files", state.files().count())
                            .text("file_bytes", std::to_string(state.files().usedBytes()))
                            .str())
        .str();
}

void OwnerArea::setExportName(ExportName name) {
    std::lock_guard guard(m_lock);
    m_exportName = name;
}

// Sets the number of refusals still to come rather than adding to it; 0 lifts them.
void OwnerArea::requireReauth(int times) {
    std::lock_guard guard(m_lock);
    m_reauthRefusals = times;
}

// One entry per deletion carried out, oldest first, each the "usage" value it was confirmed with.
std::vector<bool> OwnerArea::deletions() const {
    std::lock_guard guard(m_lock);
    return m_deletions;
}

} // namespace devserver
