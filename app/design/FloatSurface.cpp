/*
 * Paints a rounded floating panel in layers, from the back: shadow, fill, outline and, when dark
 * and translucent, a sheen. The widget's paint event hands its painter and its contents rectangle
 * to the static `paint`, which also serves code that paints a surface without the widget. The
 * shadow is the costly layer, so it is drawn at device resolution, blurred on the CPU and kept in
 * Qt's pixmap cache. Contents margins tie layout and painting together: they are set from the
 * style's shadow flag, and the shape is read back from them, so changing them by hand moves the
 * painted surface too.
 */
#include "design/FloatSurface.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>
#include <vector>

namespace parlane {

namespace {

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    // A radius past half the shorter side is cut to that half: 14 on a 100 × 20 shape becomes 10,
    // which gives a pill.
    const qreal clamped = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

// One pass of a box blur over the alpha of a premultiplied black image, along rows or columns.
void boxBlurAlpha(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<int> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        // Reaches a pixel by its place along the current line, so the same loops serve rows and
        // columns. The cast needs an image of 32 bits per pixel.
        auto pixel = [&](int at) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[at]
                              : reinterpret_cast<QRgb*>(image.scanLine(at))[line];
        };
        for (int at = 0; at < length; ++at) {
            // The line is copied first because the results overwrite the image, while the window
            // still has to subtract values from before the blur.
            source[size_t(at)] = qAlpha(pixel(at));
        }
        int sum = 0;
        const int window = 2 * radius + 1;
        // The first window is centred on pixel 0, and places outside the image count as
        // transparent. With radius 1, the alphas 0, 255, 0 become 85, 85, 85.
        for (int at = -radius; at <= radius; ++at) {
            sum += (at >= 0 && at < length) ? source[size_t(at)] : 0;
        }
        for (int at = 0; at < length; ++at) {
            // Black has zero colour channels at any alpha in premultiplied form, so the alpha is
            // all there is to compute.
            pixel(at) = qRgba(0, 0, 0, sum / window);
            // The window slides by one pixel, dropping one value and taking in another, so the
            // cost of a line does not grow with the radius.
            const int leaving = at - radius;
            const int entering = at + radius + 1;
            sum -= (leaving >= 0) ? source[size_t(leaving)] : 0;
            sum += (entering < length) ? source[size_t(entering)] : 0;
        }
    }
}

// The shadow of a shape of `size`, as a pixmap `shadowBlur` larger on every side. Built once per size,
// radius, appearance and pixel ratio: a Gaussian whose sigma is half the blur radius.
QPixmap shadowPixmap(const QSizeF& size, qreal radius, bool dark, qreal ratio) {
    // The key has to name whatever changes the pixels. An input added to the drawing below but not
    // here would bring back a shadow made for another value.
    const QString key = QStringLiteral("parlane-float-shadow:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius)
                            .arg(dark)
                            .arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    const int margin = FloatSurface::shadowBlur;
    // The pixmap is sized in device pixels: a 100 × 40 shape at ratio 2 gets 288 × 168, margins
    // included.
    const QSize pixels((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * ratio).toSize());
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has finished with the image before the
        // blur rewrites the scan lines.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(roundedPath(QRectF(QPointF(margin, margin), size), radius),
                         QColor(0, 0, 0, dark ? 115 : 31)); // 0.45 dark, 0.12 light
    }
    // Three passes of radius r blur like a Gaussian of sigma ≈ r + 0.5.
    const int passRadius = std::max(1, int(std::lround(margin * ratio / 2 - 0.5)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(image, passRadius, true);
        boxBlurAlpha(image, passRadius, false);
    }
    QPixmap shadow = QPixmap::fromImage(std::move(image));
    // Set before the pixmap is cached, so that a cached copy is also drawn at its logical size and
    // not `ratio` times too large.
    shadow.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, shadow);
    return shadow;
}

} // namespace

FloatSurface::FloatSurface(QWidget* parent)
    : FloatSurface(Style(), parent) {}

FloatSurface::FloatSurface(const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style) {
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(shadowMargins(m_style.shadow));
    // The colours are looked up at paint time, so a repaint is enough to follow a change of the
    // tokens.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void FloatSurface::setStyle(const Style& style) {
    if (m_style == style) {
        return;
    }
    m_style = style;
    setContentsMargins(shadowMargins(m_style.shadow));
    update();
}

QRectF FloatSurface::shapeRect() const {
    return QRectF(contentsRect());
}

QMargins FloatSurface::shadowMargins(bool shadow) {
    if (!shadow) {
        return {};
    }
    // The sides get 22, the top 10 and the bottom 34. This matches where `paint` puts the shadow
    // pixmap, 10 above the shape and ending 34 below it; change the two together.
    return QMargins(shadowBlur, shadowBlur - shadowOffsetY, shadowBlur, shadowBlur + shadowOffsetY);
}

bool FloatSurface::isSolid(bool reduceTransparency, bool increasedContrast) {
    return reduceTransparency || increasedContrast;
}

void FloatSurface::paint(QPainter& painter, const QRectF& shape, const Style& style) {
    const DesignTokens& tokens = DesignTokens::shared();
    paint(painter, shape, style, tokens.colorScheme(),
          isSolid(tokens.reduceTransparency(), tokens.increasedContrast()));
}

void FloatSurface::paint(QPainter& painter, const QRectF& shape, const Style& style, ColorScheme scheme,
                         bool solid) {
    const bool dark = scheme == ColorScheme::dark;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty shape has no shadow to build; the check also keeps such sizes out of the cache.
    if (style.shadow && shape.isValid()) {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap shadow = shadowPixmap(shape.size(), style.radius, dark, ratio);
        painter.drawPixmap(shape.topLeft() + QPointF(-shadowBlur, -shadowBlur + shadowOffsetY), shadow);
    }
    const QPainterPath path = roundedPath(shape, style.radius);
    const QColor floatSolid = DesignTokens::color(ColorRole::floatSolid, scheme);
    if (solid) {
        painter.fillPath(path, floatSolid);
    } else {
        // Nothing blurs what lies behind a widget: the material is a thin veil of the window's
        // background, with the surface colour over it as the design asks.
        QColor veil = DesignTokens::color(ColorRole::bg, scheme);
        // Veil and tint together cover about 83% in dark (1 − 0.45 × 0.38) and 81% in light (1 −
        // 0.45 × 0.42), so a little of what lies behind still shows.
        veil.setAlphaF(0.55f);
        painter.fillPath(path, veil);
        QColor tint = floatSolid;
        tint.setAlphaF(dark ? 0.62f : 0.58f);
        painter.fillPath(path, tint);
    }
    if (style.lineWidth > 0) {
        // A pen straddles its path, so the path moves in by half the line width to keep the whole
        // outline inside the shape. The radius shrinks by the same amount, which keeps the corners
        // concentric.
        const qreal inset = style.lineWidth / 2;
        QPen pen(DesignTokens::color(style.stroke, scheme), style.lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(shape.adjusted(inset, inset, -inset, -inset), style.radius - inset));
    }
    if (dark && !solid) {
        // Only the upper half of the edge catches the light.
        QLinearGradient sheen(shape.topLeft(), QPointF(shape.left(), shape.center().y()));
        sheen.setColorAt(0, QColor(255, 255, 255, 10));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setPen(QPen(QBrush(sheen), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(shape.adjusted(0.5, 0.5, -0.5, -0.5), style.radius - 0.5));
    }
    painter.restore();
}

void FloatSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, shapeRect(), m_style);
}

} // namespace parlane
