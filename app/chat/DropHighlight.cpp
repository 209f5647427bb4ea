#include "chat/DropHighlight.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace parlane {

DropHighlight::DropHighlight(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drop-highlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropHighlight::setOn(bool on) {
    if (m_on == on) {
        return;
    }
    m_on = on;
    if (on) {
        show();
        raise();
    }
    // The same short ease-out whatever the motion setting: a fade is what reduced motion keeps.
    if (!Motion::animate(this, "opacity", on ? 1.0 : 0.0, fadeQuick) && !on) {
        hide();
    }
}

void DropHighlight::setOpacity(qreal opacity) {
    m_opacity = opacity;
    if (!m_on && opacity <= 0) {
        hide();
    }
    update();
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // An inside border: the stroke stays within the inset rectangle.
    const qreal half = borderWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(inset + half, inset + half, -inset - half, -inset - half);
    painter.setPen(QPen(DesignTokens::shared().color(ColorRole::accent), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, radius - half, radius - half);
}

} // namespace parlane
