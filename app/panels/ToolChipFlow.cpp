/*
 * Wraps a list of chips into lines and paints them in one widget. The constructor measures each
 * chip once; these sizes answer the height queries and, at each resize, give the rectangles that
 * painting, tooltips and accessibility share. Chips, sizes and rectangles are matched by index, so
 * their order must stay the same.
 */
#include "panels/ToolChipFlow.h"

#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/PlainText.h"

#include <QHelpEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace parlane {

ToolChipFlow::ToolChipFlow(QList<ToolChip> chips, bool toolsEnabled, QWidget* parent)
    : QWidget(parent)
    , m_chips(std::move(chips))
    , m_enabled(toolsEnabled) {
    AccessibleItems::install(this, QAccessible::List, QAccessible::StaticText);
    m_sizes.reserve(m_chips.size());
    for (ToolChip& chip : m_chips) {
        // The flow's flag replaces the chip's own, so a chip's text colour and the dimming of the
        // whole flow cannot disagree.
        chip.toolsEnabled = toolsEnabled;
        m_sizes.append(chip.size());
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QList<QRectF> ToolChipFlow::place(qreal width) const {
    // Sized first and then filled by each item's index, which ties a rectangle to its chip
    // whatever line it lands on.
    QList<QRectF> rects(m_chips.size());
    for (const FlowLayout::Line& line : FlowLayout::breakIntoLines(m_sizes, width, spacing, true)) {
        for (const FlowLayout::Item& item : line.items) {
            rects[item.index] = QRectF(QPointF(item.x, line.y), item.size);
        }
    }
    return rects;
}

QRectF ToolChipFlow::chipRect(qsizetype index) const {
    // An index out of range gives an empty rectangle, which also covers calls made before the
    // first resize, while `m_rects` is empty.
    return m_rects.value(index);
}

std::optional<qsizetype> ToolChipFlow::chipAt(const QPointF& point) const {
    for (qsizetype index = 0; index < m_rects.size(); ++index) {
        if (m_rects.at(index).contains(point)) {
            return index;
        }
    }
    // Also the answer for a point in the gap between two chips.
    return std::nullopt;
}

int ToolChipFlow::heightForWidth(int width) const {
    const QList<FlowLayout::Line> lines = FlowLayout::breakIntoLines(m_sizes, width, spacing, true);
    return int(std::ceil(FlowLayout::measure(lines, qreal(width), {}).height()));
}

QSize ToolChipFlow::sizeHint() const {
    // On one line when nothing limits the width.
    const QList<FlowLayout::Line> lines =
        FlowLayout::breakIntoLines(m_sizes, std::numeric_limits<qreal>::infinity(), spacing, true);
    const QSizeF size = FlowLayout::measure(lines, std::nullopt, {});
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize ToolChipFlow::minimumSizeHint() const {
    // Any width will do (chips wrap, a chip wider than the line is narrowed); the height follows the
    // width given, at least one line.
    qreal tallest = 0;
    for (const QSizeF& size : m_sizes) {
        tallest = std::max(tallest, size.height());
    }
    return QSize(0, int(std::ceil(tallest)));
}

AccessibleItems::Item ToolChipFlow::accessibleItem(int index) const {
    return {m_chips.at(index).name, m_chips.at(index).toolTip, chipRect(index).toAlignedRect()};
}

bool ToolChipFlow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<qsizetype> index = chipAt(help->pos())) {
            // The rectangle makes Qt hide the tooltip once the pointer leaves this chip, even
            // though it is still over the same widget.
            QToolTip::showText(help->globalPos(), PlainText::toolTip(m_chips.at(*index).toolTip), this,
                               chipRect(*index).toAlignedRect());
        } else {
            QToolTip::hideText();
            // An ignored tooltip event goes on to the parent widget, which may have a tooltip of
            // its own.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void ToolChipFlow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_rects = place(width());
}

void ToolChipFlow::paintEvent(QPaintEvent* event) {
    const QRect dirty = event->rect();
    const auto paintChips = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (qsizetype index = 0; index < m_chips.size(); ++index) {
            // Tested in widget coordinates, whichever painter is used; the layer's painter is
            // translated to suit.
            if (m_rects.value(index).intersects(dirty)) {
                m_chips.at(index).paint(painter, m_rects.at(index));
            }
        }
    };
    QPainter painter(this);
    if (m_enabled) {
        paintChips(painter);
        return;
    }
    // Disabled tools are still listed, the whole flow dimmed as one layer (a chip's name over its
    // background, not each of them on its own).
    const qreal ratio = devicePixelRatioF();
    // Covers the area to repaint only, in device pixels: 100 by 40 at a ratio of 2 makes an image
    // of 200 by 80.
    QImage layer((QSizeF(dirty.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // In its own scope, so that it has finished with the layer before the layer is drawn.
        QPainter layerPainter(&layer);
        // Brings the repainted area to the layer's origin: when it starts at x = 30, a chip at x =
        // 50 is drawn at 20.
        layerPainter.translate(-dirty.topLeft());
        paintChips(layerPainter);
    }
    painter.setOpacity(0.7);
    painter.drawImage(dirty.topLeft(), layer);
}

} // namespace parlane
