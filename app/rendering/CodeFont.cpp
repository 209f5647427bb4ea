#include "rendering/CodeFont.h"

#include "design/DesignTokens.h"

namespace parlane::CodeFont {

QFont forCode(QStringView code, qreal pixelSize) {
    QFont font = DesignTokens::codeFont(pixelSize);
    if (readsWithoutShaping(code)) {
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    }
    return font;
}

bool readsWithoutShaping(QStringView text) {
    // Latin up to the combining marks, which start at U+0300 and need positioning.
    for (const QChar character : text) {
        if (character.unicode() >= 0x0300) {
            return false;
        }
    }
    return true;
}

} // namespace parlane::CodeFont
