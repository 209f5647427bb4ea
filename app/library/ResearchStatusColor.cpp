#include "library/ResearchStatusColor.h"

namespace parlane {

ColorRole researchStatusColor(const QString& status) {
    if (status == u"complete") {
        return ColorRole::ok;
    }
    if (status == u"error") {
        return ColorRole::danger;
    }
    if (status == u"cancelled") {
        return ColorRole::text2;
    }
    if (status == u"interrupted") {
        return ColorRole::warn;
    }
    return ColorRole::accent; // the phases of a running run, and any status this client does not know
}

} // namespace parlane
