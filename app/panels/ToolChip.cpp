#include "panels/ToolChip.h"

#include "design/DesignTokens.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal paddingX = 6;
constexpr qreal paddingY = 2.5;
constexpr qreal radius = 6;

} // namespace

QFont ToolChip::font() {
    return DesignTokens::codeFont(10.5);
}

QSizeF ToolChip::size() const {
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(name) + 2 * paddingX),
                  std::ceil(metrics.height() + 2 * paddingY));
}

void ToolChip::paint(QPainter& painter, const QRectF& rect) const {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::surface2));
    painter.setFont(font());
    painter.setPen(tokens.color(toolsEnabled ? ColorRole::text2 : ColorRole::muted));
    const QRectF text = rect.adjusted(paddingX, 0, -paddingX, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font()).elidedText(name, Qt::ElideRight, text.width()));
}

} // namespace parlane
