#include "rendering/RenderedMath.h"

#include <QPainter>

namespace parlane {

QImage RenderedMath::tinted(const QColor& color) const {
    QImage result = image.copy();
    result.setDevicePixelRatio(image.devicePixelRatio());
    if (result.isNull()) {
        return result;
    }
    QPainter painter(&result);
    // SourceIn keeps each pixel's coverage and replaces its colour: antialiased edges stay smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), size), color);
    return result;
}

} // namespace parlane
