#pragma once
// One rendered formula: a black-on-transparent image that views tint with their own text colour, and
// where its baseline lies, so inline formulas sit on the text baseline.
#include <QColor>
#include <QImage>
#include <QSizeF>

namespace parlane {

struct RenderedMath {
    // 2W × 2H pixels, device pixel ratio 2: W × H logical pixels (points). Black on transparent in
    // ARGB32_Premultiplied, or, for a very large image, its coverage alone in Alpha8.
    QImage image;
    // From the image's bottom edge up to the formula's baseline, in points.
    double descent = 0;
    // W × H points.
    QSizeF size;
    // The formula itself inside the image, in points: its advance in a line of text, and its ink above
    // and below the baseline. The image is larger (whole points, a margin, a minimum height), but only
    // the formula moves the text after it or opens the line.
    double width = 0;
    double ascent = 0;
    double depth = 0;

    // The image with every drawn pixel in `color`, its coverage kept (the template tint).
    QImage tinted(const QColor& color) const;
    // The same for any image of a formula (either format): ARGB32_Premultiplied, the same size and
    // device pixel ratio.
    static QImage tinted(const QImage& image, const QColor& color);
};

} // namespace parlane
