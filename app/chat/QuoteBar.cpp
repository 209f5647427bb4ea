/*
 * Paints a rounded bar in the accent colour at 55 % opacity, 3 px wide and as tall as its layout
 * allows.
 */
#include "chat/QuoteBar.h"

#include "design/DesignTokens.h"

#include <QPainter>

namespace parlane {

QuoteBar::QuoteBar(QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void QuoteBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = DesignTokens::shared().color(ColorRole::accent);
    color.setAlphaF(0.55f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A radius of 1.5, half the width, makes both ends semicircles.
    painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
}

} // namespace parlane
