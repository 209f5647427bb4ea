#pragma once
// Short labels laid out once and drawn many times. Views that repaint often (chips next to a streaming
// lumen line, long model lists) would otherwise shape the same texts again on every paint. Main
// thread only.
#include <QString>
#include <Qt>

class QFont;
class QPainter;
class QRectF;
class QSizeF;

namespace parlane {

class StaticTextCache {
public:
    // Draws `text` on one line in `font`, centred vertically in `rect` and placed horizontally by
    // `alignment` (left or centre). The text is drawn as it stands: the caller elides it first.
    static void draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     Qt::Alignment alignment = Qt::AlignLeft);
    // The size of `text` laid out on one line in `font`, from the same cache.
    static QSizeF size(const QString& text, const QFont& font);
};

} // namespace parlane
