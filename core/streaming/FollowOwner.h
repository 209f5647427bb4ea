#pragma once
// FollowOwner: what a RunFollower needs of the object that shows a run: its observed "reconnecting"
// flag, true while the follower waits to re-attach to the run. The follower writes it only when the
// value differs, so an observable owner never announces an equal value.
namespace parlane {

class FollowOwner {
public:
    virtual bool isReconnecting() const = 0;
    virtual void setReconnecting(bool reconnecting) = 0;

protected:
    ~FollowOwner() = default;
};

} // namespace parlane
