/*
 * Converts research depths to and from their wire text through one table indexed by the enum's
 * value.
 */
#include "models/ResearchDepth.h"

namespace parlane {
namespace {

// Must follow the order of the enum's cases: deep has value 2 and picks the third entry. A new
// case without an entry here would make rawValue read past the end.
constexpr QStringView wires[] = {u"quick", u"standard", u"deep"};

} // namespace

const QList<ResearchDepth>& allResearchDepths() {
    static const QList<ResearchDepth> depths = {ResearchDepth::quick, ResearchDepth::standard,
                                                ResearchDepth::deep};
    return depths;
}

std::optional<ResearchDepth> researchDepthFromRawValue(QStringView text) {
    for (ResearchDepth depth : allResearchDepths()) {
        if (wires[int(depth)] == text) {
            return depth;
        }
    }
    return std::nullopt;
}

QString rawValue(ResearchDepth depth) {
    return wires[int(depth)].toString();
}

} // namespace parlane
