/*
 * Paints a line whose light moves with the clock, and runs a repaint timer only while there is
 * something to move. The timer holds no position: each tick asks for a repaint, and `paintEvent`
 * works out the segment's place from the time source. `m_active` is the wanted state and
 * `m_presence` the opacity that fades towards it. Whatever changes the timer's conditions
 * (activation, fade, visibility, appearance) must call `updateTimer`, which alone starts and stops
 * it.
 */
#include "design/LumenLine.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace parlane {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 kReferenceDateMs = 978307200000;

// A corner radius of half the height makes the ends full half circles.
void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(capsule, color);
}

QColor lumenLineWithAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

LumenLine::LumenLine(bool active, qreal cornerInset, QWidget* parent)
    : QWidget(parent)
    , m_active(active)
    , m_cornerInset(cornerInset)
    , m_presence(active ? 1 : 0)
    , m_time(&LumenLine::secondsSinceReferenceDate)
    , m_frames(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(lineHeight);
    m_frames->setInterval(frameIntervalMs);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The change may have switched reduced motion, so the timer is reconsidered as well as the
    // colours.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        updateTimer();
        update();
    });
}

void LumenLine::setActive(bool active) {
    if (m_active == active) {
        return;
    }
    m_active = active;
    if (isVisible()) {
        // The animation finds the property by its name, which must match the `Q_PROPERTY`
        // declaration; each step arrives through `setPresence`.
        Motion::animate(this, "presence", active ? 1.0 : 0.0, fadeQuick);
    } else {
        // A hidden line has no fade to show, so it takes the final value at once.
        setPresence(active ? 1 : 0);
    }
    updateTimer();
}

void LumenLine::setCornerInset(qreal inset) {
    m_cornerInset = inset;
    update();
}

void LumenLine::setTimeSource(TimeSource source) {
    // An empty function would throw when called during painting; it restores the real clock
    // instead.
    m_time = source ? std::move(source) : TimeSource(&LumenLine::secondsSinceReferenceDate);
    update();
}

void LumenLine::setPresence(qreal presence) {
    if (m_presence == presence) {
        return;
    }
    m_presence = presence;
    // At the end of a fade-out this call stops the timer, which kept running while presence was
    // above 0.
    updateTimer();
    update();
}

bool LumenLine::isAnimating() const {
    return m_frames->isActive();
}

double LumenLine::phase(double seconds) {
    double within = std::fmod(seconds, sweepSeconds);
    // `fmod` keeps the sign of its argument, so times before the reference date need a shift: -0.6
    // s becomes 1.8 s, a phase of 0.75.
    if (within < 0) {
        within += sweepSeconds;
    }
    return within / sweepSeconds;
}

QRectF LumenLine::highlightRect(qreal width, qreal height, qreal inset, double phase) {
    const qreal band = width - 2 * inset;
    if (band <= 20) {
        return {};
    }
    // About a third of the band, at least 90. With width 220 and inset 10 the band is 200 and the
    // segment 90: its left edge runs from -80 at phase 0 to 210, the band's right end, at phase 1.
    const qreal segment = std::max<qreal>(90, 0.34 * band);
    // Enters wholly from the left end of the band and leaves wholly past its right end.
    return QRectF(inset - segment + phase * (band + segment), height / 2 - 1, segment, 2);
}

double LumenLine::secondsSinceReferenceDate() {
    return double(QDateTime::currentMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

QSize LumenLine::sizeHint() const {
    return QSize(120, lineHeight);
}

void LumenLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void LumenLine::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void LumenLine::updateTimer() {
    // Only a visible, active line with motion allowed moves; every other state is a still picture.
    const bool animate =
        (m_active || m_presence > 0) && isVisible() && !DesignTokens::shared().reduceMotion();
    // Starting a running timer would restart its interval, so it is touched only when the state
    // changes.
    if (animate && !m_frames->isActive()) {
        m_frames->start();
    } else if (!animate && m_frames->isActive()) {
        m_frames->stop();
    }
}

void LumenLine::paintEvent(QPaintEvent*) {
    if (m_presence <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_presence);
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor accent = tokens.color(ColorRole::accent);
    const qreal band = width() - 2 * m_cornerInset;
    if (band <= 0) {
        return;
    }
    // The still line is thicker and stronger than the moving one's track, as no bright segment
    // will cross it.
    if (tokens.reduceMotion()) {
        fillCapsule(painter, QRectF(m_cornerInset, (height() - 1.5) / 2, band, 1.5),
                    lumenLineWithAlpha(accent, 0.8));
        return;
    }
    fillCapsule(painter, QRectF(m_cornerInset, (height() - 1.0) / 2, band, 1.0),
                lumenLineWithAlpha(accent, 0.22));
    paintSweep(painter, band);
}

void LumenLine::paintSweep(QPainter& painter, qreal band) {
    const QRectF segment = highlightRect(width(), height(), m_cornerInset, phase(m_time()));
    // In a band of 20 or less there is no segment, and the faint capsule stays alone.
    if (segment.isEmpty()) {
        return;
    }
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor accent = tokens.color(ColorRole::accent);
    QLinearGradient gradient(segment.left(), 0, segment.right(), 0);
    gradient.setColorAt(0, lumenLineWithAlpha(accent, 0));
    gradient.setColorAt(0.35, accent);
    gradient.setColorAt(0.5, tokens.color(ColorRole::lumenHi));
    gradient.setColorAt(0.65, accent);
    gradient.setColorAt(1, lumenLineWithAlpha(accent, 0));
    // The segment starts and ends outside the band, so it is cut to it. The clip is not undone
    // here, which makes the sweep the last thing to paint.
    painter.setClipRect(QRectF(m_cornerInset, 0, band, height()));
    // `setOpacity` replaces the current value; multiplying keeps the fade. At presence 0.5 in a
    // dark appearance the core gets 0.45.
    painter.setOpacity(painter.opacity() * (tokens.isDark() ? 0.9 : 0.75));
    // QPainter has no blur: a wider, fainter pass under the segment stands for its 1.2 px glow.
    painter.save();
    painter.setOpacity(painter.opacity() * 0.35);
    QPainterPath glow;
    // Grows the 2 px segment to 4.4 px in height, leaving its length alone so that the gradient
    // still fits.
    const QRectF halo = segment.adjusted(0, -1.2, 0, 1.2);
    glow.addRoundedRect(halo, halo.height() / 2, halo.height() / 2);
    painter.fillPath(glow, gradient);
    // Brings back the core's opacity, which the glow's 0.35 had lowered.
    painter.restore();
    QPainterPath core;
    core.addRoundedRect(segment, 1, 1);
    painter.fillPath(core, gradient);
}

} // namespace parlane
