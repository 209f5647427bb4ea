#pragma once
// Settings, health and the owner's data (the settings writes and the usage report: UsageArea):
//   GET /api/settings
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
