#pragma once
// Settings and health (the settings writes and the usage report: UsageArea; the owner's data:
// OwnerArea):
//   GET /api/settings
//   GET /api/health (no session needed)
#include "DevArea.h"

namespace devserver {

class AccountArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
