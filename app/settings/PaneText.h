#pragma once
// The settings panes' labels: plain text in the interface font at a size and weight, in a token
// colour that follows the appearance.
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"

namespace parlane {

inline TokenLabel* paneText(const QString& text, qreal pixelSize, QFont::Weight weight, ColorRole role,
                            QWidget* parent) {
    return TokenLabel::make(text, role, DesignTokens::uiFont(pixelSize, weight), parent);
}

} // namespace parlane
