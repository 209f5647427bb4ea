#pragma once
// Where a formula goes in its image: the bounds that refuse an unreasonable formula, the image size
// in points and the baseline, centred vertically counting at least half the font size as height.
#include "text/math/MathTypesetter.h"

#include <QStringView>

#include <optional>

namespace parlane {

struct MathImageGeometry {
    // Sources of this many grapheme clusters or more are not typeset at all.
    static constexpr int kMaxGraphemes = 4000;
    // A fitting width or an image height at or past this many points gives no image.
    static constexpr double kMaxExtent = 20000;
    // The bitmap (2W × 2H pixels) may hold at most this many pixels.
    static constexpr double kMaxPixels = 32.0 * 1000 * 1000;

    double width = 0;    // W = ⌈w⌉ + 2 points
    double height = 0;   // H = ⌈max(h, fontSize / 2)⌉ + 2 points
    double baseline = 0; // B: from the image's bottom edge up to the formula's baseline
    double scale = 0;    // points per font unit

    // Whether `tex` is short enough to be typeset (fewer than kMaxGraphemes grapheme clusters).
    static bool acceptsSource(QStringView tex);
    // The image of `formula` at `fontSize` points; none when it is empty or too large.
    static std::optional<MathImageGeometry> of(const MathFormula& formula, double fontSize);

    bool operator==(const MathImageGeometry&) const = default;
};

} // namespace parlane
