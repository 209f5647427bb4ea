#pragma once
// A column of widgets touching one another, each across the column's full width and as tall as it is
// for that width. What a vertical box layout does for such a column, at a cost that stays small when
// the column is long and grows at its end (a streaming answer): every size is read from the items'
// own caches, which Qt clears when a widget's size changes, the column's sums are kept until the
// layout is invalidated, and a widget already in its place is not placed again. As in a box layout, a
// column without a shown widget that has a height for width has none itself (the layouts around it
// then go by its size hint). A column given more height than it needs leaves the rest empty below its
// last widget.
#include "design/ItemListLayout.h"

#include <QLayout>
#include <QList>

#include <optional>

namespace parlane {

class ColumnLayout : public ItemListLayout {
    Q_OBJECT

public:
    explicit ColumnLayout(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Sums {
        QSize hint{0, 0};
        QSize minimum{0, 0};
        Qt::Orientations expanding;
        bool heightForWidth = false;
    };
    const Sums& sums() const;

    mutable std::optional<Sums> m_sums;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

} // namespace parlane
