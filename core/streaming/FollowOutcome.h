#pragma once
// FollowOutcome: how following a server run ended (RunFollower).
namespace parlane {

enum class FollowOutcome {
    finished,  // the run's "end" frame arrived
    gone,      // the server no longer has the run (404 or 410, or JSON instead of a stream on re-attach)
    dropped,   // the stream stopped and cannot be re-attached (no run id yet, or the attempts ran out)
    cancelled, // the owner cancelled the follow
};

} // namespace parlane
