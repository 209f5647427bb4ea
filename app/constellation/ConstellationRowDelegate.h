#pragma once
// Paints a row of the constellation's list: the project's dot (its colour, or a neutral one), the
// title on one line and, under it, the caption of messages, links and project in small muted type
// with figures of equal width. The selected row sits on the soft accent, the hovered one on
// `surface2`. A title cut to the row shows whole in the row's tooltip.
#include <QStyledItemDelegate>

namespace parlane {

class ConstellationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Rows are inset this far from the list's sides; their text starts at `textInset`.
    static constexpr int rowInset = 6;
    static constexpr int textInset = 12;
    static constexpr int dotSize = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static int rowHeight();
};

} // namespace parlane
