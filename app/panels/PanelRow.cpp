#include "panels/PanelRow.h"

#include "design/FigureText.h"
#include "design/PlainText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

QFont scaledValueFont(qreal scale) {
    QFont font = PanelRow::valueFont();
    font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return font;
}

} // namespace

PanelRow::PanelRow(const QString& label, const QString& value, ColorRole valueColor, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_valueColor(valueColor) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label + QStringLiteral(" ") + value);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QFont PanelRow::labelFont() {
    return DesignTokens::uiFont(13);
}

QFont PanelRow::valueFont() {
    return DesignTokens::uiFont(13, QFont::Medium);
}

PanelRow::Fit PanelRow::fit(qreal width) const {
    const QFontMetricsF labelMetrics(labelFont());
    const qreal labelNatural = labelMetrics.horizontalAdvance(m_label);
    const qreal valueNatural = FigureText::width(m_value, valueFont());
    Fit result;
    // The label keeps its width while the value can still shrink; past that both give way, the value
    // keeping at least half of the line.
    const qreal room = width - gap;
    const qreal valueRoom = std::max(room - labelNatural, room / 2);
    result.labelWidth = std::min(labelNatural, room - std::min(valueNatural, valueRoom));
    result.labelWidth = std::max<qreal>(0, result.labelWidth);
    const qreal available = std::max<qreal>(0, room - result.labelWidth);
    if (valueNatural <= available) {
        result.value = m_value;
        return result;
    }
    result.scale = std::max(minimumValueScale, valueNatural > 0 ? available / valueNatural : 1);
    result.value = FigureText::elided(m_value, scaledValueFont(result.scale), available);
    return result;
}

qreal PanelRow::valueScale() const {
    return fit(width()).scale;
}

QString PanelRow::displayedValue() const {
    return fit(width()).value;
}

QSize PanelRow::sizeHint() const {
    const qreal labelWidth = QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    const qreal valueWidth = FigureText::width(m_value, valueFont());
    const qreal height = std::max(QFontMetricsF(labelFont()).height(), QFontMetricsF(valueFont()).height());
    return QSize(int(std::ceil(labelWidth + gap + valueWidth)), int(std::ceil(height)));
}

QSize PanelRow::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void PanelRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

void PanelRow::updateToolTip() {
    PlainText::setToolTip(this, displayedValue() == m_value ? QString() : m_value);
}

void PanelRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    const Fit fitted = fit(width());
    painter.setFont(labelFont());
    painter.setPen(tokens.color(ColorRole::text2));
    const QFontMetricsF labelMetrics(labelFont());
    const QString label = labelMetrics.elidedText(m_label, Qt::ElideRight, fitted.labelWidth);
    painter.drawText(QRectF(0, 0, fitted.labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    const QFont font = scaledValueFont(fitted.scale);
    painter.setPen(tokens.color(m_valueColor));
    const qreal left = fitted.labelWidth + gap;
    FigureText::draw(painter, QRectF(left, 0, width() - left, height()), fitted.value, font, Qt::AlignRight);
}

void PanelRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copier"), this, [this] { QApplication::clipboard()->setText(m_value); });
    menu.exec(event->globalPos());
}

} // namespace parlane
