#include "constellation/ConstellationLinkStroke.h"

#include <algorithm>

namespace parlane {

ConstellationLinkStroke ConstellationLinkStroke::forLink(const QString& kind, double weight, bool touched,
                                                         bool hovering) {
    // A selection alone dims nothing: only a hovered node makes the other links step back.
    const double strength = touched || !hovering ? 1.0 : 0.25;
    if (kind == QLatin1String("branch")) {
        return {touched ? 2.0 : 1.6, Qt::RoundCap, false, strength * 0.9};
    }
    if (kind == QLatin1String("project")) {
        return {touched ? 1.6 : 1.2, Qt::RoundCap, true, strength * 0.75};
    }
    // Topics, and any kind this client does not know: from 0.16 at half closeness and below to 0.66
    // when the subjects are the closest.
    const double closeness = (weight - 0.5) * 2;
    const double opacity = closeness <= 0 ? 0.16 : std::min(closeness, 1.0) * 0.5 + 0.16;
    return {touched ? 1.2 : 0.8, Qt::FlatCap, false, opacity * strength};
}

ConstellationLinkStroke ConstellationLinkStroke::sample(const QString& kind) {
    if (kind == QLatin1String("branch") || kind == QLatin1String("project")) {
        return forLink(kind, 1, false, false);
    }
    return {0.8, Qt::FlatCap, false, 0.55};
}

QPen ConstellationLinkStroke::pen(QColor color) const {
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    QPen pen(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (dashed) {
        // Qt counts dashes in pen widths.
        pen.setDashPattern({5 / width, 4 / width});
    }
    return pen;
}

} // namespace parlane
