#pragma once
// A label of text from anywhere, always shown as plain text, in a token colour that follows the
// appearance. Optionally selectable (mouse and keyboard) and wrapping; a wrapping label asks for the
// width of its longest line, so in a row it stays narrow around a short text and wraps a long one
// only where the row runs out of room.
#include "design/DesignTokens.h"

#include <QLabel>

namespace parlane {

class TokenLabel : public QLabel {
    Q_OBJECT

public:
    TokenLabel(ColorRole role, const QFont& font, QWidget* parent = nullptr);
    // A label already holding `text`.
    static TokenLabel* make(const QString& text, ColorRole role, const QFont& font, QWidget* parent);

    ColorRole colorRole() const { return m_role; }
    void setColorRole(ColorRole role);
    // Sets `text` verbatim.
    void setPlainText(const QString& text);
    void setSelectable(bool selectable);

    QSize sizeHint() const override;

private:
    void applyColor();

    ColorRole m_role;
};

} // namespace parlane
