/*
 * Turns named symbols from the icon table into coloured Qt icons and pixmaps.
 */
#include "arena/ArenaSymbols.h"

#include "design/IconTable.h"

namespace parlane::ArenaSymbols {

QIcon icon(const QString& symbolName, int size, const QColor& color) {
    QIcon result;
    // The icon holds a rendering for each pixel ratio, 1 and 2, and Qt picks the one that suits
    // the screen.
    result.addPixmap(IconTable::pixmap(symbolName, size, color, 1));
    result.addPixmap(IconTable::pixmap(symbolName, size, color, 2));
    return result;
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio) {
    return IconTable::pixmap(symbolName, size, color, devicePixelRatio);
}

} // namespace parlane::ArenaSymbols
