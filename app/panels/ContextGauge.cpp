/*
 * Paints a horizontal capsule gauge whose value is held twice: the target share, which picks the
 * colour, and the shown share, which sets the fill's width. setFraction() moves the target, then
 * either jumps or starts a slide that writes the shown share through the shownFraction property.
 * Each write asks for a repaint.
 */
#include "panels/ContextGauge.h"

#include "design/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

qreal clamped(qreal fraction) {
    // NaN is caught first because std::clamp would hand it back: comparisons with it are false.
    return std::isnan(fraction) ? 0 : std::clamp<qreal>(fraction, 0, 1);
}

void contextGaugeFillCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, color);
}

} // namespace

ContextGauge::ContextGauge(qreal fraction, QWidget* parent)
    : QWidget(parent)
    , m_fraction(clamped(fraction))
    , m_shown(m_fraction) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString());
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ContextGauge::setFraction(qreal fraction) {
    fraction = clamped(fraction);
    if (fraction == m_fraction) {
        return;
    }
    m_fraction = fraction;
    if (DesignTokens::shared().reduceMotion() || !isVisible()) {
        // A slide still running stops where it is (Motion drops it on the next animation).
        for (auto* running : findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Left running, the slide would overwrite the value set just below at its next step.
            running->stop();
        }
        setShownFraction(fraction);
        return;
    }
    Motion::animate(this, "shownFraction", fraction, springSmooth);
    update();
}

void ContextGauge::setShownFraction(qreal fraction) {
    m_shown = fraction;
    update();
}

qreal ContextGauge::fillWidth(qreal fraction, qreal width) {
    // In a 200 px bar, 0.5 gives 100 px, while 0.01 gives 2 px and is raised to 4. The outer min
    // keeps that stub inside a bar narrower than 4 px.
    return fraction <= 0 ? 0 : std::min(width, std::max(fraction * width, minimumFill));
}

ColorRole ContextGauge::fillColor(qreal fraction) {
    return fraction >= 0.9 ? ColorRole::danger : fraction >= 0.75 ? ColorRole::warn : ColorRole::accent;
}

void ContextGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QRectF bar(0, 0, width(), barHeight);
    contextGaugeFillCapsule(painter, bar, tokens.color(ColorRole::surface2));
    const qreal fill = fillWidth(m_shown, bar.width());
    if (fill > 0) {
        // The colour follows the target, not the slide: going from 0.5 to 0.95 is drawn in danger
        // from the first repaint.
        contextGaugeFillCapsule(painter, QRectF(0, 0, fill, barHeight), tokens.color(fillColor(m_fraction)));
    }
}

} // namespace parlane
