#pragma once
// The small pieces the usage report's cards are made of: texts in a role of the type scale and a
// colour token (always plain text), card titles, dividers and the card surface itself.
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"

#include <QString>

class QWidget;

namespace parlane {

class CardFrame;

namespace UsageParts {

// One line of plain text (or wrapping lines with `wraps`).
TokenLabel* text(const QString& text, FontRole font, ColorRole color, bool wraps = false);
// A card's title: 16 pixels semibold in `text`.
TokenLabel* cardTitle(const QString& text);
// A one-pixel line in `border` across the width.
QWidget* divider();
// What a bar shows of `cost` when the list's costliest row costs `largest`: its fraction of that
// cost, 0 for every row when nothing costs more than 0.
double shareOf(double cost, double largest);
// `content` on a card with `padding` on every side.
CardFrame* card(QWidget* content, qreal padding = 16);

} // namespace UsageParts

} // namespace parlane
