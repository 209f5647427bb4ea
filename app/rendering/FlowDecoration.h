#pragma once
// What the Markdown column draws beside its text: the accent bar of each quote an element stands in,
// list markers placed before an element, and rules. Text runs read the bars and rules from the formats
// of their blocks; block slots (code, tables, formulas) hold them. The Markdown view joins the bars of
// all its parts and draws each quote's bar once, behind them. Main thread only.
#include "rendering/ListMarker.h"

#include <QList>
#include <QTextFormat>

class QPainter;
class QTextBlockFormat;

namespace parlane {

// The bar of one quote, at `x` in the column. `openAbove`: the quote began above this element, so the
// bar also runs over the space above it and joins the one drawn there.
struct QuoteBar {
    qreal x = 0;
    bool openAbove = false;

    bool operator==(const QuoteBar&) const = default;
};

// Where a quote bar is drawn beside one element, in the coordinates of the widget showing it.
struct BarSpan {
    qreal x = 0;
    qreal top = 0;
    qreal bottom = 0;
    bool openAbove = false;
};

// A list marker waiting for the first element of its item, its box at `left` in the column.
struct PlacedMarker {
    ListMarker marker;
    qreal left = 0;
    qreal boxWidth = 0;
};

namespace FlowDecoration {

// A quote bar is 3 px wide, its text 10 px further; a rule is a hairline with 4 px above and below.
constexpr qreal barWidth = 3;
constexpr qreal barSpacing = 10;
constexpr int ruleHeight = 9;

void setBars(QTextBlockFormat& format, const QList<QuoteBar>& bars);
QList<QuoteBar> bars(const QTextFormat& format);
void setRule(QTextBlockFormat& format);
bool isRule(const QTextFormat& format);

// Joins the spans of one quote given element after element, in order, into one bar each.
QList<BarSpan> joined(const QList<BarSpan>& spans);

// The bar from `top` to `bottom`; the rule across `left`…`right` in a band starting at `top`.
void paintBar(QPainter& painter, qreal x, qreal top, qreal bottom);
void paintRule(QPainter& painter, qreal left, qreal right, qreal top);

} // namespace FlowDecoration

} // namespace parlane
