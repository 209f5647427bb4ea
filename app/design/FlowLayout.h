#pragma once
// A layout that places its items left to right at their ideal sizes and starts a new line when the
// next item would pass the right edge; the gap between neighbours is also the gap between lines. Items
// of a line share its top edge. A stretch pushes the items after it on its line to the right edge; a
// stretch that ends a line pushes the whole next line there. It keeps no cache: measuring and placing
// break the items into lines afresh through the pure `breakIntoLines`.
#include "design/ItemListLayout.h"

#include <QLayout>
#include <QList>
#include <QSizeF>

#include <optional>

namespace parlane {

class FlowLayout : public ItemListLayout {
    Q_OBJECT

public:
    struct Options {
        // An item wider than the line is given the line's width (the panels' chips and rows). Off,
        // it keeps its ideal width and overflows the right edge, alone on its line.
        bool clampToWidth = true;
        // The measured width is the widest line's even when a width was offered, so the layout may
        // ask for more than it was given (an unclamped item wider than the line). Off, it is the
        // offered width.
        bool reportWidestLine = false;
        // Each line centred in the width given (a row of chips under a centred title); off, lines
        // start at the left edge.
        bool centreLines = false;
    };

    // One item on a line: its index among all items, its left edge within the line, the size it gets.
    struct Item {
        qsizetype index = 0;
        qreal x = 0;
        QSizeF size;
        bool operator==(const Item&) const = default;
    };
    // One line: its top (from the layout's top), the tallest item's height, the right edge of its
    // last item, and its items in order.
    struct Line {
        qreal y = 0;
        qreal height = 0;
        qreal width = 0;
        QList<Item> items;
        bool operator==(const Line&) const = default;
    };

    // Breaks items of the given ideal sizes into lines no wider than `width` (infinity: one line). An
    // item that ends exactly at `width` stays; the first item of a line never moves down.
    static QList<Line> breakIntoLines(const QList<QSizeF>& sizes, qreal width, qreal spacing,
                                      bool clampToWidth);
    // The size the lines take for an offered width (none: open), as `options` says. No item: a height
    // of 0, and a width of 0 when open or reporting the widest line, else the offered width.
    static QSizeF measure(const QList<Line>& lines, std::optional<qreal> offeredWidth, Options options);

    explicit FlowLayout(qreal spacing, Options options, QWidget* parent = nullptr);
    explicit FlowLayout(qreal spacing, QWidget* parent = nullptr);

    Options options() const { return m_options; }
    qreal flowSpacing() const { return m_spacing; }
    void setFlowSpacing(qreal spacing);

    // The size the layout takes at `width` (margins included), as `measure` gives it.
    QSize sizeForWidth(int width) const;

    // Adds a stretch: see above.
    void addStretch();

    int spacing() const override;
    void setSpacing(int spacing) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The items shown (hidden widgets take no place, stretches do) and their ideal sizes.
    QList<QLayoutItem*> shownItems() const;
    static bool isStretch(QLayoutItem* item);
    static QList<QSizeF> idealSizes(const QList<QLayoutItem*>& items);

    qreal m_spacing = 0;
    Options m_options;
};

} // namespace parlane
