/*
 * Drives the shared fade of the streaming dots. Views are counted in and out, and follow() starts
 * or stops the one animation from that count and the reduced-motion setting. Each tick emits
 * `pulsed`; the repaint that follows reads the current opacity in paint().
 */
#include "navigation/StreamingDot.h"

#include "design/DesignTokens.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace parlane {

StreamingDot& StreamingDot::shared() {
    static auto* pulse = new StreamingDot(); // lives as long as the process
    return *pulse;
}

StreamingDot::StreamingDot()
    : m_animation(new QVariantAnimation(this)) {
    // One full cycle, dim and back, as a position in milliseconds that repeats forever.
    m_animation->setStartValue(0);
    // Range and duration are equal, so the animated value is the elapsed time in milliseconds,
    // which opacityAt takes.
    m_animation->setEndValue(2 * halfCycleMs);
    m_animation->setDuration(2 * halfCycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, &StreamingDot::pulsed);
    connect(&DesignTokens::shared(), &DesignTokens::reduceMotionChanged, this, &StreamingDot::follow);
}

void StreamingDot::acquire() {
    ++m_users;
    follow();
}

void StreamingDot::release() {
    // A surplus release stops at zero; a negative count would swallow the next acquire.
    m_users = std::max(0, m_users - 1);
    follow();
}

bool StreamingDot::isPulsing() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void StreamingDot::follow() {
    const bool wanted = m_users > 0 && !DesignTokens::shared().reduceMotion();
    if (wanted && !isPulsing()) {
        m_animation->start();
    } else if (!wanted && isPulsing()) {
        m_animation->stop();
        emit pulsed(); // back to full opacity on screen
    }
}

qreal StreamingDot::opacityAt(int elapsedMs) {
    static const QEasingCurve easing(QEasingCurve::InOutSine);
    // Wraps into 0–1799, negative input too: -100 becomes 1700.
    const int position = ((elapsedMs % (2 * halfCycleMs)) + 2 * halfCycleMs) % (2 * halfCycleMs);
    const qreal towardsDim = position < halfCycleMs ? qreal(position) / halfCycleMs
                                                    : qreal(2 * halfCycleMs - position) / halfCycleMs;
    // At 1350 ms the way to dim is 450 / 900 = 0.5, eased to 0.5, so the opacity is 1 - 0.65 × 0.5
    // = 0.675.
    return 1.0 - (1.0 - dimOpacity) * easing.valueForProgress(towardsDim);
}

qreal StreamingDot::opacity() const {
    return isPulsing() ? opacityAt(m_animation->currentValue().toInt()) : 1.0;
}

void StreamingDot::paint(QPainter& painter, const QPointF& centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * shared().opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(DesignTokens::shared().color(ColorRole::accent));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    painter.restore();
}

} // namespace parlane
