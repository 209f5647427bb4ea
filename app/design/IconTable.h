#pragma once
// The one place symbol names resolve. Screens name symbols by their design names
// ("exclamationmark.triangle.fill", "folder"…); each name maps to a symbolic icon of the Adwaita
// theme, or to one of our own SVGs where the theme has no match. Icons are single-colour and drawn
// tinted with a token colour. Main thread only.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace parlane {

class IconTable {
public:
    // Whether the table knows `symbolName`.
    static bool contains(const QString& symbolName);
    // Every symbol name of the table, sorted.
    static QStringList symbolNames();
    // The SVG drawn for `symbolName`: a theme file or a resource path; empty when the name is not in
    // the table or the theme's file is missing.
    static QString filePath(const QString& symbolName);

    // The symbol at `size` logical pixels in `color`, for a screen of `devicePixelRatio`; cached.
    // A null pixmap when the symbol cannot be found.
    static QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio);
    // Draws the symbol centred in `rect`, as large as fits, in `color`, at the painter's pixel ratio.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& color);
};

} // namespace parlane
