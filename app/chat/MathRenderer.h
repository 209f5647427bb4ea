#pragma once
// Stand-in for the formula renderer: the same names and signatures, no rendering. Every formula comes
// back as none, so the views show their TeX fallback. Replaced by the real renderer.
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace parlane {

// One rendered formula: a black template image, the distance from its bottom edge up to the formula's
// baseline, and its size in logical pixels.
struct RenderedMath {
    QImage image;
    qreal descent = 0;
    QSizeF size;
};

namespace MathRenderer {

std::optional<RenderedMath> render(const QString& tex, bool display, qreal fontSize);
std::optional<RenderedMath> rendered(const QString& tex, bool display, qreal fontSize);

} // namespace MathRenderer

} // namespace parlane
