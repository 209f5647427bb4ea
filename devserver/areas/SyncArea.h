#pragma once
// Sync (signed in only), over DevState::changes():
//   GET /api/sync?after=N   → {"events":[changes after N],"head":H,"truncated":bool,"runs":[],
//                              "serverTime":…}; truncated (with every change still known) when
//                              changes after N were forgotten
//   GET /api/events?after=N → "text/event-stream": "hello" {"head","runs"}, then a "resync" {"head"}
//                              when changes after N were forgotten, else every change after N as a
//                              "change" event (id: seq); then each new change as it is recorded, and
//                              a ": keep-alive" comment when idle for the keep-alive interval
// Test controls live on ChangeFeed (drop or silence the open streams, forget old positions, record a
// change). Answer-level faults go through DevState::script as for every route: Fault::locked() for a
// locked session, Fault::serverError(423, …) and the like.
#include "DevArea.h"

namespace devserver {

class SyncArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
