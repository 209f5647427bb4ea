/*
 * Paints one antialiased line across a small fixed-size widget, with the pen
 * ConstellationLinkStroke gives for its kind, and repaints when DesignTokens changes.
 */
#include "constellation/LinkSample.h"

#include "constellation/ConstellationLinkStroke.h"
#include "design/DesignTokens.h"

#include <QPainter>

namespace parlane {

LinkSample::LinkSample(const QString& kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind) {
    setFixedSize(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void LinkSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        ConstellationLinkStroke::sample(m_kind).pen(DesignTokens::shared().color(ColorRole::text2)));
    // A height of 14 puts the line at y = 7; its ends stay 1 unit inside the edges.
    const qreal middle = height() / 2.0;
    painter.drawLine(QPointF(1, middle), QPointF(width() - 1, middle));
}

} // namespace parlane
