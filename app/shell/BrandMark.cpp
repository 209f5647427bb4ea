/*
 * Paints the mark from scratch on each paint event, back to front: shadow, gradient tile, white
 * symbol. Its measures are fractions of the widget's size or of the tile's width, so it scales as
 * a whole.
 */
#include "shell/BrandMark.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QLinearGradient>
#include <QPainter>

namespace parlane {

BrandMark::BrandMark(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size) {
    setFixedSize(size, size);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin holds the shadow: its widest ring spreads 4 × 0.012 = 0.048 of the size and sits
    // 0.02 lower, 0.068 in all, within 0.08. At size 92 the inset is 7.36 and the tile 77.28 wide.
    const qreal inset = m_size * 0.08;
    const QRectF tile = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = tile.width() * 0.24;

    // The soft shadow: a few widening, fading outlines under the tile.
    for (int step = 4; step >= 1; --step) {
        // Alpha 10 of 255 is faint alone; the four rings overlap, so the shadow is darkest next to
        // the tile.
        QColor shadow(0, 0, 0, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        const qreal spread = step * m_size * 0.012;
        painter.drawRoundedRect(tile.translated(0, m_size * 0.02).adjusted(-spread, -spread, spread, spread),
                                radius + spread, radius + spread);
    }
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, DesignTokens::shared().color(ColorRole::accent));
    fill.setColorAt(1, DesignTokens::accentViolet());
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, radius, radius);

    const qreal glyph = tile.width() * 0.52;
    const QRectF glyphRect(tile.center().x() - glyph / 2, tile.center().y() - glyph / 2, glyph, glyph);
    IconTable::paint(painter, glyphRect, QStringLiteral("bubble.left.and.text.bubble.right"), Qt::white);
}

} // namespace parlane
