/*
 * Paints a gradient tile with a white glyph over a blurred shadow, and keeps the result in a
 * pixmap. The shadow is computed on the CPU: the shifted tile is rasterised, its alpha is blurred
 * in three passes, and the result is coloured violet. The tile and glyph are then painted over it
 * at device resolution. A repaint reuses the pixmap until the accent colour or the size in device
 * pixels differs.
 */
#include "design/BrandMark.h"

#include "design/BubbleGlyph.h"
#include "design/DesignTokens.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace parlane {

namespace {

// These lengths are fractions of the mark's width, so the picture scales as a whole: a 100-pixel
// mark has corners of radius 22.5 and a glyph inset by 20.
constexpr qreal cornerRatio = 0.225;
constexpr qreal glyphInsetRatio = 0.2;
constexpr qreal shadowBlurRatio = 0.15;
constexpr qreal shadowOffsetRatio = 0.06;
constexpr qreal shadowOpacity = 0.35;

QPainterPath tilePath(const QRectF& mark) {
    QPainterPath tile;
    const qreal radius = cornerRatio * mark.width();
    tile.addRoundedRect(mark, radius, radius);
    return tile;
}

// One pass of a moving average over `count` values `stride` apart, each averaged over 2·radius + 1.
void boxBlurLine(std::vector<float>& values, int start, int count, int stride, int radius,
                 std::vector<float>& scratch) {
    // Averages go to scratch first because the window still needs the original values behind it;
    // writing in place would feed blurred values back into the sum.
    scratch.assign(size_t(count), 0.0f);
    float sum = 0;
    auto at = [&](int index) {
        // Positions beyond the line count as zero, so alpha fades out at the image's edges.
        return index < 0 || index >= count ? 0.0f : values[size_t(start + index * stride)];
    };
    for (int index = -radius; index <= radius; ++index) {
        sum += at(index);
    }
    const float width = float(2 * radius + 1);
    // The window slides by adding the value that enters and taking off the one that leaves, so the
    // cost per pixel doesn't depend on the radius. With radius 1, the values 0, 3, 0 keep a sum of
    // 3 at every position and become 1, 1, 1.
    for (int index = 0; index < count; ++index) {
        scratch[size_t(index)] = sum / width;
        sum += at(index + radius + 1) - at(index - radius);
    }
    for (int index = 0; index < count; ++index) {
        values[size_t(start + index * stride)] = scratch[size_t(index)];
    }
}

// A Gaussian blur of standard deviation about `radius` pixels, as three box blurs each way.
void blurAlpha(std::vector<float>& alpha, int width, int height, int radius) {
    std::vector<float> scratch;
    // A box of radius r has a variance of r(r + 1) / 3, so three passes add up to r(r + 1), a
    // standard deviation close to r. Rows step by 1 through the array and columns by the width.
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = 0; row < height; ++row) {
            boxBlurLine(alpha, row * width, width, 1, radius, scratch);
        }
        for (int column = 0; column < width; ++column) {
            boxBlurLine(alpha, column, height, width, radius, scratch);
        }
    }
}

// The shadow of the tile: the tile's shape moved down, blurred, in the violet at 35 % opacity.
QImage shadowImage(const QSize& pixels, qreal ratio, const QRectF& mark) {
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The painter's scope closes before the pixels are read, so drawing has ended by then. The
        // fill is white, but only its alpha is used below.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(tilePath(mark.translated(0, shadowOffsetRatio * mark.width())), Qt::white);
    }
    const int width = pixels.width();
    const int height = pixels.height();
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(row));
        for (int column = 0; column < width; ++column) {
            alpha[size_t(row * width + column)] = float(qAlpha(line[column]));
        }
    }
    // A blur "radius" reads as about two standard deviations; three box passes of radius σ give σ.
    const int boxRadius = std::max(1, int(std::lround(shadowBlurRatio * mark.width() * ratio / 2)));
    // For a 96-pixel mark at ratio 2 the radius is 0.15 · 96 · 2 / 2 = 14.4, rounded to 14 device
    // pixels. The minimum of 1 keeps some blur on tiny marks.
    blurAlpha(alpha, width, height, boxRadius);
    const QColor violet = DesignTokens::accentViolet();
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    // The new image starts with undefined contents, so every pixel is written, including the
    // transparent ones. Full alpha 255 becomes 89 after the opacity, and the colour must be
    // premultiplied to suit the format.
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const int a =
                std::clamp(int(std::lround(alpha[size_t(row * width + column)] * shadowOpacity)), 0, 255);
            line[column] = qPremultiply(qRgba(violet.red(), violet.green(), violet.blue(), a));
        }
    }
    return shadow;
}

} // namespace

BrandMark::BrandMark(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size) {
    // A mark of 64 has a margin of 0.21 · 64 = 13.44, rounded up to 14, which makes the widget 92
    // on each side.
    const int side = size + 2 * shadowMargin(size);
    setFixedSize(side, side);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

int BrandMark::shadowMargin(int size) {
    // The blur spreads about its radius around the moved shape, which reaches lowest.
    return int(std::ceil((shadowBlurRatio + shadowOffsetRatio) * size));
}

// Draws the tile and the glyph only; the shadow comes from paintEvent, which paints this over it.
void BrandMark::paint(QPainter& painter, const QRectF& mark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(mark.topLeft(), mark.bottomRight());
    fill.setColorAt(0, DesignTokens::shared().color(ColorRole::accent));
    fill.setColorAt(1, DesignTokens::accentViolet());
    painter.fillPath(tilePath(mark), fill);
    const qreal inset = glyphInsetRatio * mark.width();
    painter.fillPath(BubbleGlyph::path(mark.adjusted(inset, inset, -inset, -inset)), Qt::white);
    painter.restore();
}

void BrandMark::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QRgb accent = DesignTokens::shared().color(ColorRole::accent).rgba();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A new pixel ratio shows up here as a different size in device pixels. The null test covers
    // the first paint.
    if (m_cache.isNull() || m_cachedAccent != accent || m_cache.size() != pixels) {
        const qreal margin = shadowMargin(m_size);
        const QRectF mark(margin, margin, m_size, m_size);
        // The shadow image is also the canvas: the mark is painted straight onto it, in logical
        // coordinates scaled by the ratio.
        QImage image = shadowImage(pixels, ratio, mark);
        {
            QPainter painter(&image);
            painter.scale(ratio, ratio);
            paint(painter, mark);
        }
        m_cache = QPixmap::fromImage(image);
        // Without the ratio the pixmap would be drawn at its device size, twice too large at ratio
        // 2.
        m_cache.setDevicePixelRatio(ratio);
        m_cachedAccent = accent;
    }
    QPainter(this).drawPixmap(0, 0, m_cache);
}

} // namespace parlane
