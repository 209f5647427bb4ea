/*
 * Paints a step's state as a filled circle whose opacity has two drivers: the shared pulse while
 * the step runs, and a one-shot settling animation otherwise. decide() picks the driver and
 * silences the other, and both write through setOpacity. The dot holds an acquisition on
 * StreamingDot exactly while m_pulsing is true.
 */
#include "panels/StateDot.h"

#include "design/DesignTokens.h"
#include "navigation/StreamingDot.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace parlane {

StateDot::StateDot(State state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_settle(new QVariantAnimation(this)) {
    setFixedSize(diameter, diameter);
    setAccessibleName(QString());
    m_settle->setDuration(settleMs);
    m_settle->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_settle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toReal()); });
    connect(&StreamingDot::shared(), &StreamingDot::pulsed, this, [this] {
        if (m_pulsing) {
            setOpacity(pulseOpacityAt(m_pulseStart.elapsed()));
        }
    });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    decide();
}

StateDot::~StateDot() {
    // Releases the acquisition of a dot destroyed while it still pulses.
    setPulsing(false);
}

void StateDot::setState(State state) {
    if (state != m_state) {
        m_state = state;
        decide();
        update();
    }
}

qreal StateDot::pulseOpacityAt(qint64 elapsedMs) {
    static const QEasingCurve easing(QEasingCurve::InOutSine);
    // At 2000 ms the position wraps to 400, half way to dim; the easing gives 0.5 there, so the
    // opacity is 1 - 0.65 * 0.5 = 0.675.
    const qint64 position = elapsedMs % (2 * halfCycleMs);
    const qreal towardsDim = position < halfCycleMs ? qreal(position) / halfCycleMs
                                                    : qreal(2 * halfCycleMs - position) / halfCycleMs;
    return 1.0 - (1.0 - dimOpacity) * easing.valueForProgress(towardsDim);
}

void StateDot::decide() {
    if (m_state != State::Running || DesignTokens::shared().reduceMotion()) {
        setPulsing(false);
        m_settle->stop();
        // Starts from the opacity the pulse had reached, so the dot doesn't jump; one already at
        // full opacity needs no animation.
        if (m_opacity < 1) {
            m_settle->setStartValue(m_opacity);
            m_settle->setEndValue(1.0);
            m_settle->start();
        }
        return;
    }
    m_settle->stop();
    m_pulseStart.start();
    setPulsing(true);
}

void StateDot::setPulsing(bool pulsing) {
    // Keeps acquire and release paired when decide() asks for the mode already in force, as when a
    // finished step changes to failed.
    if (pulsing == m_pulsing) {
        return;
    }
    m_pulsing = pulsing;
    if (pulsing) {
        StreamingDot::shared().acquire();
    } else {
        StreamingDot::shared().release();
    }
}

void StateDot::setOpacity(qreal opacity) {
    if (!qFuzzyCompare(opacity, m_opacity)) {
        m_opacity = opacity;
        update();
    }
}

void StateDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ColorRole role = m_state == State::Running ? ColorRole::accent
                           : m_state == State::Done  ? ColorRole::ok
                                                     : ColorRole::danger;
    QColor color = DesignTokens::shared().color(role);
    painter.setOpacity(m_opacity);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace parlane
