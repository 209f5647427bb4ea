/*
 * Measures and paints one chip with the same font and side margins, so that its ideal size leaves
 * room for the whole name.
 */
#include "panels/ToolChip.h"

#include "design/DesignTokens.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal toolChipPaddingX = 6;
constexpr qreal toolChipPaddingY = 2.5;
constexpr qreal toolChipRadius = 6;

} // namespace

QFont ToolChip::font() {
    return DesignTokens::codeFont(10.5);
}

QSizeF ToolChip::size() const {
    const QFontMetricsF metrics(font());
    // Rounded up so that a fraction is not lost from the name's room: an advance of 40.2 makes
    // 52.2, hence 53.
    return QSizeF(std::ceil(metrics.horizontalAdvance(name) + 2 * toolChipPaddingX),
                  std::ceil(metrics.height() + 2 * toolChipPaddingY));
}

void ToolChip::paint(QPainter& painter, const QRectF& rect) const {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    shape.addRoundedRect(rect, toolChipRadius, toolChipRadius);
    painter.fillPath(shape, tokens.color(ColorRole::surface2));
    painter.setFont(font());
    painter.setPen(tokens.color(toolsEnabled ? ColorRole::text2 : ColorRole::muted));
    // Only the sides are inset: the name is centred over the full height, and the vertical padding
    // counts in `size()` alone.
    const QRectF text = rect.adjusted(toolChipPaddingX, 0, -toolChipPaddingX, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, elidedText(name, font(), text.width()));
}

} // namespace parlane
