/*
 * Sends the constructor's text and later changes through setNote, which treats a missing text as
 * empty and shows the label only while it holds something.
 */
#include "panels/SourceNote.h"

#include "design/DesignTokens.h"

namespace parlane {

SourceNote::SourceNote(const std::optional<QString>& text, QWidget* parent)
    : ElidedLabel(QString(), 1000, parent) {
    setFont(DesignTokens::uiFont(10.5));
    setColorRole(ColorRole::muted);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setNote(text);
}

void SourceNote::setNote(const std::optional<QString>& text) {
    setText(text.value_or(QString()));
    setVisible(hasText());
}

} // namespace parlane
