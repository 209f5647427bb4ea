#include "text/math/MathTypesetter.h"

#include "text/math/MathLayout.h"
#include "text/math/MathParser.h"

namespace parlane {

MathTypesetter::MathTypesetter(std::shared_ptr<const MathFont> font)
    : m_font(std::move(font)) {}

Result<MathFormula> MathTypesetter::typeset(QStringView tex, bool display) const {
    if (m_font == nullptr) {
        return Error{QStringLiteral("No math font")};
    }
    Result<MathList> parsed = MathParser::parse(tex);
    if (!parsed) {
        return parsed.error();
    }
    MathLayout layout(*m_font);
    Result<MathBox> box = layout.layout(*parsed, display);
    if (!box) {
        return box.error();
    }
    return MathFormula{std::move(box).value(), m_font->unitsPerEm(), m_font->filePath()};
}

} // namespace parlane
