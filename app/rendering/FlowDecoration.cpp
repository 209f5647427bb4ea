/*
 * Keeps quote bars and rules as custom properties of a text block's format, reads them back, and
 * paints both. A format without these properties reads as no bars and no rule. Joining works on
 * spans already placed beside their elements.
 */
#include "rendering/FlowDecoration.h"

#include "design/DesignTokens.h"

#include <QHash>
#include <QPainter>
#include <QPointF>
#include <QTextBlockFormat>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace parlane::FlowDecoration {

namespace {

enum Property { BarsProperty = QTextFormat::UserProperty + 30, RuleProperty };

} // namespace

void setBars(QTextBlockFormat& format, const QList<QuoteBar>& bars) {
    // An empty list leaves the format as it was, including bars set on it earlier.
    if (bars.isEmpty()) {
        return;
    }
    QVariantList stored;
    stored.reserve(bars.size());
    for (const QuoteBar& bar : bars) {
        // A bar is packed into a point: x 13 with openAbove set becomes (13, 1).
        stored.append(QPointF(bar.x, bar.openAbove ? 1 : 0));
    }
    format.setProperty(BarsProperty, stored);
}

QList<QuoteBar> bars(const QTextFormat& format) {
    QList<QuoteBar> result;
    for (const QVariant& stored : format.property(BarsProperty).toList()) {
        const QPointF bar = stored.toPointF();
        result.append({bar.x(), bar.y() != 0});
    }
    return result;
}

void setRule(QTextBlockFormat& format) {
    format.setProperty(RuleProperty, true);
}

bool isRule(const QTextFormat& format) {
    return format.boolProperty(RuleProperty);
}

QList<BarSpan> joined(const QList<BarSpan>& spans) {
    QList<BarSpan> bars;
    // Holds indexes into the result, which stay valid when appending reallocates it. Spans match
    // only on exactly equal x.
    QHash<qreal, qsizetype> open; // the last bar begun at each x
    for (const BarSpan& span : spans) {
        const auto continued = open.constFind(span.x);
        // Spans 0–20 and 30–50 at one x give a single bar 0–50 if the second is openAbove;
        // otherwise it starts a new bar, which later spans extend.
        if (span.openAbove && continued != open.cend()) {
            BarSpan& bar = bars[*continued];
            bar.bottom = std::max(bar.bottom, span.bottom);
            continue;
        }
        open.insert(span.x, bars.size());
        bars.append(span);
    }
    return bars;
}

void paintBar(QPainter& painter, qreal x, qreal top, qreal bottom) {
    if (bottom <= top) {
        return;
    }
    QColor color = DesignTokens::shared().color(ColorRole::accent);
    color.setAlphaF(0.55f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(x, top, barWidth, bottom - top), 1.5, 1.5);
    painter.restore();
}

void paintRule(QPainter& painter, qreal left, qreal right, qreal top) {
    // Rounding keeps the line on whole logical pixels: top 10.4 draws it from 14 to 15.
    painter.fillRect(QRectF(left, std::round(top) + 4, right - left, 1),
                     DesignTokens::shared().color(ColorRole::border));
}

} // namespace parlane::FlowDecoration
