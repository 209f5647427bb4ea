#pragma once
// Search and drafts (signed in only), answered from devserver/data/conversations:
//   GET /api/search?q=…        → {"results":[…]} from the data file named by "q"; none otherwise
//                                 ("malformé": one hit without id; "sans résultats": no "results")
//   GET /api/drafts?scope=…    → {"draft":{…}} from the file named by the scope, {"draft":null}
//                                 otherwise ("tableau": a JSON array; "illisible": not JSON)
//   PUT /api/drafts            → 204
#include "DataFiles.h"
#include "DevArea.h"

namespace devserver {

class SearchDraftsArea final : public DevArea {
public:
    SearchDraftsArea();
    void install(Routes& routes) override;

private:
    const DataFiles m_data;
};

} // namespace devserver
