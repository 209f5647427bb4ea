#pragma once
// Search and drafts (signed in only):
//   GET /api/search?q=…        → {"query","results":[…]} from the conversation store
//                                 (DevConversations::searchJson; "model", "project", "role" and
//                                 "favorite"=1 narrow it), unless a data file of
//                                 devserver/data/conversations is named by "q" ("tourtière";
//                                 "malformé": one hit without id; "sans résultats": no "results")
//   GET /api/drafts?scope=…    → the draft last saved for the scope: {"draft":{"scope","text",
//                                 "attachments":[],"attachmentIds","updatedAt"}}; else from the file
//                                 named by the scope, else {"draft":null} ("tableau": a JSON array;
//                                 "illisible": not JSON)
//   PUT /api/drafts {"scope","text","attachmentIds"} → 204, saved with the server's time as
//                                 "updatedAt"; 400 without a scope; a scope "status:<code>" is refused
//                                 with that status (for tests of refused saves)
#include "DataFiles.h"
#include "DevArea.h"

#include <map>
#include <mutex>
#include <string>

namespace devserver {

class SearchDraftsArea final : public DevArea {
public:
    SearchDraftsArea();
    void install(Routes& routes) override;

private:
    void save(const httplib::Request& request, httplib::Response& response);

    const DataFiles m_data;
    std::mutex m_lock;
    std::map<std::string, std::string> m_drafts; // scope → the draft object's JSON
};

} // namespace devserver
