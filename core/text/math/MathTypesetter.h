#pragma once
// The math typesetter: parses a formula of the TeX subset and lays it out with the math font.
// Thread-safe for concurrent calls: each call lays out on its own over the immutable font.
#include "models/Result.h"
#include "text/math/MathBox.h"
#include "text/math/MathFont.h"
#include "text/math/MathTextFonts.h"

#include <QStringView>

#include <memory>

namespace parlane {

// A laid-out formula, in font units of the base size. Drawing it at a font size of `s` points
// multiplies every unit by s / unitsPerEm; glyph placements carry their own extra scale.
struct MathFormula {
    MathBox box;
    int unitsPerEm = 1000;
    // The font files the glyph ids belong to, by face (MathGlyphPlacement::face): the math font first.
    std::array<QString, kMathTextFaceCount> fontPaths;

    double width() const { return box.width; }
    double ascent() const { return box.ascent; }
    double descent() const { return box.descent; }
    double pointsPerUnit(double fontSize) const { return fontSize / unitsPerEm; }
};

class MathTypesetter {
public:
    // Uses the process-wide math font and text faces by default; with no math font every formula is
    // an error, while missing text faces fall back to the math font's letters.
    explicit MathTypesetter(std::shared_ptr<const MathFont> font = MathFont::shared(),
                            std::shared_ptr<const MathTextFonts> textFonts = MathTextFonts::shared());

    bool isAvailable() const { return m_font != nullptr; }
    const MathFont* font() const { return m_font.get(); }
    // Parses and lays out `tex` in display or text style. Errors: no font, a source outside the
    // subset, a character the font lacks.
    Result<MathFormula> typeset(QStringView tex, bool display) const;

private:
    std::shared_ptr<const MathFont> m_font;
    std::shared_ptr<const MathTextFonts> m_textFonts;
};

} // namespace parlane
