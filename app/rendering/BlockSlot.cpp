/*
 * Holds one block widget in a layout whose margins make its indent and gap. It paints only the
 * list markers itself; quote bars are handed out as spans in the slot's own coordinates for the
 * view to draw.
 */
#include "rendering/BlockSlot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

BlockSlot::BlockSlot(QWidget* block, qreal indent, int gap, const QList<QuoteBar>& bars,
                     const QList<PlacedMarker>& markers, QWidget* parent)
    : QWidget(parent)
    , m_block(block)
    , m_gap(gap)
    , m_bars(bars)
    , m_markers(markers) {
    setObjectName(QStringLiteral("markdown-block"));
    auto* layout = new QVBoxLayout(this);
    // Margins are whole pixels, so the indent is rounded up: 20.3 becomes 21, never less than
    // asked.
    layout->setContentsMargins(int(std::ceil(indent)), gap, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(block);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<BarSpan> BlockSlot::quoteBarSpans() const {
    QList<BarSpan> spans;
    for (const QuoteBar& bar : m_bars) {
        // With a gap of 8 and a height of 100, a bar opened above starts at 0, another at 8.
        spans.append({bar.x, bar.openAbove ? 0.0 : qreal(m_gap), qreal(height()), bar.openAbove});
    }
    return spans;
}

void BlockSlot::paintEvent(QPaintEvent*) {
    if (m_markers.isEmpty()) {
        return;
    }
    // A marker stands where the first line of text of the block would.
    QPainter painter(this);
    for (const PlacedMarker& placed : m_markers) {
        const qreal baseline = m_gap + QFontMetricsF(placed.marker.font()).ascent();
        placed.marker.paint(painter, placed.left, placed.boxWidth, baseline);
    }
}

} // namespace parlane
