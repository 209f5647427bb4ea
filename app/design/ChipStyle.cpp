#include "design/ChipStyle.h"

#include "design/DesignTokens.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

QSize ChipStyle::sizeFor(const QString& label) const {
    const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
    return QSize(int(std::ceil(metrics.horizontalAdvance(label))) + 2 * paddingX,
                 int(std::ceil(metrics.height())) + 2 * paddingY);
}

void ChipStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed) const {
    const DesignTokens& tokens = DesignTokens::shared();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (pressed) {
        painter.setOpacity(painter.opacity() * pressedOpacity);
        painter.translate(rect.center());
        painter.scale(pressedScale, pressedScale);
        painter.translate(-rect.center());
    }
    const qreal radius = rect.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    const ColorRole fill = selected    ? ColorRole::accentSoft
                           : prominent ? ColorRole::surface
                                       : ColorRole::surface2;
    painter.fillPath(capsule, tokens.color(fill));
    QColor outline = selected ? tokens.color(ColorRole::accent) : tokens.color(ColorRole::border);
    if (selected) {
        outline.setAlphaF(0.45f);
    }
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const QFont& font = DesignTokens::font(FontRole::label);
    painter.setFont(font);
    painter.setPen(tokens.color(selected ? ColorRole::accent : ColorRole::text2));
    const QRectF text = rect.adjusted(paddingX, 0, -paddingX, 0);
    const QString shown = QFontMetricsF(font).elidedText(label, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignCenter, shown);
    painter.restore();
}

ChipButton::ChipButton(const QString& label, ChipStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_style(style) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ChipButton::setChipStyle(ChipStyle style) {
    if (m_style == style) {
        return;
    }
    m_style = style;
    update();
}

void ChipButton::setSelected(bool selected) {
    ChipStyle next = m_style;
    next.selected = selected;
    setChipStyle(next);
}

QSize ChipButton::sizeHint() const {
    return m_style.sizeFor(m_label);
}

void ChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_style.paint(painter, QRectF(rect()), m_label, isDown());
}

} // namespace parlane
