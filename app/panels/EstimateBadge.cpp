/*
 * Draws a fixed-size capsule with a constant word in it. The size is computed once in the
 * constructor from the same font and text that paintEvent uses, and a change of the design tokens
 * only triggers a repaint, which reads the colour again.
 */
#include "panels/EstimateBadge.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal estimateBadgePaddingX = 5;
constexpr qreal estimateBadgePaddingY = 1.5;

} // namespace

EstimateBadge::EstimateBadge(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(sizeHint());
    PlainText::setToolTip(this, toolTipText());
    setAccessibleName(QStringLiteral("estimation"));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QString EstimateBadge::text() {
    return QStringLiteral("ESTIMATION");
}

QString EstimateBadge::toolTipText() {
    return QStringLiteral("Valeur calculée par le serveur, pas une mesure du fournisseur.");
}

QFont EstimateBadge::badgeFont() {
    QFont font = DesignTokens::uiFont(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QSize EstimateBadge::sizeHint() const {
    // Rounded up so that a fractional advance never cuts the last letter: a text 50.2 px wide
    // needs 50.2 + 10 = 60.2, hence 61 px.
    const QFontMetricsF metrics(badgeFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * estimateBadgePaddingX)),
                 int(std::ceil(metrics.height() + 2 * estimateBadgePaddingY)));
}

void EstimateBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor warn = DesignTokens::shared().color(ColorRole::warn);
    // The half-pixel inset centres the 1 px pen inside the widget; on the bare rect, half of the
    // stroke would fall outside and be clipped.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor stroke = warn;
    stroke.setAlphaF(0.45f);
    painter.setPen(QPen(stroke, 1));
    painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    painter.setFont(badgeFont());
    painter.setPen(warn);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace parlane
