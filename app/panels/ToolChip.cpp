#include "panels/ToolChip.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal paddingX = 6;
constexpr qreal paddingY = 2.5;
constexpr qreal radius = 6;

QFont chipFont() {
    return DesignTokens::codeFont(10.5);
}

} // namespace

ToolChip::ToolChip(const QString& name, const QString& toolTip, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_enabled(enabled) {
    PlainText::setToolTip(this, toolTip);
    setAccessibleName(name);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QSize ToolChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_name) + 2 * paddingX)),
                 int(std::ceil(metrics.height() + 2 * paddingY)));
}

void ToolChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::surface2));
    painter.setFont(chipFont());
    painter.setPen(tokens.color(m_enabled ? ColorRole::text2 : ColorRole::muted));
    const QFontMetricsF metrics(chipFont());
    const QString text = metrics.elidedText(m_name, Qt::ElideRight, width() - 2 * paddingX);
    painter.drawText(QRectF(paddingX, 0, width() - 2 * paddingX, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
}

} // namespace parlane
