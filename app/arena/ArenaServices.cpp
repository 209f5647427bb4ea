/*
 * Bundles references to five of the application environment's services into one value, in the
 * order the struct declares them.
 */
#include "arena/ArenaServices.h"

#include "services/AppEnvironment.h"

namespace parlane {

ArenaServices ArenaServices::of(AppEnvironment& environment) {
    return ArenaServices{environment.api(), environment.catalog(), environment.conversations(),
                         environment.toasts(), environment.clock()};
}

} // namespace parlane
