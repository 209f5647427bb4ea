/*
 * The slider keeps two positions: m_progress, the model's real position, and m_shown, which trails
 * it during the animation and sets the played width. Mouse and keyboard input never write
 * m_progress; they emit seekRequested, and the position changes when the owner answers with
 * setState. The inherited slider value mirrors the progress as an event index, which is what the
 * arrow keys act on.
 */
#include "panels/ReplayScrubber.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"
#include "panels/TimelineAccessible.h"
#include "panels/TimelineTexts.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

ReplayScrubber::ReplayScrubber(QWidget* parent)
    : QAbstractSlider(parent) {
    TimelineAccessible::markScrubber(this);
    setObjectName(QStringLiteral("replay-scrubber"));
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRange(0, 0);
    setEnabled(false);
    // The arrow keys and Page keys move the slider's value, one event per step.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        // The value is an event index, turned back into a fraction: with 5 events, value 3 asks
        // for 3 / 4 = 0.75. Changes made by setState are held back by m_updating; otherwise each
        // update from the model would send a seek back to it.
        if (!m_updating && m_count >= 2) {
            emit seekRequested(double(value) / double(m_count - 1));
        }
    });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ReplayScrubber::setState(double progress, qsizetype count, bool started) {
    // The comparison has to come before the fields are overwritten. It uses exact equality, as any
    // difference counts as a change.
    const bool changed = progress != m_progress || count != m_count || started != m_started;
    m_progress = progress;
    m_count = count;
    m_started = started;
    m_updating = true;
    // Shrinking the range can clamp the value and emit valueChanged on its own, so setRange sits
    // inside the guard as well as setValue.
    setRange(0, int(std::max<qsizetype>(0, count - 1)));
    // The progress becomes the nearest event index: 0.5 of 5 events gives 0.5 × 4 = 2. With no
    // events the range and the value are both 0.
    setValue(int(std::llround(progress * double(std::max<qsizetype>(0, count - 1)))));
    m_updating = false;
    setEnabled(count >= 2);
    // A repeated state stops here, so it neither restarts the animation nor announces the value
    // again.
    if (!changed) {
        return;
    }
    // A hidden bar takes the new position at once, so it does not animate unseen.
    if (DesignTokens::shared().reduceMotion() || !isVisible()) {
        setShownProgress(progress);
    } else {
        Motion::animate(this, "shownProgress", progress, springSnappy);
    }
    if (QAccessible::isActive()) {
        // Assistive tools get the text of the final progress, not the animated one.
        QAccessibleValueChangeEvent event(this, valueText());
        QAccessible::updateAccessibility(&event);
    }
    update();
}

void ReplayScrubber::setShownProgress(qreal progress) {
    m_shown = progress;
    update();
}

QList<QPointF> ReplayScrubber::markCentres() const {
    QList<QPointF> centres;
    if (!showsMarks()) {
        return centres;
    }
    const qreal w = usableWidth();
    for (qsizetype i = 0; i < m_count; ++i) {
        // The first and last marks touch the ends without being cut off. With a width of 105 and 5
        // events the centres lie 25 px apart, from 2.5 to 102.5.
        centres.append(
            QPointF(qreal(i) * (w - markSize) / qreal(m_count - 1) + markSize / 2.0, height() / 2.0));
    }
    return centres;
}

QList<bool> ReplayScrubber::filledMarks() const {
    QList<bool> filled;
    if (!showsMarks()) {
        return filled;
    }
    for (qsizetype i = 0; i < m_count; ++i) {
        // The tolerance keeps a mark filled when rounding leaves the progress a hair below its
        // fraction. It is far smaller than the closest spacing, 1 / 59 with 60 marks. The real
        // progress is used, so marks fill at once while the played part is still sliding.
        filled.append(m_started && m_progress + 0.0001 >= double(i) / double(m_count - 1));
    }
    return filled;
}

qreal ReplayScrubber::playedWidth() const {
    // A started replay shows at least 3 px, so progress 0 still draws a round dot.
    return m_started ? std::max<qreal>(m_shown * usableWidth(), trackHeight) : 0;
}

QString ReplayScrubber::valueText() const {
    return TimelineTexts::progressValueText(m_progress);
}

void ReplayScrubber::stepBy(int direction) {
    if (m_count < 2) {
        return;
    }
    // The result can leave 0 to 1, for instance 1.25 when stepping on from the end of 5 events.
    emit seekRequested(m_progress + double(direction) / double(m_count - 1));
}

QSize ReplayScrubber::sizeHint() const {
    return QSize(160, barHeight);
}

QSize ReplayScrubber::minimumSizeHint() const {
    return QSize(1, barHeight);
}

void ReplayScrubber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal centreY = height() / 2.0;
    const auto capsule = [&](qreal width, ColorRole color) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, centreY - trackHeight / 2.0, width, trackHeight), trackHeight / 2.0,
                            trackHeight / 2.0);
        painter.fillPath(path, tokens.color(color));
    };
    capsule(usableWidth(), ColorRole::surface2);
    if (m_started) {
        capsule(playedWidth(), ColorRole::accent);
    }
    // Both lists are empty when marks are not shown and otherwise hold one entry per event, so one
    // index serves both.
    const QList<bool> filled = filledMarks();
    const QList<QPointF> centres = markCentres();
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < centres.size(); ++i) {
        painter.setBrush(tokens.color(filled[i] ? ColorRole::accent : ColorRole::borderStrong));
        painter.drawEllipse(centres[i], markSize / 2.0, markSize / 2.0);
    }
    if (hasFocus()) {
        QColor ring = tokens.color(ColorRole::accent);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        // The half pixel inset keeps the 1 px ring within the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

void ReplayScrubber::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        seekAt(event->position().x());
        event->accept();
    }
}

void ReplayScrubber::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        seekAt(event->position().x());
        event->accept();
    }
}

void ReplayScrubber::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void ReplayScrubber::seekAt(qreal x) {
    if (m_count >= 2) {
        // A drag past either edge gives a fraction below 0 or above 1. usableWidth is at least 1,
        // so a bar with no width does not divide by zero.
        emit seekRequested(x / usableWidth());
    }
}

} // namespace parlane
