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
// change), and one acts as another device would (no session needed, loopback only as the server is):
//   POST /api/dev/elsewhere {"action":"rename"|"delete"|"message","conversationId":…,"text"?:…}
//        → {"ok":true,"seq":<last change>}; 404 for an unknown conversation, 400 for another action
//   ("message" appends an assistant message holding "text"; "rename" sets the title to "text"). Answer-level
//   faults go through DevState::script as for every route: Fault::locked() for a
// locked session, Fault::serverError(423, …) and the like.
#include "DevArea.h"

namespace devserver {

class SyncArea final : public DevArea {
public:
    void install(Routes& routes) override;

    // A change made from another device: changes the conversation store and records the changes in
    // the feed, as the server would; false for an unknown conversation or action.
    static bool applyElsewhere(DevState& state, const std::string& action, const std::string& conversationId,
                               const std::string& text = {});
};

} // namespace devserver
