/*
 * Draws a clickable title by hand, leaving presses and clicks to QAbstractButton. The title is
 * kept in m_title, not in the button's own text, so setTitle renews the accessible name, the
 * geometry and the painting itself. Colours are looked up at each paint, so a token change needs
 * only a repaint.
 */
#include "design/TextButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

TextButton::TextButton(const QString& title, const QFont& font, ColorRole color, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_font(font)
    , m_color(color) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached with the Tab key; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void TextButton::setTitle(const QString& title) {
    if (m_title != title) {
        m_title = title;
        setAccessibleName(title);
        updateGeometry();
        update();
    }
}

QSize TextButton::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    // Rounded up, plus two pixels: an advance of 41.2 gives 44.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title))) + 2,
                 int(std::ceil(metrics.height())) + 2);
}

void TextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = DesignTokens::shared().color(m_color);
    if (isDown()) {
        color.setAlphaF(color.alphaF() * 0.6f);
    }
    if (!isEnabled()) {
        // The factors multiply: an opaque colour both pressed and disabled would end at 0.24.
        color.setAlphaF(color.alphaF() * 0.4f);
    }
    painter.setFont(m_font);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_title);
    if (hasFocus()) {
        QColor ring = DesignTokens::shared().color(ColorRole::accent);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        // Half a pixel inwards, the one-pixel line falls wholly inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace parlane
