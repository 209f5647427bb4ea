/*
 * Measures and paints a small text capsule, either as a widget or directly into a caller's
 * painter. Measuring and painting share font() and the padding constants, so a rectangle of
 * sizeFor's size suits what paint draws in it. As a widget, it hands its whole rectangle and
 * current colour to the static paint.
 */
#include "design/Tag.h"

#include "design/StaticTextCache.h"

#include <QPainter>

#include <cmath>

namespace parlane {

Tag::Tag(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

Tag::Tag(const QString& text, ColorRole role, QWidget* parent)
    : Tag(text, QColor(), parent) {
    m_role = role;
    // The role is resolved to a colour at each paint, so a repaint is enough to follow a token
    // change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QColor Tag::color() const {
    return m_role ? DesignTokens::shared().color(*m_role) : m_color;
}

const QFont& Tag::font() {
    static const QFont font = DesignTokens::uiFont(10, QFont::DemiBold);
    return font;
}

QSizeF Tag::sizeFor(const QString& text) {
    const QSizeF textSize = StaticTextCache::size(text, font());
    // Rounded up to whole pixels: a text 20.3 wide takes 30.3 with its padding, hence 31.
    return QSizeF(std::ceil(textSize.width() + 2 * paddingX), std::ceil(textSize.height() + 2 * paddingY));
}

QSize Tag::sizeHint() const {
    return sizeFor(m_text).toSize();
}

void Tag::paint(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = color;
    // Scales the colour's own alpha: 0.5 becomes 0.175.
    outline.setAlphaF(float(color.alphaF() * outlineOpacity));
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The outline lies inside the bounds.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setPen(color);
    StaticTextCache::draw(painter, rect.adjusted(paddingX, 0, -paddingX, 0), text, font());
    painter.restore();
}

void Tag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_text, color());
}

} // namespace parlane
