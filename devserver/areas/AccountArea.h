#pragma once
// Settings, usage, health and the owner's data:
//   GET /api/settings · PATCH /api/settings (204; 400 without "key" and "value")
//   GET /api/usage[?from][&model][&provider][&to]   data/usage.json (90 days)
//   GET /api/health (no session needed)
//   GET /api/owner?summary=1   data/owner-summary.json; GET /api/owner   the export as a file
//   DELETE /api/owner          204 with {"confirm":"SUPPRIMER TOUT",…}, else 400
#include "DevArea.h"

namespace devserver {

class AccountArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
