#pragma once
// Draws a typeset formula with QPainter: its glyphs as glyph runs of the math font, its rules as
// filled rectangles, in the painter's pen colour. Main thread only (the raw fonts are kept per thread
// by Qt and cached here for the main thread).
#include "text/math/MathImageGeometry.h"
#include "text/math/MathTypesetter.h"

class QPainter;

namespace parlane {

class MathPainter {
public:
    // Draws `formula` into an image of `geometry` (W × H points, top-left at the painter's origin),
    // its origin at the left edge and its baseline `geometry.baseline` above the bottom edge. False
    // when the font file cannot be opened as a raw font.
    static bool paint(QPainter& painter, const MathFormula& formula, const MathImageGeometry& geometry,
                      double fontSize);
};

} // namespace parlane
