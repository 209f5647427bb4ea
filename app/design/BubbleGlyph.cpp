#include "design/BubbleGlyph.h"

#include <QPolygonF>

namespace parlane {

QPainterPath BubbleGlyph::path(const QRectF& rect) {
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();

    QPainterPath bubble;
    bubble.setFillRule(Qt::WindingFill);
    const qreal corner = 0.26 * w; // both radii from the width, so a tall glyph keeps round corners
    const qreal bottom = y + 0.8 * h;
    bubble.addRoundedRect(QRectF(x, y, w, 0.8 * h), corner, corner);

    // The tail overlaps the bubble by one pixel (not a proportion), so no seam shows at any size.
    QPainterPath tail;
    tail.setFillRule(Qt::WindingFill);
    tail.addPolygon(QPolygonF(
        {QPointF(x + 0.2 * w, bottom - 1), QPointF(x + 0.16 * w, y + h), QPointF(x + 0.46 * w, bottom - 1)}));
    tail.closeSubpath();

    const qreal cx = x + 0.5 * w;
    const qreal cy = y + 0.4 * h;
    const qreal r = 0.26 * w;
    const qreal k = 0.07 * w;
    QPainterPath spark;
    spark.setFillRule(Qt::WindingFill);
    spark.moveTo(cx, cy - r);
    spark.quadTo(cx + k, cy - k, cx + r, cy);
    spark.quadTo(cx + k, cy + k, cx, cy + r);
    spark.quadTo(cx - k, cy + k, cx - r, cy);
    spark.quadTo(cx - k, cy - k, cx, cy - r);
    spark.closeSubpath();

    // The inputs are read with the non-zero rule; the outline the set operations give back carries
    // the fill rule that draws its hole.
    return bubble.united(tail).subtracted(spark);
}

} // namespace parlane
