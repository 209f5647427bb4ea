/*
 * Paints the rounded background behind the dock's current mark and carries it from one mark to the
 * next. It starts hidden; moveTo() first places and shows it, then animates its geometry while
 * both it and its parent are visible.
 */
#include "picker/FavoritesDockSelection.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QPainter>
#include <QPainterPath>

namespace parlane {

FavoritesDockSelection::FavoritesDockSelection(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dock-selection"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void FavoritesDockSelection::moveTo(const QRect& target) {
    // isHidden() tests the widget's own hide state, set in the constructor. With the parent off
    // screen a slide would go unseen, so the rectangle is placed directly.
    if (isHidden() || !parentWidget()->isVisible()) {
        setGeometry(target);
        show();
        return;
    }
    // A spring when motion is allowed, a short fade-speed move otherwise.
    Motion::animate(this, "geometry", target, Motion::resolve(springSnappy));
}

void FavoritesDockSelection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    // Stroked inside the edge: the 1 px line sits half a pixel in.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::accentSoft));
    QColor outline = tokens.color(ColorRole::accent);
    outline.setAlphaF(0.5f);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

} // namespace parlane
