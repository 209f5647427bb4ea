/*
 * Lays out and paints a label and its value on one line or two. fit() alone decides the label's
 * width, the value's scale and text, and whether the value goes under the label. Painting,
 * heightForWidth(), the tooltip and the public queries each run it again for the width at hand, so
 * they agree without any cached state.
 */
#include "panels/PanelRow.h"

#include "design/FigureText.h"
#include "design/PlainText.h"
#include "design/TextElision.h"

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
    // Rounds down so that the text is not drawn larger than the scale allows: 13 px at 0.8 is
    // 10.4, drawn at 10. The minimum of 1 is there because QFont refuses a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return font;
}

} // namespace

PanelRow::PanelRow(const QString& label, const QString& value, ColorRole valueColor, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_valueColor(valueColor) {
    // A layout takes the height from heightForWidth(), so the row can grow to two lines but is not
    // stretched beyond them.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(label + QStringLiteral(" ") + value);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QFont PanelRow::labelFont() {
    return DesignTokens::uiFont(13);
}

QFont PanelRow::valueFont() {
    return DesignTokens::uiFont(13, QFont::Medium);
}

// Example at width 200 with a label of 100: room is 192 and `beside` is 92. A value of 110 needs
// 88 at the smallest scale, so it stays beside the label at 92 / 110, about 0.84. A value of 120
// would need 96, so it goes under the label, at full size since 200 is enough.
PanelRow::Fit PanelRow::fit(qreal width) const {
    const QFontMetricsF labelMetrics(labelFont());
    const qreal labelNatural = labelMetrics.horizontalAdvance(m_label);
    const qreal valueNatural = FigureText::width(m_value, valueFont());
    Fit result;
    // The label keeps its width while the value can still shrink beside it; past that the value goes
    // under the label.
    const qreal room = width - gap;
    const qreal beside = std::max<qreal>(0, room - labelNatural);
    result.labelWidth = std::min(labelNatural, std::max<qreal>(0, room));
    if (valueNatural <= beside) {
        result.value = m_value;
        return result;
    }
    if (valueNatural * minimumValueScale <= beside) {
        // The value is wider than `beside` here, hence wider than 0, so the division is defined.
        result.scale = std::max(minimumValueScale, beside / valueNatural);
        result.value = m_value;
        return result;
    }
    result.under = true;
    result.labelWidth = std::min(labelNatural, std::max<qreal>(0, width));
    const qreal available = std::max<qreal>(0, width);
    if (valueNatural > available) {
        result.scale = std::max(minimumValueScale, valueNatural > 0 ? available / valueNatural : 1);
    }
    // Measured in the scaled font, the one paintEvent() draws with, so the cut matches what is
    // seen.
    result.value = FigureText::elided(m_value, scaledValueFont(result.scale), available);
    return result;
}

qreal PanelRow::lineHeight() {
    return std::max(QFontMetricsF(labelFont()).height(), QFontMetricsF(valueFont()).height());
}

bool PanelRow::valueUnder() const {
    return fit(width()).under;
}

int PanelRow::heightForWidth(int width) const {
    // Rounded up once, after doubling: a line of 15.3 px gives 16 for one line and 31 for two.
    return int(std::ceil(lineHeight() * (fit(width).under ? 2 : 1)));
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
    return QSize(int(std::ceil(labelWidth + gap + valueWidth)), int(std::ceil(lineHeight())));
}

QSize PanelRow::minimumSizeHint() const {
    // No minimum width: fit() copes with a narrow row by shrinking, moving or cutting the value.
    return QSize(0, int(std::ceil(lineHeight())));
}

void PanelRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateToolTip();
}

void PanelRow::updateToolTip() {
    // The displayed text differs from the value only when it was cut; a value merely shrunk gets
    // no tooltip.
    PlainText::setToolTip(this, displayedValue() == m_value ? QString() : m_value);
}

void PanelRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    const Fit fitted = fit(width());
    painter.setFont(labelFont());
    painter.setPen(tokens.color(ColorRole::text2));
    const QFontMetricsF labelMetrics(labelFont());
    const QString label = elidedText(m_label, labelMetrics, fitted.labelWidth);
    const qreal line = lineHeight();
    painter.drawText(QRectF(0, 0, fitted.labelWidth + 1, line), Qt::AlignLeft | Qt::AlignVCenter, label);
    const QFont font = scaledValueFont(fitted.scale);
    painter.setPen(tokens.color(m_valueColor));
    // Beside the label, the box is the room fit() measured; under it, the value has the whole
    // width of the second line.
    const QRectF box = fitted.under
                           ? QRectF(0, line, width(), line)
                           : QRectF(fitted.labelWidth + gap, 0, width() - fitted.labelWidth - gap, line);
    FigureText::draw(painter, box, fitted.value, font, Qt::AlignRight);
}

void PanelRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Copies the whole value, even when the row shows it cut.
    menu.addAction(QStringLiteral("Copier"), this, [this] { QApplication::clipboard()->setText(m_value); });
    menu.exec(event->globalPos());
}

} // namespace parlane
