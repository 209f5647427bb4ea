/*
 * Creates labels with their font and colour already set; each belongs to the parent passed in,
 * which deletes it.
 */
#include "library/EditorFormLabels.h"

#include "design/DesignTokens.h"
#include "design/TokenPalette.h"

#include <QLabel>

namespace parlane {

QLabel* EditorFormLabels::section(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this, QLabel guesses the format, and text that looks like markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(FontRole::headline));
    return label;
}

QLabel* EditorFormLabels::caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(FontRole::caption2));
    TokenPalette::tint(label, QPalette::WindowText, ColorRole::text2);
    return label;
}

} // namespace parlane
