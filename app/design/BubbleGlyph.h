#pragma once
// The speech bubble inside the product mark: a rounded bubble with a tail at its lower left, a
// four-pointed spark cut out of its centre. Only BrandMark draws it.
#include <QPainterPath>
#include <QRectF>

namespace parlane {

struct BubbleGlyph {
    // The outline for `rect`: the bubble takes the top 80 % of the height, the tail reaches the bottom
    // edge, the spark is a hole.
    static QPainterPath path(const QRectF& rect);
};

} // namespace parlane
