/*
 * Fills its whole rectangle with the `border` token, reading the colour at paint time, so a token
 * change needs only a repaint.
 */
#include "design/Hairline.h"

#include "design/DesignTokens.h"

#include <QPainter>

namespace parlane {

// The 0 is a filler: the horizontal branch does not read `length`.
Hairline::Hairline(QWidget* parent)
    : Hairline(Qt::Horizontal, 0, parent) {}

Hairline::Hairline(Qt::Orientation orientation, int length, QWidget* parent)
    : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedSize(1, length);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::border));
}

} // namespace parlane
