#pragma once
// The product mark, shown by the sign-in screen and the welcome view: a rounded tile in the accent
// gradient (the accent colour at the top left, violet at the bottom right) carrying the speech bubble
// (BubbleGlyph) in white, over a soft violet shadow. The widget keeps a margin around the mark for
// the shadow, the mark centred in it. Decorative: hidden from accessibility.
#include <QPixmap>
#include <QRgb>
#include <QWidget>

namespace parlane {

class BrandMark : public QWidget {
    Q_OBJECT
public:
    // `size` is the side of the square mark, in logical pixels.
    explicit BrandMark(int size, QWidget* parent = nullptr);

    int markSize() const { return m_size; }
    // The room the shadow takes on each side of a mark of side `size`.
    static int shadowMargin(int size);
    // Draws the mark (shadow, tile, glyph) with its square at `mark`, for the current appearance.
    static void paint(QPainter& painter, const QRectF& mark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    // The drawn mark, remade when the accent colour or the pixel ratio changes.
    QPixmap m_cache;
    QRgb m_cachedAccent = 0;
};

} // namespace parlane
