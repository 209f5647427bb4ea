#pragma once
// The server's health (the settings: SettingsArea; the usage report: UsageArea; the owner's data:
// OwnerArea):
//   GET /api/health (no session needed)
#include "DevArea.h"

namespace devserver {

class AccountArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
