#pragma once
// Glyph boxes, and glyphs grown to a size: the font's size variants first, then its glyph assembly.
#include "text/math/MathBox.h"
#include "text/math/MathFont.h"

namespace parlane {

namespace MathStretch {

// One glyph at `scale`, with its metrics in the box.
MathBox glyphBox(const MathFont& font, uint32_t glyph, char32_t codepoint, double scale);
// `glyph` grown to cover at least `size` font units (total height when `vertical`, else width):
// the smallest variant that reaches it, else an assembly, else the largest variant. With `exact`, an
// assembly that can be as short as `size` is built to it rather than a variant taken (arrows that
// span their labels).
MathBox stretch(const MathFont& font, uint32_t glyph, char32_t codepoint, double size, bool vertical,
                double scale, bool exact = false);
// The display size of an operator: a size larger than the base glyph, the first that reaches
// `height` (else the largest).
MathBox variantOfHeight(const MathFont& font, uint32_t glyph, char32_t codepoint, double height,
                        double scale);

} // namespace MathStretch

} // namespace parlane
