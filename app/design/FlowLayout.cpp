/*
 * Arranges layout items in wrapped lines, with one line-breaking function behind both measuring
 * and placing, so that the height promised for a width is the height the items then take. Each
 * query collects the shown items, asks for their size hints and passes them to `breakIntoLines`;
 * `measure` turns the lines into a size, while `setGeometry` turns them into item rectangles.
 * Stretches go through the breaking as items of no width and take effect only during placing. The
 * lines carry indexes into the list of shown items, so lines and list must come from the same
 * call.
 */
#include "design/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace parlane {

// Fills lines greedily. With width 100 and spacing 10, items 40, 50 and 30 wide give a first line
// with the 50 at x = 50, ending exactly at 100; the 30 would end at 140 and starts the second
// line.
QList<FlowLayout::Line> FlowLayout::breakIntoLines(const QList<QSizeF>& sizes, qreal width, qreal spacing,
                                                   bool clampToWidth) {
    QList<Line> lines;
    Line current;
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        QSizeF size = sizes.at(index);
        if (clampToWidth) {
            size.setWidth(std::min(size.width(), width));
        }
        qreal x = 0;
        // The first item of a line skips the width test, so an item that is too wide still gets
        // placed and no empty line is produced.
        if (!current.items.isEmpty()) {
            // The gap is added for items of zero width as well, so a stretch between two items
            // leaves at least two gaps there.
            x = current.width + spacing;
            if (x + size.width() > width) {
                const qreal nextY = current.y + current.height + spacing;
                lines.append(std::move(current));
                current = Line{nextY, 0, 0, {}};
                x = 0;
            }
        }
        current.items.append(Item{index, x, size});
        current.width = x + size.width();
        current.height = std::max(current.height, size.height());
    }
    if (!current.items.isEmpty()) {
        lines.append(std::move(current));
    }
    return lines;
}

QSizeF FlowLayout::measure(const QList<Line>& lines, std::optional<qreal> offeredWidth, Options options) {
    qreal widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    // The widest line stands in when no width is offered, and replaces an offered one if the
    // options ask for it.
    const qreal width = offeredWidth && !options.reportWidestLine ? *offeredWidth : widest;
    const qreal height = lines.isEmpty() ? 0 : lines.last().y + lines.last().height;
    return {width, height};
}

FlowLayout::FlowLayout(qreal spacing, Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_spacing(spacing)
    , m_options(options) {
    // Clears the margins a layout would otherwise take from the widget style.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::FlowLayout(qreal spacing, QWidget* parent)
    : FlowLayout(spacing, Options{}, parent) {}

void FlowLayout::setFlowSpacing(qreal spacing) {
    if (spacing != m_spacing) {
        m_spacing = spacing;
        invalidate();
    }
}

void FlowLayout::addStretch() {
    // The expanding horizontal policy is what `isStretch` recognises; the zero size keeps the
    // spacer from using up line width of its own.
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

int FlowLayout::spacing() const {
    // The `QLayout` interface deals in whole pixels, so a spacing of 7.5 reads as 8 here while the
    // line breaking goes on using 7.5.
    return int(std::lround(m_spacing));
}

void FlowLayout::setSpacing(int spacing) {
    setFlowSpacing(spacing);
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

QList<QLayoutItem*> FlowLayout::shownItems() const {
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        // A spacer item counts as empty in Qt, so stretches need the second test to get in; fixed
        // spacers are left out.
        if (!item->isEmpty() || isStretch(item)) {
            shown.append(item);
        }
    }
    return shown;
}

bool FlowLayout::isStretch(QLayoutItem* item) {
    // The spacer test matters: a widget with an expanding policy reports the same direction but
    // must be placed as an ordinary item.
    return item->spacerItem() != nullptr && (item->expandingDirections() & Qt::Horizontal);
}

QList<QSizeF> FlowLayout::idealSizes(const QList<QLayoutItem*>& items) {
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem* item : items) {
        sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

QSize FlowLayout::sizeForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const qreal inner = std::max(0, width - margins.left() - margins.right());
    const QSizeF size = measure(
        breakIntoLines(idealSizes(shownItems()), inner, m_spacing, m_options.clampToWidth), inner, m_options);
    // Rounded up, so that a fractional size is not cut off by a pixel.
    return QSize(int(std::ceil(size.width())) + margins.left() + margins.right(),
                 int(std::ceil(size.height())) + margins.top() + margins.bottom());
}

int FlowLayout::heightForWidth(int width) const {
    return sizeForWidth(width).height();
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line: the width the layout would like when nothing holds it back.
    const QMargins margins = contentsMargins();
    // The infinite width goes to the breaking only. Offered to `measure` as well, it could come
    // back as the width and could not be converted to an int.
    const QSizeF size =
        measure(breakIntoLines(idealSizes(shownItems()), std::numeric_limits<qreal>::infinity(), m_spacing,
                               m_options.clampToWidth),
                std::nullopt, m_options);
    return QSize(int(std::ceil(size.width())) + margins.left() + margins.right(),
                 int(std::ceil(size.height())) + margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const {
    // Any width will do: items wrap, and are clamped or overflow. Only a layout that reports its
    // widest line refuses to be narrower than its widest item. The height follows the width given.
    const QList<QSizeF> sizes = idealSizes(shownItems());
    // Items of 80 × 20 and 120 × 30 give a least height of 30, and a least width of 120 or 0
    // depending on the option, margins aside.
    qreal widest = 0;
    qreal tallest = 0;
    for (const QSizeF& size : sizes) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize((m_options.reportWidestLine ? int(std::ceil(widest)) : 0) + margins.left() + margins.right(),
                 int(std::ceil(tallest)) + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shownItems();
    const QList<Line> lines =
        breakIntoLines(idealSizes(items), inner.width(), m_spacing, m_options.clampToWidth);
    bool pushNextLine = false;
    for (const Line& line : lines) {
        // What a stretch on the line (or ending the line before) takes: the room the line leaves.
        const qreal room = std::max<qreal>(0, inner.width() - line.width);
        // A push from the line before wins over centring.
        qreal shift = pushNextLine ? room : (m_options.centreLines ? room / 2 : 0);
        pushNextLine = false;
        for (const Item& placed : line.items) {
            QLayoutItem* item = items.at(placed.index);
            if (isStretch(item)) {
                const bool endsLine = placed.index == line.items.last().index;
                pushNextLine = endsLine;
                shift = endsLine ? shift : room;
                continue;
            }
            // Rounding comes last, on the exact position, so fractions do not add up along a line:
            // items 20 wide with spacing 7.5 land at 0, 28 and 55.
            const QPoint topLeft(inner.left() + int(std::lround(placed.x + shift)),
                                 inner.top() + int(std::lround(line.y)));
            const QSize size(int(std::lround(placed.size.width())), int(std::lround(placed.size.height())));
            item->setGeometry(QRect(topLeft, size));
        }
    }
}

} // namespace parlane
