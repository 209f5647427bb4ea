#include "design/MetaChip.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kSpacing = 4;

const QFont& chipFont() {
    return DesignTokens::font(FontRole::caption2);
}

int symbolSize() {
    return int(std::ceil(QFontMetricsF(chipFont()).height() * 0.85));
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
    PlainText::setToolTip(this, m_help.value_or(text));
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize MetaChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    const qreal width = symbolSize() + kSpacing + metrics.horizontalAdvance(m_text);
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

void MetaChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = DesignTokens::shared().color(ColorRole::text2);
    const int side = symbolSize();
    IconTable::paint(painter, QRectF(0, (height() - side) / 2.0, side, side), m_systemImage, foreground);
    painter.setFont(chipFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(side + kSpacing, 0, width() - side - kSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace parlane
