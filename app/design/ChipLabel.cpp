/*
 * Measures and paints a symbol and text pair, with or without a capsule behind it. sizeHint() and
 * paintEvent() add up the same parts in the same order (padding, symbol side, gap, text), so a
 * change to one must be made in the other. Both take the symbol's size from m_font, and colours
 * are looked up at paint time.
 */
#include "design/ChipLabel.h"

#include "design/IconTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

ChipLabel::ChipLabel(const std::optional<QString>& symbol, const QString& text, bool quiet, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_text(text)
    , m_quiet(quiet)
    , m_font(DesignTokens::font(FontRole::label)) {
    setAccessibleName(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ChipLabel::setTextFont(const QFont& font) {
    // The font sets the text's width, the height and the symbol's side, so the layout must ask for
    // the size again; updateGeometry() alone does not repaint.
    m_font = font;
    updateGeometry();
    update();
}

qreal ChipLabel::symbolSide() const {
    // Follows the text's height: a font 15 high gives 13.5, rounded to 14.
    return std::round(QFontMetricsF(m_font).height() * 0.9);
}

QSize ChipLabel::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    qreal width = metrics.horizontalAdvance(m_text);
    if (m_symbol) {
        width += symbolSide() + symbolGap;
    }
    qreal height = metrics.height();
    // For a text 40 × 15 without a symbol, the quiet chip asks for 56 × 22.
    if (m_quiet) {
        width += 2 * quietPaddingX;
        height += 2 * quietPaddingY;
    }
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void ChipLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QRectF inner = rect();
    if (m_quiet) {
        // Half a pixel in, so the 1-pixel outline, centred on its path, fills the outermost pixels
        // instead of being cut at the widget's edge.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = capsule.height() / 2;
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.setBrush(tokens.color(ColorRole::surface2));
        painter.drawRoundedRect(capsule, radius, radius);
        inner = QRectF(rect()).adjusted(quietPaddingX, quietPaddingY, -quietPaddingX, -quietPaddingY);
    }
    if (m_symbol) {
        const qreal side = symbolSide();
        const QRectF symbol(inner.left(), inner.center().y() - side / 2, side, side);
        IconTable::paint(painter, symbol, *m_symbol, tokens.color(m_symbolColor));
        // The text takes what is left after the symbol and its gap.
        inner.setLeft(symbol.right() + symbolGap);
    }
    painter.setFont(m_font);
    painter.setPen(tokens.color(m_textColor));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace parlane
