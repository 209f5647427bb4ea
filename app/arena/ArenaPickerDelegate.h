#pragma once
// Paints the rows of the Arena's model picker as the model picker paints its own (app/picker): the
// captions as its group headers; a model row with the maker's mark, the name and route badge over the
// maker and price line, then the add or chosen symbol. A chosen row lies on the soft accent; while six
// models are chosen the add symbols of the others fade to 0.35.
#include <QStyledItemDelegate>

namespace parlane {

class ArenaPickerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int symbolSize = 14;
    static constexpr qreal fullOpacity = 0.35;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace parlane
