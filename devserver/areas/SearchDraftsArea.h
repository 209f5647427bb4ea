#pragma once
// Search and drafts (signed in only):
//   GET /api/search?q=…        → {"query","results":[…]} from the conversation store
//                                 (DevConversations::searchJson; "model", "project", "role",
//                                 "from", "to" and "favorite"=1 narrow it), unless a data file of
//                                 devserver/data/conversations is named by "q" ("tourtière";
//                                 "malformé": one hit without id; "sans résultats": no "results")
//   GET /api/drafts?scope=…    → the draft kept for the scope (DevState::drafts()): {"draft":{"scope",
//                                 "text","attachments":[],"attachmentIds","updatedAt"}}; {"draft":null}
//                                 once an accepted turn cleared it; else from the file named by the
//                                 scope, else {"draft":null} ("tableau": a JSON array; "illisible": not
//                                 JSON)
//   PUT /api/drafts {"scope","text","attachmentIds","updatedAt"?} → 204; kept unless the kept draft
//                                 is later (a save without "updatedAt" takes the server's time); a
//                                 conversation's scope also becomes its detail's "draft"; 400 without a
//                                 scope; a scope "status:<code>" is refused with that status (for
//                                 tests of refused saves)
#include "DataFiles.h"
#include "DevArea.h"

#include <string>

namespace devserver {

class SearchDraftsArea final : public DevArea {
public:
    SearchDraftsArea();
    void install(Routes& routes) override;

private:
    void save(Routes& routes, const httplib::Request& request, httplib::Response& response);

    const DataFiles m_data;
};

} // namespace devserver
