/*
 * Draws a warning symbol followed by a count. setIgnored() derives the visible text, the tooltip
 * and the accessible name from one list, so the three agree. sizeHint() measures the text stored
 * by that call, and paintEvent() draws it with the same font and spacing.
 */
#include "chat/IgnoredParametersBadge.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

IgnoredParametersBadge::IgnoredParametersBadge(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ignored-parameters"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

void IgnoredParametersBadge::setIgnored(const QList<AppliedParameters::Ignored>& ignored) {
    m_text = badgeText(ignored.size());
    PlainText::setToolTip(this, toolTipText(ignored));
    setAccessibleName(accessibleText(ignored));
    // The fixed size policy ties the width to the hint, so the layout must be told when the text
    // changes; update() alone would repaint at the old width.
    updateGeometry();
    update();
}

// French keeps the singular for 0 and 1, so the plural "s" starts at 2: "1 non appliqué", "2 non
// appliqués".
QString IgnoredParametersBadge::badgeText(qsizetype count) {
    return QString::number(count) + QStringLiteral(" non appliqué") +
           (count >= 2 ? QStringLiteral("s") : QString());
}

// The entries (seed, refusé) and (top_k, inconnu) end the text as "seed (refusé) ; top_k
// (inconnu)". An empty list leaves just the heading.
QString IgnoredParametersBadge::toolTipText(const QList<AppliedParameters::Ignored>& ignored) {
    QStringList entries;
    for (const AppliedParameters::Ignored& entry : ignored) {
        entries.append(entry.param + QStringLiteral(" (") + entry.reason + u')');
    }
    return QStringLiteral("Paramètres non appliqués : ") + entries.join(QStringLiteral(" ; "));
}

// Sets the reason off with a comma where the tooltip uses brackets.
QString IgnoredParametersBadge::accessibleText(const QList<AppliedParameters::Ignored>& ignored) {
    QStringList entries;
    for (const AppliedParameters::Ignored& entry : ignored) {
        entries.append(entry.param + QStringLiteral(", ") + entry.reason);
    }
    return QStringLiteral("Paramètres non appliqués : ") + entries.join(QStringLiteral(" ; "));
}

QSize IgnoredParametersBadge::sizeHint() const {
    const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
    const qreal width = symbolSize + spacing + metrics.horizontalAdvance(m_text);
    // With a text 70.3 px wide, 12 + 4 + 70.3 = 86.3 rounds up to 87, and the spare pixel makes
    // 88. The height is that of the taller of text and symbol.
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(std::max<qreal>(metrics.height(), symbolSize))));
}

void IgnoredParametersBadge::paintEvent(QPaintEvent*) {
    const QColor tone = DesignTokens::shared().color(ColorRole::warn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    IconTable::paint(painter, QRectF(0, middle - symbolSize / 2.0, symbolSize, symbolSize),
                     QStringLiteral("exclamationmark.circle"), tone);
    painter.setFont(DesignTokens::font(FontRole::label));
    painter.setPen(tone);
    // The text gets all the width after the symbol and gap, 72 px of the 88 above.
    painter.drawText(QRectF(symbolSize + spacing, 0, width() - symbolSize - spacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace parlane
