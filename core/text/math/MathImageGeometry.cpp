#include "text/math/MathImageGeometry.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace parlane {

bool MathImageGeometry::acceptsSource(QStringView tex) {
    // Every grapheme holds at least one code unit: a short text is within the limit at once.
    if (tex.size() < kMaxGraphemes) {
        return true;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, tex.data(), static_cast<int>(tex.size()));
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count >= kMaxGraphemes) {
            return false;
        }
    }
    return true;
}

std::optional<MathImageGeometry> MathImageGeometry::of(const MathFormula& formula, double fontSize) {
    if (!(fontSize > 0) || !std::isfinite(fontSize)) {
        return std::nullopt;
    }
    MathImageGeometry geometry;
    geometry.scale = formula.pointsPerUnit(fontSize);
    const double w = formula.width() * geometry.scale;
    const double a = formula.ascent() * geometry.scale;
    const double d = formula.descent() * geometry.scale;
    const double h = a + d;
    if (!(w > 0) || !(h > 0) || !(w < kMaxExtent)) {
        return std::nullopt;
    }
    geometry.width = std::ceil(w) + 2;
    // A formula shorter than half the font size is centred on that height: the image must hold that
    // height too, or a lone "." would be drawn below the image's bottom edge and vanish.
    const double counted = std::max(h, fontSize * 0.5);
    geometry.height = std::ceil(counted) + 2;
    // Bounding the width alone would let a tall formula ask for an unbounded bitmap.
    if (geometry.height >= kMaxExtent || 4 * geometry.width * geometry.height > kMaxPixels) {
        return std::nullopt;
    }
    geometry.baseline = d + (geometry.height - counted) * 0.5;
    return geometry;
}

} // namespace parlane
