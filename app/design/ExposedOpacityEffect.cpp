#include "design/ExposedOpacityEffect.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace parlane {

ExposedOpacityEffect::ExposedOpacityEffect(QWidget* widget)
    : QGraphicsOpacityEffect(widget)
    , m_widget(widget) {}

void ExposedOpacityEffect::draw(QPainter* painter) {
    if (m_widget == nullptr || opacityMask().style() != Qt::NoBrush) {
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    // Qt's threshold: nearly clear draws nothing.
    const qreal level = opacity();
    if (level < 0.001) {
        return;
    }
    // What is being painted: the paint engine's clip, in device pixels, taken back to the widget.
    const QRegion clip = painter->paintEngine() != nullptr ? painter->paintEngine()->systemClip() : QRegion();
    const QRect whole = m_widget->rect();
    const QRect exposed =
        clip.isEmpty()
            ? whole
            : whole & painter->deviceTransform().inverted().mapRect(QRectF(clip.boundingRect())).toAlignedRect();
    // Seen whole, the widget goes through Qt's effect, which keeps its picture between frames. Seen in
    // part it never does, not even opaque: Qt's effect may then paint it whole.
    if (exposed == whole) {
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    if (exposed.isEmpty()) {
        return;
    }
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap part(exposed.size() * ratio);
    part.setDevicePixelRatio(ratio);
    part.fill(Qt::transparent);
    // While the effect draws, the widget paints itself as it would without one.
    m_widget->render(&part, QPoint(), QRegion(exposed), QWidget::DrawChildren);
    painter->save();
    painter->setOpacity(level);
    painter->drawPixmap(exposed.topLeft(), part);
    painter->restore();
}

} // namespace parlane
