/*
 * Paints capsule chips and provides the button that shows them. ChipStyle holds the look and has
 * no widget, so other views can paint chips with it; paintCapsule() draws the background and
 * returns the label's colour, and paint() adds a centred label. ChipButton uses paint() when it
 * has no symbol; with one, it calls paintCapsule() and lays out symbol and label itself.
 */
#include "design/ChipStyle.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

QSize ChipStyle::sizeFor(const QString& label) const {
    const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
    // The width is rounded up before the padding is added: a label 40.2 × 15 gives 59 × 25.
    return QSize(int(std::ceil(metrics.horizontalAdvance(label))) + 2 * paddingX,
                 int(std::ceil(metrics.height())) + 2 * paddingY);
}

QColor ChipStyle::paintCapsule(QPainter& painter, const QRectF& rect, bool pressed) const {
    const DesignTokens& tokens = DesignTokens::shared();
    painter.setRenderHint(QPainter::Antialiasing);
    if (pressed) {
        // Multiplied into the opacity already set, so a caller's own dimming, such as the 0.5 of a
        // disabled chip, is kept.
        painter.setOpacity(painter.opacity() * pressedOpacity);
        // Moving the origin to the centre and back makes the chip shrink evenly: the left edge of
        // one 100 wide moves in by 1.5.
        painter.translate(rect.center());
        painter.scale(pressedScale, pressedScale);
        painter.translate(-rect.center());
    }
    const qreal radius = rect.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    // Selected outranks prominent when both are set.
    const ColorRole fill = selected    ? ColorRole::accentSoft
                           : prominent ? ColorRole::surface
                                       : ColorRole::surface2;
    painter.fillPath(capsule, tokens.color(fill));
    QColor outline = selected ? tokens.color(ColorRole::accent) : tokens.color(ColorRole::border);
    if (selected) {
        outline.setAlphaF(0.45f);
    }
    painter.setPen(QPen(outline, 1));
    // The outline's path lies half a pixel inside the fill, and its radius is smaller by the same
    // half to keep the curves parallel.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    return tokens.color(selected ? ColorRole::accent : ColorRole::text2);
}

void ChipStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed) const {
    // paintCapsule() can leave the painter dimmed and scaled; the label is drawn in that state
    // too, then the caller's state comes back.
    painter.save();
    const QColor labelColor = paintCapsule(painter, rect, pressed);
    const QFont& font = DesignTokens::font(FontRole::label);
    painter.setFont(font);
    painter.setPen(labelColor);
    const QRectF text = rect.adjusted(paddingX, 0, -paddingX, 0);
    const QString shown = elidedText(label, font, text.width());
    painter.drawText(text, Qt::AlignCenter, shown);
    painter.restore();
}

ChipButton::ChipButton(const QString& label, ChipStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_style(style) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ChipButton::setChipStyle(ChipStyle style) {
    // A change of style leaves the size alone, so a repaint suffices and an equal style costs
    // nothing.
    if (m_style == style) {
        return;
    }
    m_style = style;
    update();
}

void ChipButton::setLabel(const QString& label) {
    if (m_label != label) {
        m_label = label;
        setAccessibleName(label);
        updateGeometry();
        update();
    }
}

void ChipButton::setSelected(bool selected) {
    // Changes a copy so that the prominent flag survives, and leaves the comparison and repaint to
    // setChipStyle().
    ChipStyle next = m_style;
    next.selected = selected;
    setChipStyle(next);
}

void ChipButton::setSystemImage(const QString& systemImage) {
    if (m_systemImage != systemImage) {
        m_systemImage = systemImage;
        // Gaining or losing the symbol changes the width in sizeHint().
        updateGeometry();
        update();
    }
}

namespace {

int chipSymbolSize() {
    // A label font 15 high gives 12.75, rounded up to 13. sizeHint() and paintEvent() both use it,
    // so the room reserved matches the symbol drawn.
    return int(std::ceil(QFontMetricsF(DesignTokens::font(FontRole::label)).height() * 0.85));
}

} // namespace

QSize ChipButton::sizeHint() const {
    QSize size = m_style.sizeFor(m_label);
    if (!m_systemImage.isEmpty()) {
        size.rwidth() += chipSymbolSize() + symbolSpacing;
    }
    return size;
}

void ChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    if (m_systemImage.isEmpty()) {
        m_style.paint(painter, QRectF(rect()), m_label, isDown());
        return;
    }
    // No save is needed here: the painter ends with this event, and symbol and label are meant to
    // dim and shrink with the capsule.
    const QColor labelColor = m_style.paintCapsule(painter, QRectF(rect()), isDown());
    const int symbol = chipSymbolSize();
    const QRectF content = QRectF(rect()).adjusted(ChipStyle::paddingX, 0, -ChipStyle::paddingX, 0);
    IconTable::paint(painter, QRectF(content.left(), content.center().y() - symbol / 2.0, symbol, symbol),
                     m_systemImage, labelColor);
    painter.setFont(DesignTokens::font(FontRole::label));
    painter.setPen(labelColor);
    painter.drawText(content.adjusted(symbol + symbolSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_label);
}

} // namespace parlane
