#pragma once
// DevArea: one area of the API served by the devserver (auth, conversations, chat streams, sync,
// catalogue, library…). An area registers its routes and keeps its data in the shared DevState (or
// in members of its own, guarded by its own lock, when no other area needs them).
#include "Routes.h"

namespace devserver {

class DevArea {
public:
    virtual ~DevArea() = default;
    virtual void install(Routes& routes) = 0;
};

} // namespace devserver
