/*
 * Drives one opacity value from two animations, an endless pulse and a one-shot fade, and repaints
 * the owner when that value changes. The breathing switch, the reduce-motion signal and the
 * owner's show and hide events all lead to update(), which chooses what to run from the current
 * state. Both animations write through setOpacity(), so update() stops one before it starts the
 * other.
 */
#include "design/MarkBreathing.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QEasingCurve>
#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace parlane {

MarkBreathing::MarkBreathing(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
    , m_pulse(new QVariantAnimation(this))
    , m_fade(new QVariantAnimation(this)) {
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    // One loop covers both halves, 2 * 1100 = 2200 ms, on the default linear curve, because
    // pulseOpacity() eases each half itself.
    m_pulse->setDuration(2 * halfPeriodMs);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(pulseOpacity(value.toReal())); });
    m_fade->setDuration(fadeQuick.durationMs());
    m_fade->setEasingCurve(fadeQuick.easingCurve());
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toReal()); });
    connect(&DesignTokens::shared(), &DesignTokens::reduceMotionChanged, this, &MarkBreathing::update);
    owner->installEventFilter(this);
}

void MarkBreathing::setBreathing(bool on) {
    if (m_breathing == on) {
        return;
    }
    m_breathing = on;
    update();
}

bool MarkBreathing::dim() const {
    return m_breathing && !DesignTokens::shared().reduceMotion();
}

qreal MarkBreathing::pulseOpacity(qreal progress) {
    // Down in the first half, back up in the second, each half eased in and out.
    const qreal half = progress < 0.5 ? progress * 2 : (1 - progress) * 2;
    const qreal eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(half);
    // Progress 0.25 gives half = 0.5, eased 0.5, so 1 - 0.45 * 0.5 = 0.775; progress 0.5 gives the
    // lowest value, 0.55.
    return 1 - (1 - dimOpacity) * eased;
}

bool MarkBreathing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void MarkBreathing::update() {
    if (dim()) {
        m_fade->stop();
        // A hidden mark does not animate; it takes up its pulse when shown again.
        if (m_owner->isVisible()) {
            // A paused pulse goes on from where it stood; a stopped one begins again at opacity 1.
            if (m_pulse->state() == QAbstractAnimation::Paused) {
                m_pulse->resume();
            } else if (m_pulse->state() == QAbstractAnimation::Stopped) {
                m_pulse->start();
            }
        } else if (m_pulse->state() == QAbstractAnimation::Running) {
            m_pulse->pause();
        }
        return;
    }
    m_pulse->stop();
    if (m_opacity == 1 || !m_owner->isVisible()) {
        m_fade->stop();
        setOpacity(1);
        return;
    }
    // Fading from the opacity the pulse had reached avoids a jump when breathing stops mid-pulse.
    m_fade->setStartValue(m_opacity);
    m_fade->start();
}

void MarkBreathing::setOpacity(qreal opacity) {
    if (m_opacity == opacity) {
        return;
    }
    m_opacity = opacity;
    m_owner->update();
}

} // namespace parlane
