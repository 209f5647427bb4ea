#pragma once
// TeX's math layout over the MATH table of one OpenType font: atom spacing, the four styles and
// cramping, scripts, fractions, radicals, limits, delimiters, accents and arrays, every dimension
// taken from the font's constants. The result is a box tree in font units of the base size.
#include "models/Result.h"
#include "text/math/MathAtom.h"
#include "text/math/MathBox.h"
#include "text/math/MathFont.h"
#include "text/math/MathStyle.h"
#include "text/math/MathTextFonts.h"

namespace parlane {

class MathLayout {
public:
    // `textFonts` may be null: words in text faces then take the math font's alphabets.
    explicit MathLayout(const MathFont& font, const MathTextFonts* textFonts = nullptr);

    // Lays `list` out in display or text style; an error when a character has no glyph in the font.
    Result<MathBox> layout(const MathList& list, bool display);

private:
    // Lists and atoms.
    struct ListItem {
        const MathAtom* atom;
        MathClass mathClass;
        MathStyle style;
    };
    static void reclassifyBinaries(std::vector<ListItem>& items, bool afterOrd);
    MathBox layoutList(const MathList& list, MathStyle style, bool afterOrd = false);
    MathBox layoutAtom(const MathAtom& atom, MathStyle style);
    MathBox layoutNucleus(const MathAtom& atom, MathStyle style);
    MathBox layoutChar(const MathAtom& atom, MathStyle style);
    MathBox layoutText(const MathAtom& atom, MathStyle style);
    MathBox shapeText(const std::u32string& text, hb_font_t* font, uint8_t face, MathStyle style);
    MathBox layoutLargeOperator(const MathAtom& atom, MathStyle style);
    MathBox attachScripts(MathBox base, const MathAtom& atom, MathStyle style, bool lone);
    MathBox attachLimits(MathBox base, const MathList* above, const MathList* below, MathStyle style);
    double spaceBetween(MathClass left, MathClass right, MathStyle style) const;

    // Constructions.
    MathBox layoutFraction(const MathAtom& atom, MathStyle style);
    struct FractionShifts {
        double up = 0;
        double down = 0;
        double thickness = 0;
    };
    FractionShifts fractionShifts(const MathAtom& atom, MathStyle outer, const MathBox& numerator,
                                  const MathBox& denominator) const;
    MathBox layoutRadical(const MathAtom& atom, MathStyle style);
    MathBox layoutAccent(const MathAtom& atom, MathStyle style);
    MathBox layoutOverlay(const MathAtom& atom, MathStyle style);
    MathBox layoutBar(const MathAtom& atom, MathStyle style);
    MathBox layoutBrace(const MathAtom& atom, MathStyle style);
    MathBox layoutStack(const MathAtom& atom, MathStyle style);
    MathBox layoutBoxed(const MathAtom& atom, MathStyle style);
    MathBox layoutPhantom(const MathAtom& atom, MathStyle style);
    MathBox layoutFenced(const MathAtom& atom, MathStyle style);
    MathBox layoutBigDelimiter(const MathAtom& atom, MathStyle style);
    MathBox layoutArray(const MathAtom& atom, MathStyle style);
    struct ArrayGeometry;
    ArrayGeometry layoutCells(const MathArray& array, MathStyle style, MathStyle cellStyle);
    void placeColumns(const MathArray& array, MathStyle style, MathStyle cellStyle, ArrayGeometry& geometry);
    MathBox layoutRule(const MathAtom& atom, MathStyle style);
    MathBox layoutAdjust(const MathAtom& atom, MathStyle style);
    MathBox layoutArrow(const MathAtom& atom, MathStyle style);
    // A delimiter grown to `size`, centred on the math axis; "." (0) gives the null delimiter space.
    MathBox delimiter(char32_t codepoint, double size, MathStyle style);
    // The delimiter size TeX asks for around a formula of these extents.
    double fenceSize(double ascent, double descent, MathStyle style) const;
    MathBox fence(MathBox inner, char32_t left, char32_t right, MathStyle style);

    // Font access at a style.
    double scale(MathStyle style) const;
    static int scriptDepth(MathStyle style);
    static MathStyle changedStyle(MathStyle current, const MathAtom& change);
    double constant(hb_ot_math_constant_t which, MathStyle style) const;
    double em(MathStyle style) const;
    uint32_t glyphOf(char32_t codepoint);

    const MathFont& m_font;
    const MathTextFonts* m_textFonts = nullptr;
    double m_scriptScale = 0.7;
    double m_scriptScriptScale = 0.5;
    QString m_error;
};

} // namespace parlane
