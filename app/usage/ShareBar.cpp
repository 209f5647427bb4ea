/*
 * Paints a thin capsule with a second one over it for the filled share. The drawing is a static
 * function that takes any painter and rectangle, so the bar can be painted without creating a
 * widget; the widget's own paint event just calls it with its stored values.
 */
#include "usage/ShareBar.h"

#include "design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace parlane {

ShareBar::ShareBar(double fraction, ColorRole role, qreal opacity, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_role(role)
    , m_opacity(opacity) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

qreal ShareBar::fillWidth(double fraction, qreal width) {
    // The negated test also catches a fraction that is not a number.
    if (!(fraction > 0)) {
        return 0;
    }
    // In a bar 100 wide, 0.01 would give 1 and is raised to 3, while 2 is capped at 100.
    return std::max(minimumFill, std::min(fraction, 1.0) * width);
}

void ShareBar::paint(QPainter& painter, const QRectF& rect, double fraction, ColorRole role, qreal opacity) {
    const QRectF track(rect.left(), rect.center().y() - height / 2.0, rect.width(), height);
    const qreal radius = height / 2.0;
    // The painter belongs to the caller, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DesignTokens::shared().color(ColorRole::surface2));
    painter.drawRoundedRect(track, radius, radius);
    const qreal fill = fillWidth(fraction, track.width());
    if (fill > 0) {
        QColor color = DesignTokens::shared().color(role);
        color.setAlphaF(float(color.alphaF() * opacity));
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, height), radius, radius);
    }
    painter.restore();
}

void ShareBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_fraction, m_role, m_opacity);
}

} // namespace parlane
