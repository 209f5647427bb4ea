#pragma once
// The owner's data as a whole (signed in only):
//   GET /api/owner?summary=1   the counts of what the stores hold (conversations, messages, projects,
//                              memories, files and their bytes), some as numeric strings as the
//                              server writes them
//   GET /api/owner             the full export as a file, named "parlane-export.json" (or by
//                              setExportName: no name, a hostile "../x")
//   DELETE /api/owner          the body must be exactly {"confirm":"SUPPRIMER TOUT","usage":<bool>}
//                              (400 "bad_confirmation" otherwise); answers 403 "reauth_required" while
//                              requireReauth() has refusals left; deletes every conversation, file,
//                              project and memory (and the cost history with "usage"), then 204
#include "DevArea.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class MemoriesArea;

class OwnerArea final : public DevArea {
public:
    enum class ExportName { named, unnamed, hostile };

    // `memories` keeps the memories the summary counts and a deletion forgets; it must outlive the area.
    explicit OwnerArea(MemoriesArea& memories);
    void install(Routes& routes) override;

    void setExportName(ExportName name);
    // The next `times` deletions answer 403 "reauth_required" (each retry after a re-authentication
    // uses one).
    void requireReauth(int times);
    // The "usage" flag of each deletion carried out, in order.
    std::vector<bool> deletions() const;

private:
    std::string summaryBody(DevState& state) const;

    MemoriesArea& m_memories;
    mutable std::mutex m_lock;
    ExportName m_exportName = ExportName::named;
    int m_reauthRefusals = 0;
    std::vector<bool> m_deletions;
};

} // namespace devserver
