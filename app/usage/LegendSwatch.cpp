/*
 * Draws one entry of a colour key, a small rounded square with a caption beside it. The size hint
 * and the painting take their font from the same function, so the text fits the width that was
 * measured for it. The widget is fixed to that hint, and a change of the design tokens only
 * schedules a repaint, which looks the colours up again.
 */
#include "usage/LegendSwatch.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

const QFont& legendSwatchCaptionFont() {
    return DesignTokens::font(FontRole::label);
}

} // namespace

LegendSwatch::LegendSwatch(ColorRole role, qreal opacity, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
    , m_opacity(opacity)
    , m_text(text) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QSize LegendSwatch::sizeHint() const {
    const QFontMetricsF metrics(legendSwatchCaptionFont());
    // Rounded up, because a fraction of a pixel dropped here could cut the last letter.
    return QSize(swatchSize + spacing + int(std::ceil(metrics.horizontalAdvance(m_text))),
                 std::max(swatchSize, int(std::ceil(metrics.height()))));
}

void LegendSwatch::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor swatch = tokens.color(m_role);
    // Multiplies the alpha the role already has: 0.5 at an opacity of 0.5 is drawn at 0.25.
    swatch.setAlphaF(float(swatch.alphaF() * m_opacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(swatch);
    painter.drawRoundedRect(QRectF(0, (height() - swatchSize) / 2.0, swatchSize, swatchSize), 2, 2);
    painter.setFont(legendSwatchCaptionFont());
    painter.setPen(tokens.color(ColorRole::text2));
    painter.drawText(QRectF(swatchSize + spacing, 0, width() - swatchSize - spacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace parlane
