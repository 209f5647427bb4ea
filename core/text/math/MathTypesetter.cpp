/*
 * Runs a formula through the parser and the layout, then packs the box with the scale and font
 * files needed to draw it. The first step that fails ends the call with its error, so no partial
 * formula is returned.
 */
#include "text/math/MathTypesetter.h"

#include "text/math/MathLayout.h"
#include "text/math/MathParser.h"

namespace parlane {

MathTypesetter::MathTypesetter(std::shared_ptr<const MathFont> font,
                               std::shared_ptr<const MathTextFonts> textFonts)
    : m_font(std::move(font))
    , m_textFonts(std::move(textFonts)) {}

Result<MathFormula> MathTypesetter::typeset(QStringView tex, bool display) const {
    if (m_font == nullptr) {
        return Error{QStringLiteral("No math font")};
    }
    Result<MathList> parsed = MathParser::parse(tex);
    if (!parsed) {
        return parsed.error();
    }
    MathLayout layout(*m_font, m_textFonts.get());
    Result<MathBox> box = layout.layout(*parsed, display);
    if (!box) {
        return box.error();
    }
    MathFormula formula{std::move(box).value(), m_font->unitsPerEm(), {}};
    formula.fontPaths[0] = m_font->filePath();
    // Starts at 1 because slot 0 holds the math font; without text fonts the other paths stay
    // empty.
    for (int face = 1; m_textFonts != nullptr && face < kMathTextFaceCount; ++face) {
        formula.fontPaths[face] = m_textFonts->filePath(static_cast<MathTextFace>(face));
    }
    return formula;
}

} // namespace parlane
