#pragma once
// The Arena's symbols as the button icons and label pixmaps of its controls, drawn from the icon table
// in a token colour. Main thread only.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace parlane::ArenaSymbols {

// The symbol at `size` logical pixels in `color`, sharp on screens up to twice the density.
QIcon icon(const QString& symbolName, int size, const QColor& color);
QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio);

} // namespace parlane::ArenaSymbols
