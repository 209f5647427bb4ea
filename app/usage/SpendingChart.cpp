/*
 * Draws daily spending as bars stacked by provider, with a scale on the right, dates below and a
 * legend at the bottom. The constructor works in a chain: providers are ranked by total, daily
 * rows become stacked segments that refer to that ranking, and the highest stack sets the scale
 * marks. After that the data does not change, and pixel positions are worked out from the current
 * size whenever they are needed. Painting, tooltips and accessibility share the same segment
 * geometry and texts, so they agree.
 */
#include "usage/SpendingChart.h"

#include "design/LocaleFormat.h"
#include "design/PlainText.h"
#include "models/Format.h"
#include "models/Provider.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr int plotTop = 8;
constexpr int axisGap = 6;
constexpr int legendGap = 10;
constexpr int swatchSize = 8;
constexpr int legendSpacing = 14;

const QFont& axisFont() {
    return DesignTokens::font(FontRole::caption2);
}

const QFont& legendFont() {
    return DesignTokens::font(FontRole::label);
}

qreal spendingChartLineHeight(const QFont& font) {
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

// Each of these initialisers reads the one before it. Members are initialised in the order of
// their declaration, so the header must keep series, bars and marks in that order.
SpendingChart::SpendingChart(const QList<UsageReport::Daily>& daily, QWidget* parent)
    : QWidget(parent)
    , m_series(ranking(daily))
    , m_bars(stack(daily, m_series))
    , m_marks(yMarks(m_bars.maximum)) {
    // The widest label sets the margin that `plotRect` keeps free on the right.
    for (double mark : std::as_const(m_marks)) {
        m_yLabelWidth = std::max(m_yLabelWidth, QFontMetricsF(axisFont()).horizontalAdvance(yLabel(mark)));
    }
    m_yLabelWidth = std::ceil(m_yLabelWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(chartHeight);
    AccessibleItems::install(this, QAccessible::Chart, QAccessible::Graphic);
    setAccessibleName(u"Dépense dans le temps"_s);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QList<SpendingChart::Series> SpendingChart::ranking(const QList<UsageReport::Daily>& daily) {
    QHash<QString, double> totals;
    for (const UsageReport::Daily& row : daily) {
        totals[row.provider] += row.cost;
    }
    QList<Series> ranked;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        ranked.append({it.key(), Provider::displayName(it.key()), it.value()});
    }
    // The hash yields its keys in no fixed order, so equal totals are ordered by provider id.
    // Without that, tied providers could swap colours from one run to the next.
    std::sort(ranked.begin(), ranked.end(), [](const Series& a, const Series& b) {
        return a.total != b.total ? a.total > b.total : a.provider < b.provider;
    });
    // The rank equals the index in the sorted list, and it is what picks the colour.
    for (int i = 0; i < ranked.size(); ++i) {
        ranked[i].rank = i;
    }
    return ranked;
}

QColor SpendingChart::seriesColor(int position, ColorScheme scheme) {
    if (const std::optional<QColor> series = DesignTokens::seriesColor(position, scheme)) {
        return *series;
    }
    // Positions for which the palette has no colour all share this half-transparent muted one.
    QColor rest = DesignTokens::color(ColorRole::muted, scheme);
    rest.setAlphaF(0.5f);
    return rest;
}

// Goes over the rows twice: once for the range of days, then to stack each row on what its day
// already holds. Rows may come in any order, and within a day they stack in the order of the list.
// Costs of 2 and 3 on one day give segments from 0 to 2 and from 2 to 5, and a maximum of 5.
SpendingChart::Bars SpendingChart::stack(const QList<UsageReport::Daily>& daily,
                                         const QList<Series>& ranking) {
    Bars bars;
    QDate last;
    for (const UsageReport::Daily& row : daily) {
        if (!row.day) {
            continue;
        }
        // Days are cut at midnight UTC here and in the second pass; both must agree, or a slot
        // could fall outside `heights`.
        const QDate day = row.day->toUTC().date();
        if (!bars.firstDay.isValid() || day < bars.firstDay) {
            bars.firstDay = day;
        }
        if (!last.isValid() || day > last) {
            last = day;
        }
    }
    if (!bars.firstDay.isValid()) {
        return bars;
    }
    // Both ends count, so the 1st to the 3rd makes 3 slots. Days without rows keep an empty slot.
    bars.dayCount = int(bars.firstDay.daysTo(last)) + 1;
    QHash<QString, int> seriesOf;
    for (int i = 0; i < ranking.size(); ++i) {
        seriesOf.insert(ranking[i].provider, i);
    }
    QList<double> heights(bars.dayCount, 0);
    for (const UsageReport::Daily& row : daily) {
        if (!row.day) {
            continue;
        }
        const QDate day = row.day->toUTC().date();
        const int slot = int(bars.firstDay.daysTo(day));
        const double bottom = heights[slot];
        // A negative cost gives a segment of no height instead of lowering the stack; the segment
        // still carries the real cost for its text.
        const double top = bottom + std::max(0.0, row.cost);
        heights[slot] = top;
        // The ranking must cover the providers of these rows, because `value` returns 0 for an
        // unknown one, which is the index of the first series.
        bars.segments.append({slot, seriesOf.value(row.provider), bottom, top, row.cost, row.requests});
        bars.maximum = std::max(bars.maximum, top);
    }
    return bars;
}

QString SpendingChart::segmentLabel(const Bars& bars, const QList<Series>& ranking, const Segment& segment) {
    return dayLabel(bars.firstDay.addDays(segment.slot)) + u", "_s + ranking.value(segment.series).name;
}

QString SpendingChart::segmentValue(const Segment& segment) {
    return Format::cost(segment.cost, 4) + u", "_s + QString::number(segment.requests) + u" requêtes"_s;
}

// Picks a step of 1, 2, 5 or 10 times a power of ten, aiming at about four intervals. For 7.3 the
// wanted step is 1.825, so the step is 2 and the marks are 0, 2, 4, 6 and 8. For 24 the wanted
// step is 6, which none of the three factors reaches, so it becomes 10.
QList<double> SpendingChart::yMarks(double maximum) {
    // A maximum of 0, or one that is not finite, falls back to a scale up to 1, since the
    // logarithm below needs a positive number.
    const double top = maximum > 0 && std::isfinite(maximum) ? maximum : 1;
    const double wanted = top / 4;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double step = 10 * power;
    for (double factor : {1.0, 2.0, 5.0}) {
        // The tolerance keeps a tiny rounding error from pushing an exact fit to the next larger
        // step.
        if (factor * power >= wanted * (1 - 1e-9)) {
            step = factor * power;
            break;
        }
    }
    // Marks are rounded to the cent, so a smaller step would repeat values. A maximum of 0.003
    // gives the marks 0 and 0.01.
    step = std::max(step, 0.01);
    if (top > 1 && step < 1) {
        step = 1; // marks from 1 up are written without decimals: they must be whole
    }
    // Rounded up so that the last mark reaches the highest bar. The small subtraction avoids an
    // extra mark when the division lands just above a whole number.
    const int count = int(std::ceil(top / step - 1e-9));
    QList<double> marks;
    for (int i = 0; i <= count; ++i) {
        // Multiplied, not summed, and rounded to the cent, so no error creeps into the labels.
        marks.append(std::round(i * step * 100) / 100);
    }
    return marks;
}

QString SpendingChart::yLabel(double value) {
    return Format::decimal(value, value < 1 ? 2 : 0) + u" $"_s;
}

QList<int> SpendingChart::labelledSlots(int dayCount, int desired) {
    QList<int> labelled;
    if (dayCount <= 0 || desired <= 0) {
        return labelled;
    }
    // Division rounded up, so there are never more labels than desired. For 31 days and 6 labels
    // the stride is 6, giving slots 0, 6, 12, 18, 24 and 30.
    const int stride = std::max(1, (dayCount + desired - 1) / desired);
    for (int slot = 0; slot < dayCount; slot += stride) {
        labelled.append(slot);
    }
    return labelled;
}

QString SpendingChart::dayLabel(QDate day) {
    return formatDayMonth(QDateTime(day, QTime(0, 0), QTimeZone::utc()), QTimeZone::utc());
}

// Works up from the bottom edge, setting aside the legend line, a gap, the date line and another
// gap. The limits at 0 keep the rectangle from turning inside out in a very small widget.
QRectF SpendingChart::plotRect() const {
    const qreal bottom = height() - spendingChartLineHeight(legendFont()) - legendGap -
                         spendingChartLineHeight(axisFont()) - axisGap;
    return QRectF(0, plotTop, std::max<qreal>(0, width() - m_yLabelWidth - axisGap),
                  std::max<qreal>(0, bottom - plotTop));
}

QRectF SpendingChart::segmentRect(const Segment& segment, const QRectF& plot) const {
    if (m_bars.dayCount <= 0 || m_marks.isEmpty()) {
        return {};
    }
    // In a plot 300 wide with 30 days, a slot is 10 and a bar 7, so the bar of slot 2 starts at
    // 21.5, centred in its slot.
    const qreal slotWidth = plot.width() / m_bars.dayCount;
    // A gap between bars while there is room for one; touching bars when days are thinner than that.
    const qreal barWidth = slotWidth >= 4 ? slotWidth * 0.7 : slotWidth;
    const double scaleTop = m_marks.last();
    // Pixel rows count downwards, so values are subtracted from the bottom edge. `paintGrid` uses
    // the same formula, which keeps bars and grid lines aligned.
    const auto y = [&](double value) { return plot.bottom() - value / scaleTop * plot.height(); };
    const qreal left = plot.left() + segment.slot * slotWidth + (slotWidth - barWidth) / 2;
    return QRectF(QPointF(left, y(segment.top)), QPointF(left + barWidth, y(segment.bottom)));
}

QColor SpendingChart::colorOf(int series) const {
    return seriesColor(m_series.value(series).rank, DesignTokens::shared().colorScheme());
}

AccessibleItems::Item SpendingChart::accessibleItem(int index) const {
    // Items follow the order of the segments, and `at` requires an index inside that list.
    const Segment& segment = m_bars.segments.at(index);
    return {segmentLabel(m_bars, m_series, segment), segmentValue(segment),
            segmentRect(segment, plotRect()).toAlignedRect()};
}

bool SpendingChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRectF plot = plotRect();
        for (const Segment& segment : std::as_const(m_bars.segments)) {
            // Thin segments are hard to point at: each takes at least 3 pixels.
            QRectF target = segmentRect(segment, plot);
            if (target.height() < 3) {
                // Grows evenly on both sides: a segment 1 pixel high gains 1 above and 1 below.
                // Where enlarged neighbours overlap, the first in the list wins.
                target.adjust(0, -(3 - target.height()) / 2, 0, (3 - target.height()) / 2);
            }
            if (target.contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   PlainText::toolTip(segmentLabel(m_bars, m_series, segment) + u" : "_s +
                                                      segmentValue(segment)),
                                   this, target.toAlignedRect());
                return true;
            }
        }
        // The pointer is over no segment, so a tooltip left from an earlier one is taken down.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void SpendingChart::paintGrid(QPainter& painter, const QRectF& plot) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const QFontMetricsF axis(axisFont());
    painter.setFont(axisFont());
    const double scaleTop = m_marks.last();
    for (double mark : m_marks) {
        // Rounding and then adding a half puts the line on the centre of a pixel row, so 120.3
        // becomes 120.5.
        const qreal y = std::round(plot.bottom() - mark / scaleTop * plot.height()) + 0.5;
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(tokens.color(ColorRole::muted));
        painter.drawText(QRectF(plot.right() + axisGap, y - axis.height() / 2, m_yLabelWidth, axis.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, yLabel(mark));
    }
    // Without days the horizontal lines and their labels are still drawn, but there is no slot
    // width to compute.
    if (m_bars.dayCount <= 0) {
        return;
    }
    const qreal slotWidth = plot.width() / m_bars.dayCount;
    // Far enough left that the first label always passes the spacing test below.
    qreal lastLabelRight = -1e9;
    for (int slot : labelledSlots(m_bars.dayCount)) {
        const qreal x = std::round(plot.left() + (slot + 0.5) * slotWidth) + 0.5;
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        // Drawn before the spacing test, so a day whose label is left out keeps its line.
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = dayLabel(m_bars.firstDay.addDays(slot));
        const qreal textWidth = axis.horizontalAdvance(text);
        // Centred under its day, kept inside the plot, and left out where it would touch the last one.
        const qreal left =
            std::clamp(x - textWidth / 2, plot.left(), std::max(plot.left(), plot.right() - textWidth));
        if (left < lastLabelRight + 8) {
            continue;
        }
        lastLabelRight = left + textWidth;
        painter.setPen(tokens.color(ColorRole::muted));
        painter.drawText(QRectF(left, plot.bottom() + axisGap, textWidth + 1, axis.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void SpendingChart::paintLegend(QPainter& painter) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const QFontMetricsF metrics(legendFont());
    const qreal height = spendingChartLineHeight(legendFont());
    const qreal top = this->height() - height;
    painter.setFont(legendFont());
    qreal x = 0;
    for (int i = 0; i < m_series.size(); ++i) {
        const qreal nameWidth = metrics.horizontalAdvance(m_series[i].name);
        // Stops at the first name that does not fit. The series are sorted by total, so the
        // entries left out are those that cost least.
        if (x + swatchSize + 5 + nameWidth > width()) {
            break;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorOf(i));
        painter.drawEllipse(QRectF(x, top + (height - swatchSize) / 2, swatchSize, swatchSize));
        painter.setPen(tokens.color(ColorRole::text2));
        painter.drawText(QRectF(x + swatchSize + 5, top, nameWidth + 1, height),
                         Qt::AlignLeft | Qt::AlignVCenter, m_series[i].name);
        x += swatchSize + 5 + nameWidth + legendSpacing;
    }
}

void SpendingChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF plot = plotRect();
    // The grid goes first, so that the bars cover its lines.
    paintGrid(painter, plot);
    painter.setPen(Qt::NoPen);
    for (const Segment& segment : std::as_const(m_bars.segments)) {
        const QRectF box = segmentRect(segment, plot);
        // Rows of zero or negative cost have no height, and nothing is drawn for them.
        if (box.height() <= 0) {
            continue;
        }
        // Corners are rounded only where both fit with at least a pixel between them. Smaller
        // boxes are filled plainly without antialiasing, which keeps thin bars crisp.
        if (box.width() >= 2 * cornerRadius + 1 && box.height() >= 2 * cornerRadius + 1) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(colorOf(segment.series));
            painter.drawRoundedRect(box, cornerRadius, cornerRadius);
        } else {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(box, colorOf(segment.series));
        }
    }
    // The last segment may have turned this off, and the legend's dots need it to look round.
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintLegend(painter);
}

} // namespace parlane
