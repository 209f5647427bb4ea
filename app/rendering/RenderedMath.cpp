/*
 * Recolours a formula image while keeping how strongly each pixel is covered. The member form
 * passes its own image to the static one, which returns a null image for a null input and
 * otherwise branches on the format: coverage alone goes through a lookup table, anything else is
 * filled by a painter. Neither path changes the source.
 */
#include "rendering/RenderedMath.h"

#include <QPainter>

#include <array>

namespace parlane {

QImage RenderedMath::tinted(const QColor& color) const {
    return tinted(image, color);
}

QImage RenderedMath::tinted(const QImage& image, const QColor& color) {
    if (image.isNull()) {
        return {};
    }
    if (image.format() == QImage::Format_Alpha8) {
        // One pass from coverage to colour: each of the 256 coverages gives one premultiplied pixel.
        std::array<QRgb, 256> pixelOf{};
        const QRgb base = color.rgba();
        for (int coverage = 0; coverage < 256; ++coverage) {
            // Adding 127 rounds the division to nearest: a half-transparent colour (alpha 128) at
            // coverage 128 gives 16511 / 255 = 64.
            const int alpha = (qAlpha(base) * coverage + 127) / 255;
            pixelOf[coverage] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), alpha));
        }
        QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
        if (result.isNull()) {
            return result;
        }
        // A new QImage has ratio 1, so without this a formula would draw at twice its size in
        // points.
        result.setDevicePixelRatio(image.devicePixelRatio());
        const int width = image.width();
        const int height = image.height();
        for (int y = 0; y < height; ++y) {
            const uchar* from = image.constScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                to[x] = pixelOf[from[x]];
            }
        }
        return result;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) {
        return result;
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    QPainter painter(&result);
    // SourceIn keeps each pixel's coverage and replaces its colour: antialiased edges stay smooth.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace parlane
