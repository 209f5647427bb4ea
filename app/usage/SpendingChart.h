#pragma once
// The period's spending per UTC day and billed provider: one slot per UTC day from the first row's
// day to the last's, each day's rows stacked in the order received, one colour per provider by its
// rank (the design's series colours over the first six, then a muted grey), about eight day labels under the
// slots, round amounts up the trailing side over a grid in `border`, and the providers' names in a
// legend under the chart. A row without a day is left out. Each segment says its day, provider, cost
// and requests as its tooltip and as a child element for assistive technologies. Painted; no state
// beyond the rows it was built with.
#include "design/AccessibleItems.h"
#include "design/DesignTokens.h"
#include "models/UsageReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

namespace parlane {

class SpendingChart : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    static constexpr int chartHeight = 220;
    static constexpr int desiredDayLabels = 8;
    static constexpr qreal cornerRadius = 2;

    // One provider of the chart, in rank order.
    struct Series {
        QString provider;
        QString name; // the provider's display name: the legend's text
        double total = 0;
        int rank = 0; // from 0, the largest total first; it chooses the colour
        bool operator==(const Series&) const = default;
    };

    // One drawn part of a day's bar, from one daily row.
    struct Segment {
        int slot = 0; // days after the first day
        int series = 0;
        double bottom = 0;
        double top = 0;
        double cost = 0; // the row's own, as the server gave it
        qint64 requests = 0;
        bool operator==(const Segment&) const = default;
    };

    struct Bars {
        QDate firstDay;   // UTC
        int dayCount = 0; // the slots: one per day from the first to the last
        QList<Segment> segments;
        double maximum = 0; // the highest stack
    };

    explicit SpendingChart(const QList<UsageReport::Daily>& daily, QWidget* parent = nullptr);

    const QList<Series>& series() const { return m_series; }
    const Bars& bars() const { return m_bars; }

    // ---- the rules, pure ----
    // Providers by their total cost, largest first, equal totals by id.
    static QList<Series> ranking(const QList<UsageReport::Daily>& daily);
    // The colour of rank `position` (from 0) in `scheme`: the design's six series colours (the accent
    // first; neighbours apart in lightness and hue), then `muted` at 0.5.
    static QColor seriesColor(int position, ColorScheme scheme);
    static Bars stack(const QList<UsageReport::Daily>& daily, const QList<Series>& ranking);
    // What a segment says (its tooltip, its accessible element), made when asked for: the day and the
    // provider ("17 sept., Anthropic"), then the cost and the requests ("1.23 $, 12 requêtes").
    static QString segmentLabel(const Bars& bars, const QList<Series>& ranking, const Segment& segment);
    static QString segmentValue(const Segment& segment);
    // The amounts marked up the side, from 0 to the first mark at or above `maximum`: steps of 1, 2
    // or 5 times a power of ten, never below a cent, and whole from 1 up, so that no two labels read
    // alike.
    static QList<double> yMarks(double maximum);
    // "0.50 $" below 1, "20 $" from 1 up.
    static QString yLabel(double value);
    // The slots that get a day label: every n-th from the first, for about `desired` labels.
    static QList<int> labelledSlots(int dayCount, int desired = desiredDayLabels);
    // The UTC day in fr_CA: "17 sept.".
    static QString dayLabel(QDate day);

    // Where the parts go in the widget.
    QRectF plotRect() const;
    QRectF segmentRect(const Segment& segment, const QRectF& plot) const;

    QSize sizeHint() const override { return QSize(480, chartHeight); }
    QSize minimumSizeHint() const override { return QSize(160, chartHeight); }

    int accessibleItemCount() const override { return int(m_bars.segments.size()); }
    Item accessibleItem(int index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colorOf(int series) const;
    void paintGrid(QPainter& painter, const QRectF& plot) const;
    void paintLegend(QPainter& painter) const;

    QList<Series> m_series;
    Bars m_bars;
    QList<double> m_marks;
    qreal m_yLabelWidth = 0; // the widest mark's label
};

} // namespace parlane
