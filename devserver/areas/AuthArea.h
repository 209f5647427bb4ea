#pragma once
// Sessions. For now only the shortcut tests use to sign in without a passkey ceremony:
//   POST /api/dev/sign-in  → sets "__Host-pln_session" and answers {"ok":true}
//   POST /api/dev/sign-out → ends every session and deletes the cookie (Max-Age=0)
#include "DevArea.h"

namespace devserver {

class AuthArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
