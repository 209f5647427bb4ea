/*
 * Draws a ring with a turning arc, driven by an endless animation that only the visible widget
 * runs. Each animation step stores an angle and asks for a repaint, and painting goes through a
 * static routine that needs no widget, so a still picture can share it. Showing starts the turn
 * unless reduced motion is on, hiding stops it, and a token change while visible starts or stops
 * it to match the setting.
 */
#include "design/ActivityIndicator.h"

#include "design/DesignTokens.h"

#include <QPainter>
#include <QVariantAnimation>

namespace parlane {

namespace {

constexpr int kTurnMs = 900;

} // namespace

ActivityIndicator::ActivityIndicator(int side, QWidget* parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this)) {
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Chargement"));
    // 0 and 360 degrees give the same picture, so each new loop carries on without a jump.
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        if (isVisible() && DesignTokens::shared().reduceMotion()) {
            // Stopping leaves m_angle at its last value, so the arc freezes where it was.
            m_turn->stop();
        } else if (isVisible() && m_turn->state() != QAbstractAnimation::Running) {
            m_turn->start();
        }
        update();
    });
}

bool ActivityIndicator::isSpinning() const {
    return m_turn->state() == QAbstractAnimation::Running;
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!DesignTokens::shared().reduceMotion()) {
        m_turn->start();
    }
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_turn->stop();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_angle);
}

void ActivityIndicator::paint(QPainter& painter, const QRectF& rect, qreal angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 16 the stroke is 16 / 9, about 1.8; below 13.5 the minimum of 1.5 takes over. The
    // inset is a full stroke because half the pen's width falls outside the ellipse's path.
    const qreal stroke = std::max(1.5, rect.width() / 9.0);
    const QRectF ring = rect.adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = DesignTokens::shared().color(ColorRole::muted);
    track.setAlphaF(0.25f);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    // The arc starts at `angle` clockwise from the top: 0 becomes 90 · 16 = 1440, Qt's twelve
    // o'clock, and the negative span sweeps 100 degrees clockwise from there.
    QPen arc(DesignTokens::shared().color(ColorRole::muted), stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts angles anticlockwise in sixteenths of a degree.
    painter.drawArc(ring, int((90 - angle) * 16), -100 * 16);
    painter.restore();
}

} // namespace parlane
