/*
 * Paints one icon and one line of text in a widget of fixed size. sizeHint() and paintEvent() take
 * the font, symbol side and gap from the same helpers, so the room asked for matches what is
 * drawn. setText() keeps text, tooltip and accessible name in step.
 */
#include "design/MetaChip.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kMetaChipSpacing = 4;

const QFont& metaChipChipFont() {
    return DesignTokens::font(FontRole::caption2);
}

int metaChipSymbolSize() {
    // A font 16 pixels high gives 13.6, rounded up to a side of 14.
    return int(std::ceil(QFontMetricsF(metaChipChipFont()).height() * 0.85));
}

} // namespace

MetaChip::MetaChip(const QString& systemImage, const QString& text, const std::optional<QString>& help,
                   QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_help(help) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void MetaChip::setText(const QString& text) {
    m_text = text;
    // A help text that is present but empty still takes the place of the text here.
    PlainText::setToolTip(this, m_help.value_or(text));
    setAccessibleName(text);
    // The size policy is fixed, so the layout has to be told that the size hint has changed.
    updateGeometry();
    update();
}

QSize MetaChip::sizeHint() const {
    const QFontMetricsF metrics(metaChipChipFont());
    const qreal width = metaChipSymbolSize() + kMetaChipSpacing + metrics.horizontalAdvance(m_text);
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

void MetaChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = DesignTokens::shared().color(ColorRole::text2);
    const int side = metaChipSymbolSize();
    IconTable::paint(painter, QRectF(0, (height() - side) / 2.0, side, side), m_systemImage, foreground);
    painter.setFont(metaChipChipFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(side + kMetaChipSpacing, 0, width() - side - kMetaChipSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace parlane
