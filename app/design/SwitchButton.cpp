/*
 * Draws a checkable button as a title with a sliding switch. A change of the checked state fires
 * toggled, whose handler moves the knob property to 0 or 1; setKnob repaints at each step, and
 * paintEvent derives the knob's place, the track's colour and the outline's fading from that one
 * number. What is painted therefore follows the knob, not isChecked().
 */
#include "design/SwitchButton.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

SwitchButton::SwitchButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (isVisible()) {
            Motion::animate(this, "knob", on ? 1.0 : 0.0, springSnappy);
        } else {
            // A hidden switch needs no slide, so the knob jumps to its end at once.
            setKnob(on ? 1 : 0);
        }
    });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void SwitchButton::setKnob(qreal position) {
    m_knob = position;
    update();
}

QSize SwitchButton::sizeHint() const {
    const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
    const int textWidth = int(std::ceil(metrics.horizontalAdvance(m_title)));
    // The 2 extra pixels leave one to the right of the track and one spare for the title: a 40 px
    // title gives a width of 74, the track runs from 47 to 73 and the title gets 41.
    return QSize(textWidth + spacing + trackWidth + 2,
                 std::max(trackHeight + 2, int(std::ceil(metrics.height()))));
}

void SwitchButton::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    const QFont& font = DesignTokens::font(FontRole::label);
    painter.setFont(font);
    painter.setPen(tokens.color(ColorRole::text2));
    const QRectF bounds(rect());
    const QRectF track(bounds.right() - 1 - trackWidth, bounds.center().y() - trackHeight / 2.0, trackWidth,
                       trackHeight);
    painter.drawText(QRectF(bounds.left(), bounds.top(), track.left() - spacing, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);

    // The track blends from off to on with the knob.
    QColor off = tokens.color(ColorRole::surface2);
    const QColor on = tokens.color(ColorRole::accent);
    // setKnob stores any value, so one past either end is held here to keep the colour blend and
    // the knob in range.
    const qreal t = std::clamp(m_knob, 0.0, 1.0);
    const QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * float(t),
                                         off.greenF() + (on.greenF() - off.greenF()) * float(t),
                                         off.blueF() + (on.blueF() - off.blueF()) * float(t));
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(capsule, fill);
    QColor outline = tokens.color(hasFocus() ? ColorRole::accent : ColorRole::border);
    // Without focus the outline fades out as the switch turns on; with focus it stays at full
    // strength in either state.
    outline.setAlphaF(outline.alphaF() * float(hasFocus() ? 1.0 : 1.0 - t));
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), (track.height() - 1) / 2,
                            (track.height() - 1) / 2);

    const qreal knobSide = track.height() - 4;
    // In the 15 px high track the knob is 11 px wide and its left edge runs from 2 to 13 px,
    // leaving 2 px at either end.
    const qreal knobX = track.left() + 2 + (track.width() - 4 - knobSide) * t;
    const QRectF knobRect(knobX, track.top() + 2, knobSide, knobSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knobRect.translated(0, 0.5));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(knobRect);
}

} // namespace parlane
