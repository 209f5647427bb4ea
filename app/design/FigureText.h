#pragma once
// Text whose digits all take the same advance, so figures that change (counts, costs, percentages,
// times) do not shift the text around them and columns of figures line up. The text is shaped with
// HarfBuzz with the font's tabular-figures feature and drawn as glyph runs of the font itself;
// characters the font lacks (emoji, other scripts) are drawn as any text is, with the font's
// fallbacks. Layouts are kept and reused, as `StaticTextCache` does. Main thread only.
#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRectF;
class QSizeF;

namespace parlane {

class FigureText {
public:
    // Draws `text` on one line in `font`, centred vertically in `rect` and placed horizontally by
    // `alignment` (left, centre or right), with the painter's pen. The caller elides it first.
    static void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     Qt::Alignment alignment = Qt::AlignLeft);
    // The advance of `text` on one line.
    static qreal width(const QString& text, const QFont& font);
    // The advance and the font's line height.
    static QSizeF size(const QString& text, const QFont& font);
    // `text` when it fits in `width`, else its longest leading run of whole characters that fits
    // followed by "…".
    static QString elided(const QString& text, const QFont& font, qreal width);
};

} // namespace parlane
